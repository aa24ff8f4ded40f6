// The numbers of the templates, of every control the code addresses and of
// the menu commands, shared by the templates and the code that uses them.
#pragma once

namespace ids {

// Dialog templates and the menu.
enum : int {
    kTmplAbout = 1, kTmplMain = 2, kTmplUnitEdit = 3, kTmplObj = 4, kTmplVictory = 5,
    kTmplReserve = 6,
    kTmplFind = 100, // the find box, a template of our own
    kTmplCheck = 8, // the checker window
    kTmplChanges = 104, // the change list window
    kTmplProgress = 106, // the window of work that takes long
    kMenuMain = 1,
};

// OK and Cancel of every editing dialog.
enum : int { kOk = 5102, kCancel = 5103 };

// The main window (template 2).
enum : int {
    kIdTitle = 101, kIdMonth = 102, kIdDay = 103, kIdYear = 104, kIdHour = 105, kIdMinute = 106,
    kIdUnits = 107, kIdReserves = 108, kIdOob = 109, kIdUnion = 110, kIdRebs = 111,
    kIdFirstTurn = 112, kIdUnionMove = 113, kIdUnionDefFire = 114, kIdUnionOffFire = 115,
    kIdRebMove = 116, kIdRebDefFire = 117, kIdRebOffFire = 118, kIdTurns = 119,
    kIdAddUnit = 120, kIdDelUnit = 121, kIdAddRsv = 122, kIdDelRsv = 123, kIdAddRsvUnit = 124,
    kIdDelRsvUnit = 125,
};

// Menu commands.
enum : int {
    kCmdExit = 2001, kCmdHelp = 2002, kCmdAbout = 2012, kCmdNew = 2101, kCmdOpen = 2102,
    kCmdSave = 2103, kCmdSaveAs = 2104, kCmdVictory = 2105, kCmdObjectives = 2106,
    kCmdFind = 2107, kCmdUndo = 2108, kCmdRedo = 2109, kCmdChangeOob = 2191,
    kCmdCut = 2141, kCmdCopy = 2142, kCmdPaste = 2143, kCmdEditUnits = 2144, // on a selection
    kCmdMap = 2201, kCmdCheck = 2202, kCmdChanges = 2203, kCmdOddColumns = 2209, // View
    // File, Recent Files: the submenu, its scenarios (the newest first) and Clear.
    kMenuRecent = 2150, kCmdRecentFirst = 2151, kCmdRecentLast = 2158, kCmdRecentClear = 2159,
    // File: a new scenario, or a scenario opened, in a main window of its own.
    kCmdNewWindow = 2121, kCmdOpenInNewWindow = 2122,
    // Window: the menu and the range its list of the open windows takes its
    // ids from (skipping those other commands hold, editor/windows.h).
    kMenuWindow = 2130, kCmdWindowFirst = 2131, kCmdWindowLast = 2199,
};

// The map window (res::kMapTemplate and its menu), its context menu, and
// Save Map (res::kSaveMapTemplate).
namespace mapwin {
enum : int {
    kCanvas = 101, kStatus = 102,
    kCmdSaveMap = 2301, kCmdClose = 2302, kCmdAddUnitHere = 2311,
    kMove = 2312, // a drop on the map, as a step of the undo history
    kCmdPasteHere = 2313,
    kCmdAddObjectiveHere = 2314, kCmdReserveHere = 2315,
    kCmdBackground = 2303, kCmdFitGrid = 2304, kCmdShowPicture = 2305, kCmdPrint = 2306,
    kCmdOpacity = 2307,
    kWhole = 101, kView = 102,
    kFitColumn = 101, kFitRow = 102, kFitShown = 103, // the Fit Grid dialog (template 105)
    kOpacity = 101, // the Picture Opacity dialog (template 107)
};
} // namespace mapwin

// Unit Edit (template 3): Dir and Loc buttons go clockwise from the top; the
// check boxes are flag bits 0 to 23.
namespace unit {
enum : int {
    kName = 101, kDirFirst = 104, kLocFirst = 110,
    kSt = 116, kFa = 121, kMv = 3117, kX = 119, kY = 120,
};
constexpr int kFlagBoxes[24] = {117, 122, 123, 124, 125, 126, 127, 128, 129, 130, 131, 132,
                                133, 134, 135, 136, 137, 138, 139, 140, 141, 142, 143, 144};
} // namespace unit

// Edit Units (template 103): Unit Edit's controls under their ids (kName
// then says how many units are edited; its flag boxes have a third state),
// and beside X and Y an offset to move every unit by.
namespace units {
enum : int { kMoveX = 145, kMoveY = 146 };
} // namespace units

// Objectives (template 4).
namespace obj {
enum : int {
    kList = 101, kUnion = 104, kReb = 105, kX = 106, kY = 107, kValue = 108,
    kAddObj = 109, kDelObj = 110,
};
} // namespace obj

// Victory Conditions (template 5): boxes 3101 to 3115.
namespace victory {
enum : int {
    kMajorDefeat = 3101, kMinorDefeat = 3102, kMajorVictory = 3103, kMinorVictory = 3104,
    kInfPts = 3105, kCavPts = 3106, kArtPts = 3107, kInfQ = 3108, kCavQ = 3109, kArtQ = 3110,
    kQ1a = 3111, kQ1b = 3112, kQ1c = 3113, kQ2a = 3114, kQ2b = 3115,
};
} // namespace victory

// Reserves (template 6).
namespace rsv {
enum : int {
    kMonth = 102, kDay = 103, kYear = 104, kHour = 105, kMinute = 106,
    kProt = 107, kRsvQ = 108, kX = 119, kY = 120,
};
} // namespace rsv

// The checker window (template 8).
namespace check {
enum : int {
    kFindings = 101,
    kCheckAgain = 199, // posted to the window: every finding worked out again
};
} // namespace check

// The change list window (template 104).
namespace changes {
enum : int {
    kRows = 101,
    kListAgain = 199, // posted to the window: the saved state and every row worked out again
};
} // namespace changes

// The progress window (template 106).
namespace progress {
enum : int { kBar = 101 };
} // namespace progress

// The find box (template 100).
namespace find {
enum : int { kText = 101, kNext = 102, kPrevious = 103, kStatus = 104 };
} // namespace find

} // namespace ids
