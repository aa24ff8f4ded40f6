// Start-up, the main window's procedure, shutdown and the About box.
#include "app/frame.h"

#include "app/command.h"
#include "dialogs/find.h"
#include "dialogs/objectives.h"
#include "dialogs/reserves.h"
#include "dialogs/unitedit.h"
#include "dialogs/victory.h"
#include "editor/changes_window.h"
#include "editor/check_window.h"
#include "editor/dialog.h"
#include "editor/files.h"
#include "editor/mainview.h"
#include "editor/recent.h"
#include "editor/recovery.h"
#include "editor/undo.h"
#include "editor/unsaved.h"
#include "editor/map_window.h"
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
void Tell(Win owner, const std::string& text) {
    if (frame.ending) {
        std::fprintf(stderr, "qmedt: %s\n", text.c_str());
        return;
    }
    pf::message_box(EditorModel(), owner, text, kCaption, pf::Icon::Information, pf::Buttons::Ok);
}

// Runs the loop until the quit message; returns its code (-1 when the
// backend ran out of input first).
int MessageLoop() {
    pf::QMsg m;
    while (pf::get_message(EditorModel(), m)) {
        if (!hwndMain || !pf::is_dialog_message(hwndMain, m)) pf::dispatch_message(EditorModel(), m);
    }
    return m.code;
}

// Steps 1-5 of OnCreate: one instance per dialog procedure.
bool MakeInstances() {
    return (dpAbout = pf::make_proc_instance(EditorModel(), ABOUTDP)) && (dpUnitEdit = pf::make_proc_instance(EditorModel(), UNITEDITDP)) &&
           (dpObj = pf::make_proc_instance(EditorModel(), OBJDP)) && (dpVictory = pf::make_proc_instance(EditorModel(), VICTORYDP)) &&
           (dpReserve = pf::make_proc_instance(EditorModel(), RESERVEDP));
}

bool MakeListFont(Win window) {
    logfont.height = pf::screen_width(EditorModel()) <= 640 ? 12 : 15;
    hfont = pf::create_font(EditorModel(), logfont);
    if (!hfont) return false;
    for (int id : {kIdOob, kIdUnits, kIdReserves}) pf::set_font(pf::get_item(window, id), hfont);
    return true;
}

// "mapwin", "mapodd", "mapsize" and the checker's "checkwin": a value not of
// its form keeps the default.
void ReadMapSettings(const std::string& path) {
    constexpr std::size_t kMax = 64;
    if (auto p = hexmap::ParsePlace(pf::ini_get(path, kIniSection, "mapwin", "", kMax))) {
        editor.map.place = {p->x, p->y, p->w, p->h};
        editor.map.placed = true;
    }
    if (auto odd = hexmap::ParseOdd(pf::ini_get(path, kIniSection, "mapodd", "", kMax))) {
        editor.map.odd_lower = *odd;
        editor.map.odd_set = true;
    }
    if (auto p = hexmap::ParsePlace(pf::ini_get(path, kIniSection, "checkwin", "", kMax))) {
        editor.check_place = {p->x, p->y, p->w, p->h};
        editor.check_placed = true;
    }
    if (auto size = hexmap::ParseSize(pf::ini_get(path, kIniSection, "mapsize", "", kMax))) {
        editor.map.cols = size->cols;
        editor.map.rows = size->rows;
    }
}

// Written once the map has been used, so that the file of a user who never
// opened it stays as it was. The map size is the designer's to write; it
// is only read.
void WriteMapSettings(const std::string& path) {
    MapRememberPlace();
    if (editor.map.placed) {
        const pf::Place& p = editor.map.place;
        pf::ini_put(path, kIniSection, "mapwin", hexmap::FormatPlace({p.x, p.y, p.w, p.h}));
    }
    if (editor.check_placed) {
        const pf::Place& p = editor.check_place;
        pf::ini_put(path, kIniSection, "checkwin", hexmap::FormatPlace({p.x, p.y, p.w, p.h}));
    }
    if (editor.map.odd_set) pf::ini_put(path, kIniSection, "mapodd", editor.map.odd_lower ? "1" : "0");
}

// "diffwin", the change list window's place: written once the window was
// placed.
void ReadChangesPlace(const std::string& path) {
    if (auto p = hexmap::ParsePlace(pf::ini_get(path, kIniSection, "diffwin", "", 64))) {
        editor.diffwin = {p->x, p->y, p->w, p->h};
        editor.diffwin_placed = true;
    }
}

