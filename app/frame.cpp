// Start-up, the main window's procedure, shutdown and the About box.
#include "app/frame.h"

#include "app/command.h"
#include "app/app.h"
#include "app/windows.h"
#include "dialogs/find.h"
#include "dialogs/objectives.h"
#include "dialogs/reserves.h"
#include "dialogs/unitedit.h"
#include "dialogs/victory.h"
#include "editor/changes_window.h"
#include "editor/check_window.h"
#include "editor/command_failure.h"
#include "editor/dialog.h"
#include "editor/files.h"
#include "editor/mainview.h"
#include "editor/recent.h"
#include "editor/recovery.h"
#include "editor/undo.h"
#include "editor/unsaved.h"
#include "editor/map_window.h"
#include "editor/windows.h"
#include "map/settings.h"
#include "platform/backend.h"
#include "os/ini.h"
#include "os/textfile.h"

#include <cstdio>

using pf::Handle;
using pf::Msg;
using pf::Win;

namespace {

constexpr const char* kCaption = "Quillmoor";
constexpr const char* kIniSection = "QMW";
// Once ended from outside nobody is there to read a message box: the
// message goes to standard error instead.
void Tell(pf::Model& model, const AppShared* app, Win owner, const std::string& text) {
    if (app && app->ending) {
        std::fprintf(stderr, "qmedt: %s\n", text.c_str());
        return;
    }
    pf::message_box(model, owner, text, kCaption, pf::Icon::Information, pf::Buttons::Ok);
}

// Runs the loop until the quit message; returns its code (-1 when the
// backend ran out of input first). Each message goes to the dialog of the
// window it is for, with the dialog keys.
int MessageLoop(pf::Model& model) {
    pf::QMsg m;
    while (pf::get_message(model, m)) pf::dispatch_message(model, m);
    return m.code;
}

// Steps 1-5 of OnCreate: one instance per dialog procedure.
bool MakeInstances(Session& s) {
    pf::Model& m = ModelOf(s);
    return (s.dpAbout = pf::make_proc_instance(m, ABOUTDP)) && (s.dpUnitEdit = pf::make_proc_instance(m, UNITEDITDP)) &&
           (s.dpObj = pf::make_proc_instance(m, OBJDP)) && (s.dpVictory = pf::make_proc_instance(m, VICTORYDP)) &&
           (s.dpReserve = pf::make_proc_instance(m, RESERVEDP));
}

// The list font is made once and shared by every window.
bool MakeListFont(AppShared& app, Win window) {
    if (!app.hfont) {
        app.logfont.height = pf::screen_width(*app.model) <= 640 ? 12 : 15;
        app.hfont = pf::create_font(*app.model, app.logfont);
    }
    if (!app.hfont) return false;
    for (int id : {kIdOob, kIdUnits, kIdReserves}) pf::set_font(pf::get_item(window, id), app.hfont);
    return true;
}

// "mapwin", "mapodd", "mapsize" and the checker's "checkwin": a value not of
// its form keeps the default.
void ReadMapSettings(AppShared& app, const std::string& path) {
    constexpr std::size_t kMax = 64;
    if (auto p = hexmap::ParsePlace(pf::ini_get(path, kIniSection, "mapwin", "", kMax))) {
        app.map.place = {p->x, p->y, p->w, p->h};
        app.map.placed = true;
    }
    if (auto odd = hexmap::ParseOdd(pf::ini_get(path, kIniSection, "mapodd", "", kMax))) {
        app.map.odd_lower = *odd;
        app.map.odd_set = true;
    }
    if (auto p = hexmap::ParsePlace(pf::ini_get(path, kIniSection, "checkwin", "", kMax))) {
        app.check_place = {p->x, p->y, p->w, p->h};
        app.check_placed = true;
    }
    if (auto size = hexmap::ParseSize(pf::ini_get(path, kIniSection, "mapsize", "", kMax))) {
        app.map.cols = size->cols;
        app.map.rows = size->rows;
    }
}

// Written once the map has been used, so that the file of a user who never
// opened it stays as it was. The map size is the designer's to write; it
// is only read.
void WriteMapSettings(AppShared& app, const std::string& path) {
    for (const auto& s : app.sessions) MapRememberPlace(*s);
    if (app.map.placed) {
        const pf::Place& p = app.map.place;
        pf::ini_put(path, kIniSection, "mapwin", hexmap::FormatPlace({p.x, p.y, p.w, p.h}));
    }
    if (app.check_placed) {
        const pf::Place& p = app.check_place;
        pf::ini_put(path, kIniSection, "checkwin", hexmap::FormatPlace({p.x, p.y, p.w, p.h}));
    }
    if (app.map.odd_set) pf::ini_put(path, kIniSection, "mapodd", app.map.odd_lower ? "1" : "0");
}

// "diffwin", the change list window's place: written once the window was
// placed.
void ReadChangesPlace(AppShared& app, const std::string& path) {
    if (auto p = hexmap::ParsePlace(pf::ini_get(path, kIniSection, "diffwin", "", 64))) {
        app.diffwin = {p->x, p->y, p->w, p->h};
        app.diffwin_placed = true;
    }
}

void WriteChangesPlace(AppShared& app, const std::string& path) {
    for (const auto& s : app.sessions) ChangesRememberPlace(*s);
    if (!app.diffwin_placed) return;
    const pf::Place& p = app.diffwin;
    pf::ini_put(path, kIniSection, "diffwin", hexmap::FormatPlace({p.x, p.y, p.w, p.h}));
}

void Release(pf::Model& m, Handle& inst) {
    if (inst) pf::free_proc_instance(m, inst);
    inst = 0;
}

// Whether another session than `s` still has its main window.
bool OthersOpen(const AppShared& app, const Session& s) {
    for (const auto& other : app.sessions)
        if (other.get() != &s && other->hwndMain && pf::is_window(other->hwndMain)) return true;
    return false;
}

} // namespace

