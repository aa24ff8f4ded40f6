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

Session::Session(AppShared& a) : app(a) { File_OOB = a.oob_setting; }

Session::~Session() {
    // A map still open leaves the selection's listeners, declared after it.
    map.reset();
    if (!app.model) return;
    // A main window made later shows another session's lists.
    if (units_owner) {
        pf::bind_list(*app.model, kTmplMain, kIdUnits, nullptr, nullptr);
        pf::bind_list(*app.model, kTmplMain, kIdReserves, nullptr, nullptr);
    }
    if (pf::is_window(hwndMain)) pf::set_window_data(hwndMain, nullptr);
}

Session* FindSession(pf::Win window) {
    return window ? static_cast<Session*>(pf::window_data(window)) : nullptr;
}

Session& SessionOf(pf::Win window) {
    Session* s = FindSession(window);
    if (!s) std::abort(); // every window the editor's code is given belongs to a session
    return *s;
}

void AttachWindow(Session& s, pf::Win window) {
    s.hwndMain = window;
    if (window) pf::set_window_data(window, &s);
}

std::string SessionPath(const Session& s, const std::string& name) {
    if (name.empty() || name.front() == '/') return name;
    std::string dir = s.szDir;
    if (dir.size() >= 2 && dir.compare(dir.size() - 2, 2, "/.") == 0) dir.resize(dir.size() - 1);
    if (dir.empty() || dir.front() != '/') return pf::full_path(name);
    if (dir.back() != '/') dir += '/';
    return pf::full_path(dir + name);
}

void SetOobFile(Session& s, const std::string& name) {
    s.File_OOB = name;
    s.oob_path = SessionPath(s, name);
    s.oob_path_of = name;
}

const std::string& OobPath(Session& s) {
    if (s.oob_path.empty() || s.oob_path_of != s.File_OOB) SetOobFile(s, s.File_OOB);
    return s.oob_path;
}
