// Several main windows in one editor.
#include "app/windows.h"

#include "app/frame.h"
#include "editor/files.h"
#include "editor/save.h"
#include "editor/undo.h"
#include "editor/unsaved.h"
#include "editor/windows.h"
#include "os/textfile.h"
#include "platform/backend.h"
#include "platform/placement.h"

using pf::Win;

namespace {

constexpr int kCascade = 24; // pixels right and down of the front window

bool Open(const Session& s) { return s.hwndMain && pf::is_window(s.hwndMain); }

// The sessions with a main window, the front one first.
std::vector<Session*> OpenSessions(AppShared& app) {
    std::vector<Session*> out;
    for (const auto& s : app.sessions)
        if (Open(*s)) out.push_back(s.get());
    return out;
}

Session* FrontOpen(AppShared& app) {
    const std::vector<Session*> open = OpenSessions(app);
    return open.empty() ? nullptr : open.front();
}

void Tell(Win owner, const std::string& text) {
    pf::message_box(owner, text, "Quillmoor", pf::Icon::Information);
}

} // namespace

Session* NewWindow(AppShared& app) {
    Session* beside = FrontOpen(app);
    Session& s = AddSession(app);
    if (beside) {
        scn::DocSetFile(s.doc, "", 0, beside->szDir);
        s.File_OOB = beside->File_OOB;
        s.oob_path = OobPath(*beside);
        s.oob_path_of = beside->File_OOB;
    }
    pf::Model& m = *app.model;
    s.dpMain = pf::make_proc_instance(m, MAINDP);
    if (s.dpMain && MakeMainWindow(s, pf::proc_of(m, s.dpMain))) return &s;
    if (s.dpMain) pf::free_proc_instance(m, s.dpMain);
    RemoveSession(app, s);
    return nullptr;
}

Session* OpenInNewWindow(AppShared& app, const std::string& path) {
    Session* front = FrontOpen(app);
    const std::string full = front ? SessionPath(*front, path) : pf::full_path(path);
    if (!pf::file_exists(full)) {
        Tell(front ? front->hwndMain : Win(), full + " does not exist.");
        return nullptr;
    }
    Session* s = NewWindow(app);
    if (!s) return nullptr;
    if (OnOpenFile(s->hwndMain, full.c_str()) == 1) return s;
    // Nothing was read: the window goes again, unless it is the only one.
    if (OpenSessions(app).size() > 1) pf::destroy_window(s->hwndMain);
    return nullptr;
}

Session* SessionWithFile(AppShared& app, const std::string& path) {
    if (path.empty()) return nullptr;
    for (Session* s : OpenSessions(app))
        if (!s->szScnFile.empty() && s->szScnFile == SessionPath(*s, path)) return s;
    return nullptr;
}

void ShowInFront(Session& s) {
    if (!Open(s)) return;
    BringToFront(s.app, s);
    pf::raise_window(s.hwndMain);
    if (Win f = pf::dialog_focus(s.hwndMain); f && f != pf::focus(ModelOf(s))) pf::set_focus(f);
}

void FrontFollowsFocus(Win now) {
    Session* s = FindSession(now);
    if (!s || !Open(*s) || s->app.sessions.empty() || s->app.sessions.front().get() == s) return;
    BringToFront(s->app, *s);
}

void PlaceNewWindow(Session& s, Win window) {
    for (Session* other : OpenSessions(s.app)) {
        if (other == &s) continue;
        pf::Place p;
        if (!pf::window_place(other->hwndMain, p)) return;
        const std::vector<pf::Place> screens = pf::screens(ModelOf(s));
        const pf::Place screen = pf::screen_of(p, screens);
        p.x += kCascade;
        p.y += kCascade;
        // Where that leaves the screen it starts again at the screen's corner.
        if (screen.w > 0 && (p.x + p.w > screen.x + screen.w || p.y + p.h > screen.y + screen.h)) {
            p.x = screen.x;
            p.y = screen.y;
        }
        pf::set_window_place(window, pf::onto_screen(p, screens));
        return;
    }
}

int OnNewWindow(Win window) {
    if (NewWindow(SessionOf(window).app)) return 1;
    Tell(window, "Could not create window.");
    return 0;
}

int OnOpenInNewWindow(Win window) {
    Session& ses = SessionOf(window);
    std::string chosen;
    if (!FileDialog(window, chosen, kPathMax, ScenarioFilters(), 0)) return 0;
    if (Session* holding = SessionWithFile(ses.app, chosen)) {
        ShowInFront(*holding);
        return 1;
    }
    return OpenInNewWindow(ses.app, SessionPath(ses, chosen)) ? 1 : 0;
}

int OnWindowListCommand(Win window, int id) {
    Session* s = WindowListSession(SessionOf(window).app, id);
    if (!s) return 0;
    ShowInFront(*s);
    return 1;
}

int ExitAll(AppShared& app) {
    const std::vector<Session*> order = OpenSessions(app);
    if (order.empty()) return 0;
    Session& front = *order.front();
    // Every answer first: nothing is saved or dropped until all are in.
    // The window asked about comes to the front and stays there when the
    // answer is Cancel (the window system gives the focus back to the
    // question's owner as it closes).
    std::vector<Session*> to_save;
    for (Session* s : order) {
        if (s != &front && DocumentModified(*s)) ShowInFront(*s);
        const Unsaved answer = AskUnsaved(s->hwndMain);
        if (answer == Unsaved::Cancel) return 0;
        if (answer == Unsaved::Save) to_save.push_back(s);
    }
    for (Session* s : to_save)
        if (!OnSaveFile(s->hwndMain, 0)) return 0;
    // The front window goes last: the settings it writes are its own.
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if (Open(**it)) pf::destroy_window((*it)->hwndMain);
    return 1;
}