int WINMAIN(App& app, int previous_instance) {
    ReadIni(app.shared);
    if (previous_instance) {
        Tell(app.model, &app.shared, 0, "Scenerio Editor is already running.");
        return 1;
    }
    if (!INITWINDOWS(app)) {
        Tell(app.model, &app.shared, 0, "Could not create window.");
        return 1;
    }
    int code = MessageLoop(app.model);
    for (const auto& s : app.shared.sessions) Release(app.model, s->dpMain);
    return code;
}

int RefuseStart(App& app, const std::string& why) {
    const std::string text = "Scenerio Editor cannot start.\n" + why;
    std::fprintf(stderr, "qmedt: %s\n", text.c_str());
    Tell(app.model, nullptr, 0, text);
    return 1;
}

Win MakeMainWindow(Session& s, pf::DlgProc proc) {
    pf::Model& m = ModelOf(s);
    pf::set_focus_listener(m, [](Win old_focus, Win now) {
        TypingFocusLeft(old_focus);
        FrontFollowsFocus(now);
    });
    pf::set_edit_left_listener(m, HeaderBoxLeft);
    BindDocumentLists(s);
    BindHistory(s);
    const Win made = pf::create_dialog(m, kTmplMain, proc, &s);
    AttachWindow(s, made);
    ShowWindowList(s.app);
    return made;
}

int INITWINDOWS(App& app) {
    Session& s = FrontSession(app.shared);
    s.dpMain = pf::make_proc_instance(app.model, MAINDP);
    if (!s.dpMain) return 0;
    return MakeMainWindow(s, pf::proc_of(app.model, s.dpMain)) ? 1 : 0;
}

// The main window's own messages. A failure in any of them (a Close
// whose save throws, a key) is told and the editor goes on.
static int MainProc(Win dlg, Msg msg, int id, int code) {
    switch (msg) {
    case Msg::InitDialog: OnCreate(dlg); return 1;
    case Msg::Command: OnCommand(dlg, id, 0, code); return 0;
    case Msg::Close:
        if (AskSaveChanges(dlg)) OnDestroy(dlg);
        return 0;
    case Msg::Destroy: OnDestroy(dlg); return 0;
    case Msg::KeyDown: return OnFindAgainKey(dlg, id);
    default: return 0;
    }
}

int MAINDP(Win dlg, Msg msg, int id, int code) { return GuardedProc(MainProc, dlg, msg, id, code); }

int OnCreate(Win window) {
    Session& s = SessionOf(window);
    if (!MakeInstances(s) || !MakeListFont(s.app, window)) {
        FreeSystemResources(window);
        return 0;
    }
    StartRecovery(s);
    pf::check_radio(window, kIdUnion, kIdRebs, kIdUnion);
    pf::send_command(window, kIdUnion, 0);
    pf::send_command(window, kCmdNew, 0);
    LoadMainData(window);
    pf::check_menu_item(window, kCmdOddColumns, s.app.map.odd_lower);
    ShowRecent(window);
    // The About box comes once, over the first window of the run.
    if (OthersOpen(s.app, s))
        PlaceNewWindow(s, window);
    else
        pf::post_command(window, kCmdAbout, 0);
    return 1;
}

