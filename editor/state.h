// The editor's process-wide records: the document it edits, its own state
// (the order-of-battle file and choice, the transfer record of the editing
// dialogs) and the frame's handles. Each has one definition; the names the
// system's code uses are references bound to their members.
#pragma once

#include "platform/progress.h"
#include "map/picture_file.h"
#include "platform/window.h"
#include "resources/ids.h"
#include "scenario/document.h"
#include "scenario/entries.h"
#include "scenario/history.h"

#include <cstdint>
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

struct ChangesWindow; // editor/changes_window.cpp

struct EditorState {
    scn::Document doc;
    scn::History history;              // undo and redo of the document's changes
    std::string File_OOB = "MAIN.OOB"; // order-of-battle file, as chosen or written in the settings
    std::string oob_path;              // File_OOB made absolute (OobPath)
    std::string oob_path_of;           // the File_OOB text oob_path was made from
    std::string curr_oob_unit;         // chosen element of the Order of Battle list
    char curr_oob_type = 0;
    std::int16_t curr_oob_st = 0;
    UNITREC pass_unit{};               // carries one entry into a dialog and back
    RSVHDR rsv_hdr{};                  // the header the Reserves dialog edits
    pf::Handle hcursor = 0;            // cursor saved while the busy cursor shows
    pf::Clock clock = pf::steady_seconds; // times work that takes long (tests move their own)
    MapSettings map;
    std::vector<std::string> recent;   // File, Recent Files: full paths, the newest first
    bool recent_changed = false;       // changed in this run: written to the settings
    std::string caption;               // the scenario's name in the main window's caption
    pf::Place check_place;             // where the checker window stood ("checkwin")
    bool check_placed = false;
    // The change list window's place ("diffwin" of qmx.ini), and its state
    // while it is open.
    bool diffwin_placed = false;
    pf::Place diffwin;
    std::shared_ptr<ChangesWindow> changes;
    // The hex the Objectives dialog's Location boxes start with (the map's
    // Add Objective here); taken by the dialog.
    std::optional<std::pair<int, int>> obj_start;
    // The map's picture of the scenario (editor/map_picture.h), the path
    // absolute, and the scenario it was read or chosen for.
    hexmap::MapPicture picture;
    std::optional<std::string> picture_of;
    // The hex the Fit Grid dialog shows and reads back.
    std::pair<int, int> fit_hex;
};

struct FrameState {
    pf::Model* model = nullptr; // the window model the editor's windows live in (not owned)
    pf::Win hwndMain = 0;
    pf::Handle dpMain = 0, dpAbout = 0, dpUnitEdit = 0, dpObj = 0, dpVictory = 0, dpReserve = 0;
    pf::FontDesc logfont{12, 400, true, ""};
    pf::Handle hfont = 0;
    std::string qmwdir; // settings value "dir" as read
    bool ini_unused = false; // the settings file could not be read at start: left as it is
    bool ending = false; // ended from outside (a signal): nobody answers any more
};

extern EditorState editor;
extern FrameState frame;

// The window model of the editor, for code that has no window at hand.
inline pf::Model& EditorModel() { return *frame.model; }

inline scn::Document& scn_doc = editor.doc;
inline SCNFILE& scn_file = editor.doc.scn_file;
inline std::string& szScnFile = editor.doc.szScnFile;
inline int& ScnFileOpen = editor.doc.ScnFileOpen;
inline std::string& szDir = editor.doc.szDir;
inline std::string& File_OOB = editor.File_OOB;
inline std::string& curr_oob_unit = editor.curr_oob_unit;
inline char& curr_oob_type = editor.curr_oob_type;
inline std::int16_t& curr_oob_st = editor.curr_oob_st;
inline UNITREC& pass_unit = editor.pass_unit;
inline RSVHDR& rsv_hdr = editor.rsv_hdr;
inline pf::Handle& hcursor = editor.hcursor;

inline pf::Win& hwndMain = frame.hwndMain;
inline pf::Handle& dpMain = frame.dpMain;
inline pf::Handle& dpAbout = frame.dpAbout;
inline pf::Handle& dpUnitEdit = frame.dpUnitEdit;
inline pf::Handle& dpObj = frame.dpObj;
inline pf::Handle& dpVictory = frame.dpVictory;
inline pf::Handle& dpReserve = frame.dpReserve;
inline pf::FontDesc& logfont = frame.logfont;
inline pf::Handle& hfont = frame.hfont;
inline std::string& qmwdir = frame.qmwdir;

// The order-of-battle file becomes `name` (kept as written, for the
// settings), made absolute against the working folder of now: Open changes
// that folder, and the list, the picking, the map and the checker all read
// the one file named here.
void SetOobFile(const std::string& name);
// The absolute path of File_OOB, as SetOobFile made it (a File_OOB set
// otherwise is made absolute at its first use).
const std::string& OobPath();

// The editor's and the frame's records back to their start values, and the
// main window's Units and Reserves lists bound to the document (after the
// window model was reset).
void ResetEditor();

// Binds list controls 107 and 108 of every main window made from now on to
// the document's entries, and keeps them told of its changes.
void BindDocumentLists();
