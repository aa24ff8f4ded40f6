// The editor's records: a session owns one open scenario (its main window,
// dialog instances, document, undo history, order-of-battle choice, checker,
// change list, map and recovery), and the application's shared part holds
// what every window shares (the settings' window places, recent files, the
// list font). The names the system's code uses are members of these.
#pragma once

#include "platform/progress.h"
#include "platform/window.h"
#include "resources/ids.h"
#include "scenario/document.h"
#include "scenario/entries.h"
#include "scenario/history.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <vector>

using namespace ids; // the template, control and command numbers

// The map window's settings ("mapwin", "mapodd", "mapsize" of qmx.ini).
struct MapSettings {
    bool placed = false; // the window's place is known
    pf::Place place;
    bool odd_lower = true;
    bool odd_set = false;   // read from the settings or chosen: then written back
    int cols = 0, rows = 0; // the map size; 0 when not known
};

struct Session;
struct ChangesWindow;  // editor/changes_window.cpp
struct CheckerWindow;    // editor/check_window.cpp
struct Recovery;       // editor/recovery.cpp
class MapController;   // editor/map_controller.h
class DocList;         // editor/lists.cpp

// What the application's windows share: the settings' values, the recent
// files, the list font, and whether the program is being ended from outside.
struct AppShared {
    pf::Model* model = nullptr;        // the window model of the editor's windows (the application's)
    pf::Clock clock = pf::steady_seconds; // times work that takes long (tests move their own)
    MapSettings map;
    std::vector<std::string> recent;   // File, Recent Files: full paths, the newest first
    bool recent_changed = false;       // changed in this run: written to the settings
    pf::Place check_place;             // where the checker window stood ("checkwin")
    bool check_placed = false;
    bool diffwin_placed = false;       // the change list window's place ("diffwin")
    pf::Place diffwin;
    pf::FontDesc logfont{12, 400, true, ""};
    pf::Handle hfont = 0;
    std::string qmwdir;                // settings value "dir" as read
    std::string oob_setting = "MAIN.OOB"; // settings value "oob" as read, for new windows
    bool ini_unused = false; // the settings file could not be read at start: left as it is
    bool ending = false;     // ended from outside (a signal): nobody answers any more
    int recovery_delay_ms = 1000;      // from a change to the recovery file's write
    bool recovery_checked = false;     // the start-up question about recoveries was asked
    std::vector<std::unique_ptr<Session>> sessions; // every open session, the front one first
    int sessions_made = 0;             // sessions made in this run: the number of the next one
};

// The undo bookkeeping of one window's commands (editor/undo.cpp).
struct UndoState {
    int depth = 0;      // commands running, nested ones included
    int quiet = 0;      // QuietChanges alive
    int typing_box = 0; // header box whose typing step is open; 0 for none
    pf::Win typing_window = 0;
    int token = 0;
    std::vector<void (*)(Session&, bool)> listeners;
    bool modified_told = false;
};

struct Session {
    explicit Session(AppShared& app);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    AppShared& app;
    scn::Document doc;
    scn::History history;              // undo and redo of the document's changes
    SCNFILE& scn_file = doc.scn_file;
    std::string& szScnFile = doc.szScnFile;
    int& ScnFileOpen = doc.ScnFileOpen;
    std::string& szDir = doc.szDir;
    std::string File_OOB = "MAIN.OOB"; // order-of-battle file, as chosen or written in the settings
    std::string oob_path;              // File_OOB made absolute (OobPath)
    std::string oob_path_of;           // the File_OOB text oob_path was made from
    std::string curr_oob_unit;         // chosen element of the Order of Battle list
    char curr_oob_type = 0;
    std::int16_t curr_oob_st = 0;
    pf::Handle hcursor = 0;            // cursor saved while the busy cursor shows
    std::string caption;               // the scenario's name in the main window's caption
    std::shared_ptr<ChangesWindow> changes;
    // The hex the Objectives dialog's Location boxes start with (the map's
    // Add Objective here); taken by the dialog.
    std::optional<std::pair<int, int>> obj_start;
    // The scenario whose ".map" file the document's text kept beside the
    // file was read from or chosen for (editor/map_picture.h).
    std::optional<std::string> picture_of;
    // The hex the Fit Grid dialog shows and reads back.
    std::pair<int, int> fit_hex;

    pf::Win hwndMain = 0;
    int number = 0; // the order it was made in: the Window menu lists the windows so
    pf::Handle dpMain = 0, dpAbout = 0, dpUnitEdit = 0, dpObj = 0, dpVictory = 0, dpReserve = 0;

    UndoState undo;
    std::shared_ptr<MapController> map;
    std::shared_ptr<CheckerWindow> check;
    std::shared_ptr<Recovery> recovery;
    std::shared_ptr<DocList> units_owner, reserves_owner;
    int lists_token = 0;
    // Told of each change of the lists' selection (editor/selection.h).
    std::vector<std::pair<int, std::function<void(Session&, scn::List)>>> selection_listeners;
    int selection_token = 0;
    std::shared_ptr<void> units_shown; // what Edit Units opened with, while it runs
};

// The window model of the session's windows.
inline pf::Model& ModelOf(const Session& s) { return *s.app.model; }

// The session of `window`, of the window that owns it, or of the main
// window it is a control of; nullptr when none has one.
Session* FindSession(pf::Win window);
// As FindSession, for windows that have one (every window the editor's
// code is given).
Session& SessionOf(pf::Win window);
// `window` becomes the main window of `s` (made for it, or given by a test).
void AttachWindow(Session& s, pf::Win window);

// The order-of-battle file becomes `name` (kept as written, for the
// settings), made absolute against the session's folder as it is now: the
// list, the picking, the map and the checker all read the one file named
// here, whatever another window opens.
void SetOobFile(Session& s, const std::string& name);
// The absolute path of File_OOB, as SetOobFile made it (a File_OOB set
// otherwise is made absolute at its first use).
const std::string& OobPath(Session& s);
// `name` made absolute against the session's folder.
std::string SessionPath(const Session& s, const std::string& name);

// Binds list controls 107 and 108 of the main window made next to the
// session's document, and keeps them told of its changes.
void BindDocumentLists(Session& s);