void WriteChangesPlace(const std::string& path) {
    ChangesRememberPlace();
    if (!editor.diffwin_placed) return;
    const pf::Place& p = editor.diffwin;
    pf::ini_put(path, kIniSection, "diffwin", hexmap::FormatPlace({p.x, p.y, p.w, p.h}));
}

void Release(Handle& inst) {
    if (inst) pf::free_proc_instance(EditorModel(), inst);
    inst = 0;
}

} // namespace

int WINMAIN(Handle instance, int previous_instance) {
    (void)instance; // the program's handle: nothing of ours needs it
    ReadIni();
    if (previous_instance) {
        Tell(0, "Scenerio Editor is already running.");
        return 1;
    }
    if (!INITWINDOWS()) {
        Tell(0, "Could not create window.");
        return 1;
    }
    int code = MessageLoop();
    Release(dpMain);
    return code;
}

int RefuseStart(const std::string& why) {
    const std::string text = "Scenerio Editor cannot start.\n" + why;
    std::fprintf(stderr, "qmedt: %s\n", text.c_str());
    Tell(0, text);
    return 1;
}

int INITWINDOWS() {
    BindDocumentLists();
    BindHistory();
    BindHeaderBoxes();
    dpMain = pf::make_proc_instance(EditorModel(), MAINDP);
    if (!dpMain) return 0;
    hwndMain = pf::create_dialog(EditorModel(), kTmplMain, 0, pf::proc_of(EditorModel(), dpMain));
    return hwndMain ? 1 : 0;
}

int MAINDP(Win dlg, Msg msg, int id, int code) {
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

int OnCreate(Win window) {
    if (!MakeInstances() || !MakeListFont(window)) {
        FreeSystemResources(window);
        return 0;
    }
    StartRecovery();
    pf::check_radio(window, kIdUnion, kIdRebs, kIdUnion);
    pf::send_command(window, kIdUnion, 0);
    pf::send_command(window, kCmdNew, 0);
    LoadMainData(window);
    pf::check_menu_item(window, kCmdOddColumns, editor.map.odd_lower);
    ShowRecent(window);
    pf::post_command(window, kCmdAbout, 0);
    return 1;
}

void OnDestroy(Win window) {
    EndRecovery(); // the user answered, or there was nothing to ask
    CloseCheckWindow();
    if (Win open = ChangesWindowOpen()) pf::destroy_window(open); // keeps its place
    MapRememberPlace();
    MapClose();
    OnCloseFile(window);
    FreeSystemResources(window);
    WriteIni();
    pf::post_quit(EditorModel(), 0);
}

void FreeSystemResources(Win) {
    Release(dpAbout);
    Release(dpUnitEdit);
    Release(dpReserve);
    Release(dpObj);
    Release(dpVictory);
    if (hfont) pf::delete_font(EditorModel(), hfont);
    hfont = 0;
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
void ReadIni() {
    std::string path = pf::settings_path();
    std::string why = pf::ini_problem(path);
    frame.ini_unused = !why.empty();
    if (frame.ini_unused)
        Tell(0, "Could not use the settings file " + path + "\n" + why +
                    "\nThe defaults are used, and the file is left as it is.");
    qmwdir = pf::ini_get(path, kIniSection, "dir", "c:\\qmw", std::string::npos);
    SetOobFile(pf::ini_get(path, kIniSection, "oob", "main.oob", std::string::npos));
    scn::DocSetFile(editor.doc, szScnFile, ScnFileOpen, qmwdir);
    ReadMapSettings(path);
    ReadChangesPlace(path);
    ReadRecent(path);
}

// Both values are tried; a failure is told once, rather than the settings
// being lost unseen.
void WriteIni() {
    if (frame.ini_unused)
        return;
    std::string path = pf::settings_path();
    std::string why;
    bool ok = pf::ini_put(path, kIniSection, "dir", szDir, &why);
    std::string why_oob;
    if (!pf::ini_put(path, kIniSection, "oob", File_OOB, &why_oob) && ok) {
        ok = false;
        why = why_oob;
    }
    WriteMapSettings(path);
    WriteChangesPlace(path);
    WriteRecent(path);
    if (!ok)
        Tell(0, "Could not save the settings to " + path + "\n" + why);
}

void OnEndRequest(Win window) {
    frame.ending = true;
    pf::close_modal_dialogs(EditorModel());
    pf::post_call(EditorModel(), [window] {
        if (std::string why = KeepRecovery(); !why.empty())
            Tell(window, "Could not keep the unsaved changes for the next start:\n" + why);
        OnDestroy(window);
    });
}

void ResetAll() {
    AbandonRecovery();
    pf::file_faults() = pf::FileFaults{};
    ResetEditor();
}