// The window's session lets go of its windows and files; the last window
// also writes the settings and ends the loop.
void OnDestroy(Win window) {
    Session& s = SessionOf(window);
    if (!s.hwndMain) return; // told already
    EndRecovery(s); // the user answered, or there was nothing to ask
    CloseCheckWindow(s);
    if (Win open = ChangesWindowOpen(s)) pf::destroy_window(open); // keeps its place
    MapRememberPlace(s);
    MapClose(s);
    OnCloseFile(window);
    FreeSystemResources(window);
    AppShared& app = s.app;
    if (OthersOpen(app, s)) {
        s.hwndMain = 0; // first: the Destroy the window gets finds it told
        if (pf::is_window(window)) pf::destroy_window(window);
        Release(ModelOf(s), s.dpMain);
        const bool was_front = app.sessions.front().get() == &s;
        SendToBack(app, s); // the front one is a window still open
        ShowWindowList(app);
        // The window system leaves no window active: the next one takes over.
        if (was_front) ShowInFront(FrontSession(app));
        Session* gone = &s;
        pf::post_call(*app.model, [&app, gone] { RemoveSession(app, *gone); });
        return;
    }
    WriteIni(app);
    if (app.hfont) pf::delete_font(*app.model, app.hfont);
    app.hfont = 0;
    pf::post_quit(*app.model, 0);
}

void FreeSystemResources(Win window) {
    Session& s = SessionOf(window);
    pf::Model& m = ModelOf(s);
    Release(m, s.dpAbout);
    Release(m, s.dpUnitEdit);
    Release(m, s.dpReserve);
    Release(m, s.dpObj);
    Release(m, s.dpVictory);
}

int ABOUTDP(Win dlg, Msg msg, int, int) {
    switch (msg) {
    case Msg::InitDialog: return 1;
    case Msg::Command:
    case Msg::LButtonDown: pf::end_dialog(dlg, 1); return 1;
    default: return 0;
    }
}

// A settings file that cannot be used (too large, a pipe, unreadable) gives
// the defaults, is told of once here, and is not written at exit. Values
// are taken whole, so that writing them back never cuts them.
void ReadIni(AppShared& app) {
    std::string path = pf::settings_path();
    std::string why = pf::ini_problem(path);
    app.ini_unused = !why.empty();
    if (app.ini_unused)
        Tell(*app.model, &app, 0, "Could not use the settings file " + path + "\n" + why +
                          "\nThe defaults are used, and the file is left as it is.");
    app.qmwdir = pf::ini_get(path, kIniSection, "dir", "c:\\qmw", std::string::npos);
    app.oob_setting = pf::ini_get(path, kIniSection, "oob", "main.oob", std::string::npos);
    Session& s = FrontSession(app);
    scn::DocSetFile(s.doc, s.szScnFile, s.ScnFileOpen, app.qmwdir);
    SetOobFile(s, app.oob_setting); // a relative name is in the settings' folder
    ReadMapSettings(app, path);
    ReadChangesPlace(app, path);
    ReadRecent(app, path);
}

// Both values are tried; a failure is told once, rather than the settings
// being lost unseen. The folder and the order-of-battle file are the front
// window's.
void WriteIni(AppShared& app) {
    if (app.ini_unused)
        return;
    const Session& s = FrontSession(app);
    std::string path = pf::settings_path();
    std::string why;
    bool ok = pf::ini_put(path, kIniSection, "dir", s.szDir, &why);
    std::string why_oob;
    if (!pf::ini_put(path, kIniSection, "oob", s.File_OOB, &why_oob) && ok) {
        ok = false;
        why = why_oob;
    }
    WriteMapSettings(app, path);
    WriteChangesPlace(app, path);
    WriteRecent(app, path);
    if (!ok)
        Tell(*app.model, &app, 0, "Could not save the settings to " + path + "\n" + why);
}

void OnEndRequest(Win window) {
    Session& s = SessionOf(window);
    AppShared& app = s.app;
    app.ending = true;
    pf::close_modal_dialogs(*app.model);
    pf::post_call(*app.model, [&app] {
        // Every window keeps its unsaved changes; the last one to go ends
        // the program.
        std::vector<Win> windows;
        for (const auto& each : app.sessions) {
            if (!each->hwndMain) continue;
            if (std::string why = KeepRecovery(*each); !why.empty())
                Tell(*app.model, &app, each->hwndMain, "Could not keep the unsaved changes for the next start:\n" + why);
            windows.push_back(each->hwndMain);
        }
        for (Win w : windows) OnDestroy(w);
    });
}
