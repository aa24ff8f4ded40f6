// The session record, the way from a window to its session, and the
// session's order-of-battle file.
#include "editor/state.h"

#include "editor/changes_window.h"
#include "editor/check_window.h"
#include "editor/map_controller.h"
#include "editor/recovery.h"
#include "os/textfile.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The sessions alive, and the one whose main window is being made.
// The window model keeps no data of ours per window yet; this is the one
// place that maps a window to its session.
struct Registry {
    std::vector<Session*> live;
    Session* expected = nullptr;
};

Registry& registry() {
    static Registry r;
    return r;
}

pf::Win TopLevel(pf::Win w) {
    while (pf::Win p = pf::parent_of(w)) w = p;
    return w;
}

} // namespace

Session::Session(AppShared& a) : app(a) {
    registry().live.push_back(this);
    File_OOB = a.oob_setting;
}

Session::~Session() {
    // A main window made later shows another session's lists.
    if (units_owner && app.model) {
        pf::bind_list(*app.model, kTmplMain, kIdUnits, nullptr, nullptr);
        pf::bind_list(*app.model, kTmplMain, kIdReserves, nullptr, nullptr);
    }
    Registry& r = registry();
    std::erase(r.live, this);
    if (r.expected == this) r.expected = nullptr;
}

Session* FindSession(pf::Win window) {
    if (!window) return nullptr;
    const pf::Win top = TopLevel(window);
    Registry& r = registry();
    for (Session* s : r.live)
        if (s->hwndMain == top) return s;
    if (r.expected && !r.expected->hwndMain) {
        r.expected->hwndMain = top;
        return r.expected;
    }
    return nullptr;
}

Session& SessionOf(pf::Win window) {
    if (Session* s = FindSession(window)) return *s;
    Registry& r = registry();
    if (r.expected) return *r.expected;
    if (r.live.empty()) std::abort(); // no editor code runs without a session
    Session* front = r.live.front();
    if (!front->app.sessions.empty()) front = front->app.sessions.front().get();
    return *front;
}

void AttachWindow(Session& s, pf::Win window) { s.hwndMain = window; }

void ExpectWindow(Session* s) { registry().expected = s; }

std::string SessionPath(const Session& s, const std::string& name) {
    if (name.empty() || name.front() == '/') return name;
    std::string dir = s.szDir;
    if (dir.size() >= 2 && dir.compare(dir.size() - 2, 2, "/.") == 0) dir.resize(dir.size() - 1);
    if (dir.empty() || dir.front() != '/') return pf::full_path(name);
    if (dir.back() != '/') dir += '/';
    return dir + name;
}

void SetOobFile(Session& s, const std::string& name) {
    s.File_OOB = name;
    s.oob_path = pf::full_path(name);
    s.oob_path_of = name;
}

const std::string& OobPath(Session& s) {
    if (s.oob_path.empty() || s.oob_path_of != s.File_OOB) SetOobFile(s, s.File_OOB);
    return s.oob_path;
}
