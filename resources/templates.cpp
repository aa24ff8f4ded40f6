// Dialog templates 1 to 6, menu 1 and icon 1 as constexpr tables. Controls
// stand in template order, which is also the order of the Tab key.
#include "resources/templates.h"

#include "resources/ids.h"
#include "resources/version.h"
#include "scenario/unit_flags.h"

#include <array>

namespace res {
namespace {

using namespace ids;

// The rows of kDialogs all name this face, at size 8. The positions and sizes in the tables were
// laid out with that one font, so a change here touches every dialog at once.
constexpr const char* kFont = "MS Sans Serif";
// The base style of the edit boxes. The name box of Unit Edit adds kReadOnly to it, so it still
// has its border and its place in the Tab order but takes no typing.
constexpr unsigned kEdit = kTabStop | kBorder;
// The base style of the push buttons. A table adds kDefault to one button of a dialog and
// kCancelButton to its Cancel, if it has one.
constexpr unsigned kPush = kTabStop;
// The frame of the small dialogs of fixed size: it has no kSizing, so their tables need no Grow
// list. Fit Grid adds kStepKeys to it in its row of kDialogs.
constexpr unsigned kEditorFrame = kCaption | kSysMenu | kModalFrame;

// ---- template 1: the About box -------------------------------------------
constexpr Control kAboutControls[] = {
    {Kind::Label, kNoId,
     "Thank you for using the scenerio editor v1.1\n\n"
     "Quillmoor Scenerio Editor edits the units, reserves, objectives and "
     "victory conditions of the game's scenario files.\n\n"
     "Version " QM_VERSION "\n"
     "Free software under the MIT License, without any warranty.",
     9, 12, 178, 82, kCenter | kMultiLine},
    {Kind::Icon, kNoId, "1", 88, 96, 18, 20, 0},
    {Kind::Button, 1, "OK", 70, 118, 50, 14, kPush | kDefault},
};

// ---- template 2: the main window -----------------------------------------
constexpr Control kMainControls[] = {
    {Kind::Edit, kIdTitle, "", 29, 10, 288, 12, kEdit, 79}, // the 79 characters a title keeps
    {Kind::Label, kNoId, "Title", 4, 12, 19, 8, 0},
    {Kind::Label, kNoId, "Date", 3, 35, 20, 8, 0},
    {Kind::Edit, kIdMonth, "", 29, 35, 12, 12, kEdit},
    {Kind::Label, kNoId, "/", 45, 35, 5, 8, 0},
    {Kind::Edit, kIdDay, "", 52, 35, 13, 12, kEdit},
    {Kind::Label, kNoId, "/", 68, 35, 5, 8, 0},
    {Kind::Edit, kIdYear, "", 76, 35, 20, 12, kEdit},
    {Kind::Label, kNoId, "Time", 103, 35, 21, 8, 0},
    {Kind::Edit, kIdHour, "", 129, 35, 12, 12, kEdit},
    {Kind::Label, kNoId, ":", 145, 35, 3, 8, 0},
    {Kind::Edit, kIdMinute, "", 152, 35, 12, 12, kEdit},
    {Kind::List, kIdUnits, "", 7, 93, 204, 69, kSorted | kNotify | kExtended | kVScroll},
    {Kind::List, kIdReserves, "", 217, 107, 138, 55, kNotify | kExtended | kVScroll},
    {Kind::List, kIdOob, "", 69, 167, 286, 79, kNotify | kExtended | kVScroll | kDragOut},
    {Kind::Label, kNoId, "Order of Battle", 8, 167, 52, 8, 0},
    {Kind::Label, kNoId, "Reserves", 217, 77, 38, 10, 0},
    {Kind::Label, kNoId, "Units", 6, 78, 60, 8, 0},
    {Kind::Radio, kIdUnion, "Union", 8, 183, 30, 12, kGroup},
    {Kind::Radio, kIdRebs, "Rebs", 8, 202, 28, 12, 0},
    {Kind::GroupBox, kIdFirstTurn, "First Turn", 175, 29, 160, 43, 0},
    {Kind::Radio, kIdUnionMove, "Union Move", 182, 38, 50, 12, kTextLeft | kGroup},
    {Kind::Radio, kIdUnionDefFire, "Def Fire", 239, 38, 37, 12, kTextLeft},
    {Kind::Radio, kIdUnionOffFire, "Off Fire", 288, 38, 38, 12, kTextLeft},
    {Kind::Radio, kIdRebMove, "Reb Move", 182, 52, 50, 12, kTextLeft},
    {Kind::Radio, kIdRebDefFire, "Def Fire", 239, 52, 37, 12, kTextLeft},
    {Kind::Radio, kIdRebOffFire, "Off Fire", 288, 52, 38, 12, kTextLeft},
    {Kind::Label, kNoId, "Turns", 102, 59, 29, 8, kGroup},
    {Kind::Edit, kIdTurns, "", 129, 59, 16, 12, kEdit},
    {Kind::Button, kIdAddUnit, "Add Unit", 55, 75, 34, 12, kPush},
    {Kind::Button, kIdDelUnit, "Del Unit", 105, 76, 34, 12, kPush},
    {Kind::Button, kIdAddRsv, "Add RSV", 259, 77, 34, 11, kPush},
    {Kind::Button, kIdDelRsv, "Del RSV", 259, 91, 34, 11, kPush},
    {Kind::Button, kIdAddRsvUnit, "Add Unit", 297, 77, 34, 11, kPush},
    {Kind::Button, kIdDelRsvUnit, "Del Unit", 297, 91, 34, 11, kPush},
};

// ---- template 3: Unit Edit -----------------------------------------------
// Dir (104-109) and Loc (110-115) go clockwise from the top: values 1, 2, 4,
// 8, 16, 32. The check boxes 117, 122-144 are flag bits 0 to 23.
constexpr Control kUnitEditControls[] = {
    {Kind::Edit, unit::kName, "", 62, 13, 166, 12, kEdit | kReadOnly},
    {Kind::Frame, kNoId, "", 9, 52, 52, 60, 0},
    {Kind::Label, kNoId, "Dir", 30, 77, 15, 16, kCenter},
    {Kind::Radio, unit::kDirFirst, "", 31, 54, 9, 12, kGroup},
    {Kind::Radio, unit::kDirFirst + 1, "", 47, 66, 9, 12, 0},
    {Kind::Radio, unit::kDirFirst + 2, "", 47, 85, 9, 12, 0},
    {Kind::Radio, unit::kDirFirst + 3, "", 31, 95, 9, 12, 0},
    {Kind::Radio, unit::kDirFirst + 4, "", 15, 85, 9, 12, 0},
    {Kind::Radio, unit::kDirFirst + 5, "", 15, 66, 9, 12, 0},
    {Kind::Frame, kNoId, "", 65, 52, 53, 60, kGroup},
    {Kind::Label, kNoId, "Loc", 85, 78, 15, 16, kCenter},
    {Kind::Radio, unit::kLocFirst, "", 86, 55, 9, 12, kGroup},
    {Kind::Radio, unit::kLocFirst + 1, "", 102, 67, 9, 12, 0},
    {Kind::Radio, unit::kLocFirst + 2, "", 102, 86, 9, 12, 0},
    {Kind::Radio, unit::kLocFirst + 3, "", 86, 96, 9, 12, 0},
    {Kind::Radio, unit::kLocFirst + 4, "", 70, 86, 9, 12, 0},
    {Kind::Radio, unit::kLocFirst + 5, "", 70, 67, 9, 12, 0},
    {Kind::Label, kNoId, "ST", 135, 61, 12, 8, kGroup},
    {Kind::Edit, unit::kSt, "", 159, 59, 17, 12, kEdit},
    {Kind::Label, kNoId, "FA", 135, 80, 12, 8, 0},
    {Kind::Edit, unit::kFa, "", 159, 78, 16, 12, kEdit},
    {Kind::Label, kNoId, "MV", 135, 97, 14, 8, 0},
    {Kind::Edit, unit::kMv, "", 159, 95, 16, 12, kEdit},
    {Kind::Label, kNoId, "X", 190, 61, 8, 8, 0},
    {Kind::Edit, unit::kX, "", 207, 59, 17, 12, kEdit},
    {Kind::Label, kNoId, "Y", 190, 80, 8, 8, 0},
    {Kind::Edit, unit::kY, "", 207, 78, 17, 12, kEdit},
    {Kind::Check, unit::kFlagBoxes[0], scn::kFlagNames[0], 3, 123, 31, 12, kTabStop},
    {Kind::Check, unit::kFlagBoxes[1], scn::kFlagNames[1], 40, 123, 31, 12, kTabStop},
    {Kind::Check, unit::kFlagBoxes[2], scn::kFlagNames[2], 77, 123, 31, 12, kTabStop},
    {Kind::Check, unit::kFlagBoxes[3], scn::kFlagNames[3], 117, 123, 23, 12, kTabStop},
    {Kind::Check, unit::kFlagBoxes[4], scn::kFlagNames[4], 148, 123, 31, 12, kTabStop},
    {Kind::Check, unit::kFlagBoxes[5], scn::kFlagNames[5], 195, 123, 31, 12, kTabStop},
    {Kind::Check, unit::kFlagBoxes[6], scn::kFlagNames[6], 239, 123, 31, 12, kTabStop},
    {Kind::Check, unit::kFlagBoxes[7], scn::kFlagNames[7], 276, 123, 31, 12, kTabStop},
    {Kind::Check, unit::kFlagBoxes[8], scn::kFlagNames[8], 3, 140, 31, 12, kTabStop},
    {Kind::Check, unit::kFlagBoxes[9], scn::kFlagNames[9], 40, 140, 31, 12, kTabStop},
    {Kind::Check, unit::kFlagBoxes[10], scn::kFlagNames[10], 77, 140, 35, 12, kTabStop},
    {Kind::Check, unit::kFlagBoxes[11], scn::kFlagNames[11], 117, 140, 26, 12, kTabStop},
    {Kind::Check, unit::kFlagBoxes[12], scn::kFlagNames[12], 148, 140, 38, 12, kTabStop},
    {Kind::Check, unit::kFlagBoxes[13], scn::kFlagNames[13], 195, 140, 31, 12, kTabStop},
    {Kind::Check, unit::kFlagBoxes[14], scn::kFlagNames[14], 239, 140, 31, 12, kTabStop},
    {Kind::Check, unit::kFlagBoxes[15], scn::kFlagNames[15], 276, 140, 31, 12, kTabStop},
    {Kind::Check, unit::kFlagBoxes[16], scn::kFlagNames[16], 3, 156, 31, 12, kTabStop},
    {Kind::Check, unit::kFlagBoxes[17], scn::kFlagNames[17], 40, 156, 31, 12, kTabStop},
    {Kind::Check, unit::kFlagBoxes[18], scn::kFlagNames[18], 77, 156, 34, 12, kTabStop},
    {Kind::Check, unit::kFlagBoxes[19], scn::kFlagNames[19], 117, 156, 24, 12, kTabStop},
    {Kind::Check, unit::kFlagBoxes[20], scn::kFlagNames[20], 148, 156, 41, 12, kTabStop},
    {Kind::Check, unit::kFlagBoxes[21], scn::kFlagNames[21], 195, 156, 36, 12, kTabStop},
    {Kind::Check, unit::kFlagBoxes[22], scn::kFlagNames[22], 239, 156, 31, 12, kTabStop},
    {Kind::Check, unit::kFlagBoxes[23], scn::kFlagNames[23], 276, 156, 31, 12, kTabStop},
    {Kind::Button, kOk, "OK", 97, 176, 50, 14, kPush | kDefault},
    {Kind::Button, kCancel, "Cancel", 160, 176, 50, 14, kPush | kCancelButton},
};

// ---- template 103: Edit Units (our own) ----------------------------------
// Unit Edit's controls, the flag boxes with a third state for flags that
// differ among the units, and after Y the "move by" offsets of X and Y.
constexpr Control kMoveByControls[] = {
    {Kind::Label, kNoId, "move by", 229, 61, 28, 8, kGroup},
    {Kind::Edit, units::kMoveX, "", 259, 59, 22, 12, kEdit},
    {Kind::Label, kNoId, "move by", 229, 80, 28, 8, 0},
    {Kind::Edit, units::kMoveY, "", 259, 78, 22, 12, kEdit},
};

// Builds the Edit Units table from the Unit Edit table at compile time, so a control moved,
// renamed or added in kUnitEditControls shows up in both dialogs. Two things differ: the check
// boxes get a third state, and the move-by controls are spliced in behind the Y box.
constexpr auto make_units_edit() {
    // The size is the exact sum of both tables, here 53 + 4 = 57. It fits only while exactly one
    // control has the id unit::kY. With none, the last four entries would stay value-initialised;
    // with two, the writes would pass the end, which a constant expression turns into a compile
    // error.
    std::array<Control, std::size(kUnitEditControls) + std::size(kMoveByControls)> out{};
    // The next free place in out. It equals the place in kUnitEditControls up to the Y box and is
    // four ahead after it, so the loop can't use one index for both tables.
    std::size_t n = 0;
    for (const Control& c : kUnitEditControls) {
        // A whole copy comes first, so that the style change below touches the copy and leaves
        // Unit Edit with its two-state boxes.
        out[n] = c;
        // The flag is added to the copied style rather than assigned, so that kTabStop stays set.
        // The test goes by kind and not by id, so a new check box in Unit Edit gets its third
        // state here without further work.
        if (c.kind == Kind::Check) out[n].style |= kTriState;
        ++n;
        // n has already moved past the Y box, so the four controls land right behind it: Y is
        // entry 26, they take 27 to 30 and the first flag box moves from 27 to 31. As table order
        // is Tab order, Tab goes from Y to the two offsets and then to the flags. Appended at the
        // end, they would come after Cancel.
        if (c.id == unit::kY)
            for (const Control& m : kMoveByControls) out[n++] = m;
    }
    return out;
}

// Kept at namespace scope because the kDialogs row refers to this array by name and find_dialog
// hands that row out for the whole run. The type is std::array, unlike the plain arrays of the
// other tables, because a function can't return a plain array.
constexpr auto kUnitsEditControls = make_units_edit();

// ---- template 4: Objectives ----------------------------------------------
constexpr Control kObjControls[] = {
    {Kind::Label, kNoId, "Location", 15, 11, 29, 8, 0},
    {Kind::Edit, obj::kX, "", 46, 9, 16, 12, kEdit},
    {Kind::Label, kNoId, ",", 67, 11, 4, 8, 0},
    {Kind::Edit, obj::kY, "", 75, 9, 16, 12, kEdit},
    {Kind::Label, kNoId, "Value", 15, 31, 22, 8, 0},
    {Kind::Edit, obj::kValue, "", 46, 28, 16, 12, kEdit},
    {Kind::Frame, kNoId, "", 105, 7, 50, 40, 0},
    {Kind::Radio, obj::kUnion, "Union", 113, 12, 35, 12, kGroup},
    {Kind::Radio, obj::kReb, "Reb", 113, 29, 35, 12, 0},
    {Kind::Button, obj::kAddObj, "Add Obj", 34, 51, 34, 10, kPush | kGroup},
    {Kind::Button, obj::kDelObj, "Del Obj", 93, 51, 34, 10, kPush},
    {Kind::List, obj::kList, "", 16, 66, 142, 61, kSorted | kVScroll},
    {Kind::Button, kOk, "OK", 14, 132, 50, 14, kPush | kDefault},
    {Kind::Button, kCancel, "Cancel", 106, 132, 50, 14, kPush | kCancelButton},
};

// ---- template 5: Victory Conditions --------------------------------------
constexpr Control kVictoryControls[] = {
    {Kind::Frame, kNoId, "", 5, 4, 167, 38, 0},
    {Kind::Label, kNoId, "Major Defeat", 9, 10, 50, 8, 0},
    {Kind::Edit, victory::kMajorDefeat, "", 67, 8, 16, 12, kEdit},
    {Kind::Label, kNoId, "Minor Defeat", 9, 28, 50, 8, 0},
    {Kind::Edit, victory::kMinorDefeat, "", 67, 26, 16, 12, kEdit},
    {Kind::Label, kNoId, "Major Victory", 93, 10, 54, 8, 0},
    {Kind::Edit, victory::kMajorVictory, "", 151, 8, 16, 12, kEdit},
    {Kind::Label, kNoId, "Minor Victory", 93, 28, 54, 8, 0},
    {Kind::Edit, victory::kMinorVictory, "", 151, 26, 16, 12, kEdit},
    {Kind::Label, kNoId, "Point Value", 24, 52, 44, 8, 0},
    {Kind::Frame, kNoId, "", 20, 49, 135, 50, 0},
    {Kind::Label, kNoId, "Inf", 26, 68, 14, 8, 0},
    {Kind::Edit, victory::kInfPts, "", 47, 66, 12, 12, kEdit},
    {Kind::Label, kNoId, "Cav", 67, 68, 16, 8, 0},
    {Kind::Edit, victory::kCavPts, "", 90, 66, 12, 12, kEdit},
    {Kind::Label, kNoId, "Art", 111, 68, 14, 8, 0},
    {Kind::Edit, victory::kArtPts, "", 132, 66, 12, 12, kEdit},
    {Kind::Label, kNoId, "Inf ?", 26, 86, 20, 8, 0},
    {Kind::Edit, victory::kInfQ, "", 47, 84, 12, 12, kEdit},
    {Kind::Label, kNoId, "Cav ?", 67, 86, 22, 8, 0},
    {Kind::Edit, victory::kCavQ, "", 90, 84, 12, 12, kEdit},
    {Kind::Label, kNoId, "Art ?", 111, 86, 20, 8, 0},
    {Kind::Edit, victory::kArtQ, "", 132, 84, 12, 12, kEdit},
    {Kind::Frame, kNoId, "", 20, 108, 136, 25, 0},
    {Kind::Label, kNoId, "? 1a", 25, 117, 18, 8, 0},
    {Kind::Edit, victory::kQ1a, "", 46, 115, 12, 12, kEdit},
    {Kind::Label, kNoId, "? 1b", 66, 117, 18, 8, 0},
    {Kind::Edit, victory::kQ1b, "", 89, 115, 12, 12, kEdit},
    {Kind::Label, kNoId, "? 1c", 110, 117, 18, 8, 0},
    {Kind::Edit, victory::kQ1c, "", 131, 115, 12, 12, kEdit},
    {Kind::Frame, kNoId, "", 19, 141, 136, 25, 0},
    {Kind::Label, kNoId, "? 2a", 25, 149, 18, 8, 0},
    {Kind::Edit, victory::kQ2a, "", 47, 147, 12, 12, kEdit},
    {Kind::Label, kNoId, "? 2b", 66, 149, 18, 8, 0},
    {Kind::Edit, victory::kQ2b, "", 89, 147, 12, 12, kEdit},
    {Kind::Button, kOk, "OK", 27, 172, 50, 14, kPush | kDefault},
    {Kind::Button, kCancel, "Cancel", 102, 172, 50, 14, kPush | kCancelButton},
};

// ---- template 6: Reserves ------------------------------------------------
constexpr Control kReserveControls[] = {
    {Kind::Label, kNoId, "Date", 10, 20, 18, 8, 0},
    {Kind::Edit, rsv::kMonth, "", 36, 20, 12, 12, kEdit},
    {Kind::Label, kNoId, "/", 52, 20, 5, 8, 0},
    {Kind::Edit, rsv::kDay, "", 59, 20, 13, 12, kEdit},
    {Kind::Label, kNoId, "/", 75, 20, 5, 8, 0},
    {Kind::Edit, rsv::kYear, "", 83, 20, 20, 12, kEdit},
    {Kind::Label, kNoId, "Time", 110, 20, 18, 8, 0},
    {Kind::Edit, rsv::kHour, "", 136, 20, 12, 12, kEdit},
    {Kind::Label, kNoId, ":", 152, 20, 4, 8, 0},
    {Kind::Edit, rsv::kMinute, "", 159, 20, 12, 12, kEdit},
    {Kind::Label, kNoId, "X", 11, 48, 8, 8, 0},
    {Kind::Edit, rsv::kX, "", 28, 46, 17, 12, kEdit},
    {Kind::Label, kNoId, "Y", 11, 67, 8, 8, 0},
    {Kind::Edit, rsv::kY, "", 28, 65, 17, 12, kEdit},
    {Kind::Label, kNoId, "Prot", 70, 46, 18, 8, 0},
    {Kind::Edit, rsv::kProt, "", 106, 44, 17, 12, kEdit},
    {Kind::Label, kNoId, "?", 70, 65, 6, 8, 0},
    {Kind::Edit, rsv::kRsvQ, "", 106, 63, 17, 12, kEdit},
    {Kind::Button, kOk, "OK", 12, 96, 50, 14, kPush | kDefault},
    {Kind::Button, kCancel, "Cancel", 72, 96, 50, 14, kPush | kCancelButton},
};

// ---- template 100: the find box, our own --------------------------------
constexpr Control kFindControls[] = {
    {Kind::Label, kNoId, "Find", 6, 8, 20, 8, 0},
    {Kind::Edit, find::kText, "", 28, 6, 96, 12, kEdit},
    {Kind::Button, find::kNext, "Next", 130, 5, 42, 14, kPush | kDefault},
    {Kind::Button, find::kPrevious, "Previous", 130, 22, 42, 14, kPush},
    {Kind::Label, find::kStatus, "", 28, 24, 96, 10, 0},
};

// The main window gives extra width to its three lists (Units and Reserves
// share it as their template widths do) and extra height to Order of Battle.
constexpr Grow kMainGrow[] = {
    {kIdUnits, 0, 60, 0, 0},
    {kIdReserves, 60, 40, 0, 0},
    {kIdOob, 0, 100, 0, 100},
};

// ---- template 8: the checker window -------------------------------------------
// Modeless: the findings of the scenario, one a line, kept up to date. The
// list takes all the room a larger window gives.
constexpr Control kCheckControls[] = {
    {Kind::List, check::kFindings, "", 4, 4, 512, 152, kNotify | kVScroll | kMarks | kTabStop},
};
// The four numbers are percentages of the extra room: shift to the right, growth in width, shift
// down, growth in height. The list sits 4 units from each edge of the 520 by 160 template (4 + 512
// + 4 and 4 + 152 + 4), and taking 100 % both ways keeps those margins at any larger size.
constexpr Grow kCheckGrow[] = {{check::kFindings, 0, 100, 0, 100}};

// ---- the change list window (our own) ---------------------------------------
constexpr Control kChangesControls[] = {
    {Kind::List, changes::kRows, "", 4, 4, 512, 152, kNotify | kVScroll | kTabStop},
};
// The same geometry as the checker window: the list starts 4 units inside a 520 by 160 template
// and takes all the growth, so the margins stay as they are.
constexpr Grow kChangesGrow[] = {{changes::kRows, 0, 100, 0, 100}};

// ---- the map window (our own) ----------------------------------------------
// The canvas takes all of the window, however it is sized, but for the
// status line under it.
constexpr Control kMapControls[] = {
    {Kind::Canvas, mapwin::kCanvas, "", 0, 0, 360, 239, kTabStop},
    {Kind::Label, mapwin::kStatus, "", 3, 240, 354, 9, 0},
};
// The canvas grows down by as much as the status line moves down, so the two never overlap. With
// 50 units of extra height the canvas goes from 239 to 289 and the status line from 240 to 290,
// still one unit below it and still 9 high. Change one height share and the other must follow.
constexpr Grow kMapGrow[] = {
    {mapwin::kCanvas, 0, 100, 0, 100},
    {mapwin::kStatus, 0, 100, 100, 0},
};

// ---- Save Map (our own) -------------------------------------------------------
constexpr Control kSaveMapControls[] = {
    {Kind::Frame, kNoId, "", 8, 6, 134, 38, 0},
    {Kind::Radio, mapwin::kWhole, "&Whole map", 16, 12, 110, 12, kTabStop | kGroup},
    {Kind::Radio, mapwin::kView, "&Current view", 16, 27, 110, 12, 0},
    {Kind::Button, kOk, "OK", 14, 52, 50, 14, kPush | kDefault | kGroup},
    {Kind::Button, kCancel, "Cancel", 86, 52, 50, 14, kPush | kCancelButton},
};

// ---- Fit Grid (our own): the hex a click on the picture names ---------------
// The arrows and + and - move and scale the grid while it is open.
constexpr Control kFitGridControls[] = {
    {Kind::Label, kNoId, "The hex whose centre you clicked:", 8, 6, 150, 8, 0},
    {Kind::Label, kNoId, "Column", 8, 22, 40, 8, 0},
    {Kind::Edit, mapwin::kFitColumn, "", 50, 20, 40, 12, kEdit},
    {Kind::Label, kNoId, "Row", 8, 38, 40, 8, 0},
    {Kind::Edit, mapwin::kFitRow, "", 50, 36, 40, 12, kEdit},
    {Kind::Label, mapwin::kFitShown, "", 8, 54, 160, 18, kMultiLine},
    {Kind::Label, kNoId, "The arrows move the grid a pixel (with Shift ten), + and - scale it by 0.1%.", 8,
     74, 160, 18, kMultiLine},
    {Kind::Button, kOk, "OK", 24, 96, 50, 14, kPush | kDefault | kGroup},
    {Kind::Button, kCancel, "Cancel", 102, 96, 50, 14, kPush | kCancelButton},
};

// ---- Picture Opacity (our own) --------------------------------------------------
constexpr Control kOpacityControls[] = {
    {Kind::Label, kNoId, "Opacity of the picture, 5 to 100 %:", 8, 8, 130, 8, 0},
    {Kind::Edit, mapwin::kOpacity, "", 8, 20, 40, 12, kEdit},
    {Kind::Button, kOk, "OK", 14, 40, 50, 14, kPush | kDefault | kGroup},
    {Kind::Button, kCancel, "Cancel", 86, 40, 50, 14, kPush | kCancelButton},
};

// ---- the progress window (our own) --------------------------------------------
// Modal while work that takes long goes on: its caption names the work.
constexpr Control kProgressControls[] = {
    {Kind::Bar, progress::kBar, "0", 8, 8, 164, 10, 0},
    {Kind::Button, kCancel, "Cancel", 65, 26, 50, 14, kPush | kCancelButton},
};

// The table find_dialog searches. A row holds the number, caption, position and size, font, style,
// the number of its menu (0 for none), its controls and, if the window shares out extra room, its
// Grow list. Numbers must be distinct, since the first match wins; the order of the rows is
// otherwise free. A menu number given here must be one that menu() answers, as 1 is for the main
// window and kMapTemplate for the map, which uses one number for both its template and its menu.
constexpr Dialog kDialogs[] = {
    {kTmplAbout, "Quillmoor Scenerio Editor", 5, 13, 196, 141, kFont, 8, kCaption | kSysMenu | kModalFrame,
     0, kAboutControls},
    {kTmplMain, "Quillmoor Scenerio Editor", 0, 0, 360, 250, kFont, 8,
     kCaption | kSysMenu | kSizing | kMinMax | kVisible, 1, kMainControls, kMainGrow},
    {kTmplUnitEdit, "Unit Edit", 6, 9, 311, 195, kFont, 8, kCaption | kSysMenu | kSizing | kMinMax, 0,
     kUnitEditControls},
    {kUnitsEditTemplate, "Edit Units", 6, 9, 311, 195, kFont, 8, kCaption | kSysMenu | kSizing | kMinMax, 0,
     kUnitsEditControls},
    {kTmplObj, "Objectives", 6, 15, 171, 153, kFont, 8, kEditorFrame, 0, kObjControls},
    {kTmplVictory, "Victory Conditions", 6, 15, 180, 191, kFont, 8, kEditorFrame, 0, kVictoryControls},
    {kTmplReserve, "Reserves", 6, 15, 194, 119, kFont, 8, kEditorFrame, 0, kReserveControls},
    {kTmplFind, "Find", 178, 4, 178, 40, kFont, 8, kEditorFrame, 0, kFindControls},
    {kTmplCheck, "Check scenario", 20, 40, 520, 160, kFont, 8,
     kCaption | kSysMenu | kSizing | kVisible | kOwnerKeys, 0, kCheckControls, kCheckGrow},
    {kTmplChanges, "Changes since saved", 30, 50, 520, 160, kFont, 8,
     kCaption | kSysMenu | kSizing | kVisible | kOwnerKeys, 0, kChangesControls, kChangesGrow},
    {kMapTemplate, "Map", 20, 20, 360, 250, kFont, 8, kCaption | kSysMenu | kSizing | kMinMax | kOwnerKeys,
     kMapTemplate, kMapControls, kMapGrow},
    {kSaveMapTemplate, "Save Map", 6, 15, 150, 74, kFont, 8, kEditorFrame, 0, kSaveMapControls},
    {kFitGridTemplate, "Fit Grid to Picture", 6, 15, 176, 116, kFont, 8, kEditorFrame | kStepKeys, 0,
     kFitGridControls},
    {kOpacityTemplate, "Picture Opacity", 6, 15, 150, 60, kFont, 8, kEditorFrame, 0, kOpacityControls},
    {kTmplProgress, "", 40, 40, 180, 46, kFont, 8, kCaption | kModalFrame, 0, kProgressControls},
};

// ---- menu 1 ----------------------------------------------------------------
constexpr MenuItem kMenu1[] = {
    {0, "&File", 0, false},
    {1, "&New", kCmdNew, false, "Ctrl+N"},
    {1, "&Open", kCmdOpen, false, "Ctrl+O"},
    {1, "&Save", kCmdSave, false, "Ctrl+S"},
    {1, "Save &as...", kCmdSaveAs, false, "Ctrl+Shift+S"},
    {1, "&Recent Files", kMenuRecent, false, nullptr, false, false, true},
    {2, "&Clear", kCmdRecentClear, false, nullptr, true},
    {1, nullptr, 0, false},
    {1, "New &Window", kCmdNewWindow, false, "Ctrl+Shift+N"},
    {1, "Open &in New Window...", kCmdOpenInNewWindow, false, "Ctrl+Shift+O"},
    {1, nullptr, 0, false},
    {1, "&Exit", kCmdExit, false, "Ctrl+Q"},
    {0, "&Edit", 0, false},
    {1, "&Victory", kCmdVictory, false},
    {1, "&Objectives", kCmdObjectives, false},
    {1, "&Edit Units...", kCmdEditUnits, false, "Ctrl+Shift+E"},
    {1, nullptr, 0, false},
    {1, "&Undo", kCmdUndo, false, "Ctrl+Z", true},
    {1, "&Redo", kCmdRedo, false, "Ctrl+Y; Ctrl+Shift+Z", true},
    {1, "Cu&t", kCmdCut, false, "Ctrl+X"},
    {1, "&Copy", kCmdCopy, false, "Ctrl+C"},
    {1, "&Paste", kCmdPaste, false, "Ctrl+V"},
    {1, nullptr, 0, false},
    {1, "&Find...", kCmdFind, false, "Ctrl+F"},
    {0, "&Configure", 0, false},
    {1, "&Change OOB", kCmdChangeOob, false},
    {0, "&View", 0, false},
    {1, "&Map", kCmdMap, false, "Ctrl+M"},
    {1, "&Check scenario", kCmdCheck, false, "F7"},
    {1, "Changes since &Saved", kCmdChanges, false, "F8"},
    {1, nullptr, 0, false},
    {1, "&Odd columns lower", kCmdOddColumns, false, nullptr, false, true},
    {0, "&Window", kMenuWindow, false, nullptr, false, false, true}, // the open windows, listed at run time
    {0, "&Help", 0, true},
    {1, "&Contents", kCmdHelp, false, "F1"},
    {1, nullptr, 0, false},
    {1, "&About", kCmdAbout, false},
};

// ---- the map window's menu ------------------------------------------------------
constexpr MenuItem kMapMenu[] = {
    {0, "&Map", 0, false},
    {1, "&Background Picture...", mapwin::kCmdBackground, false},
    {1, "&Fit Grid to Picture...", mapwin::kCmdFitGrid, false},
    {1, "Show Pic&ture", mapwin::kCmdShowPicture, false, nullptr, false, true},
    {1, "Picture &Opacity...", mapwin::kCmdOpacity, false},
    {1, "Save map &as...", mapwin::kCmdSaveMap, false},
    {1, "&Print...", mapwin::kCmdPrint, false, "Ctrl+P"},
    {1, nullptr, 0, false},
    {1, "&Close", mapwin::kCmdClose, false},
};

// ---- the map's menu for a hex ------------------------------------------------------
constexpr MenuItem kHexMenuItems[] = {
    {1, "Add Unit &here", mapwin::kCmdAddUnitHere, false},
    {1, "Add &Objective here", mapwin::kCmdAddObjectiveHere, false},
    {1, "Reserve &arrives here", mapwin::kCmdReserveHere, false},
    {1, "&Paste here", mapwin::kCmdPasteHere, false},
};

// The numbers menu() has an answer for. Nothing ties the two together, so a new menu needs its
// number here and a branch in menu(); a number listed here without its branch would yield an empty
// menu.
constexpr int kMenus[] = {1, kMapTemplate, kHexMenu};

// ---- icon 1: crossed sabres over a hex ------------------------------------
// The standard 16-colour palette.
constexpr std::uint32_t kPalette[16] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xc0c0c0,
    0x808080, 0xff0000, 0x00ff00, 0xffff00, 0x0000ff, 0xff00ff, 0x00ffff, 0xffffff,
};
// Positions in kPalette, not colours: cYellow is 11, and entry 11 is 0xffff00. Reordering the
// palette would recolour the icon without any error. The one-byte type matches the pixels, which
// are stored as palette positions.
enum : std::uint8_t { cBlack = 0, cGreen = 2, cOlive = 3, cNavy = 4, cSilver = 7, cGrey = 8,
                      cYellow = 11, cWhite = 15 };

// Written out because std::abs can't be used in constant expressions before C++23, and the icon is
// worked out at compile time. The arguments here are at most 31 in size, so the negation can't
// overflow.
constexpr int iabs(int v) { return v < 0 ? -v : v; }

// Flat-topped hexagon of half-width a and half-height b, in doubled
// coordinates around the centre.
constexpr bool in_hex(int dx, int dy, int a, int b) {
    // The first test cuts off the flat top and bottom, the second the four slanted sides, which
    // run from (a, 0) to (a/2, b). It is multiplied out to stay in whole numbers. For a = 30 and b
    // = 26 it reads 26·|dx| + 15·|dy| <= 780: a point on the middle line reaches |dx| = 30, one at
    // |dy| = 26 reaches 15. For the odd a = 25 the half rounds to 12, so the corner lies at 25 -
    // 12 = 13. Points on the edge count as inside.
    return iabs(dy) <= b && b * iabs(dx) + a / 2 * iabs(dy) <= a * b;
}

// One sabre along the diagonal: t runs from the tip (negative) to the pommel,
// s across the blade.
constexpr int sabre(int t, int s) {
    // The parts are symmetrical across the blade, so their widths are tested on the size of s. The
    // sign is still needed below, for the shaded edge. The ranges of t follow one another without
    // gap or overlap, so the order of the tests doesn't matter.
    const int as = iabs(s);
    // The blade, three steps of s wide. The side s = 1 is grey and the other two are white, which
    // gives the blade a shaded edge.
    if (t >= -22 && t < 10 && as <= 1) return s == 1 ? cGrey : cWhite;
    // The guard, 13 steps across (s from -6 to 6) and three along, so it stands out well beyond
    // the blade and the grip.
    if (t >= 10 && t < 13 && as <= 6) return cYellow;
    if (t >= 13 && t < 20 && as <= 1) return cOlive;
    // The pommel, a little wider than the grip at five steps across. It ends the sabre at t = 22,
    // as far from the centre as the tip at -22.
    if (t >= 20 && t < 23 && as <= 2) return cYellow;
    // Not part of the sabre. It can't be 0, since that is cBlack, a real palette position; this is
    // why the function returns int and not the byte type of the pixels.
    return -1;
}

// Picks the colour of one pixel by trying the layers from front to back: first sabre, second
// sabre, outline, hex, background. The first that covers the pixel wins, so the order of the tests
// is the stacking order, and each pixel gets a valid palette position.
constexpr std::uint8_t icon_pixel(int x, int y) {
    // The centre of a 32 pixel row lies between pixels 15 and 16. Doubling keeps it in whole
    // numbers: x = 15 gives -1 and x = 16 gives 1, so the drawing is centred exactly.
    const int dx = 2 * x - 31, dy = 2 * y - 31; // odd, -31..31
    // Turns the axes by 45 degrees. The sum and the difference of two odd numbers are even, so the
    // halves are exact, for negative values too. In pixels this is t = x + y - 31 and s = x - y:
    // the tip is at the top left and the pommel at the bottom right. Pixel (5, 4) gives t = -22
    // and s = 1, a grey pixel at the very tip.
    const int first = sabre((dx + dy) / 2, (dx - dy) / 2);
    // Returning here puts this sabre on top where the two cross. The test must be >= 0, as
    // position 0 is a colour as well.
    if (first >= 0) return static_cast<std::uint8_t>(first);
    // The same sabre mirrored left to right by using -dx for dx, so its tip is at the top right.
    // In pixels t = y - x and s = 31 - x - y, which puts the grey edge on the upper side of this
    // blade as well.
    const int second = sabre((-dx + dy) / 2, (-dx - dy) / 2);
    if (second >= 0) return static_cast<std::uint8_t>(second);
    // The outline is what the larger hexagon covers and the smaller doesn't. These are doubled
    // units: at the top of column 15, rows 3 and 4 (dy = -25 and -23) are black and row 5 (dy =
    // -21) is already green.
    if (in_hex(dx, dy, 30, 26) && !in_hex(dx, dy, 25, 21)) return cBlack;
    // The smaller hexagon here must be the same 25 by 21 as in the line above. If they differed,
    // the outline and the green would leave a navy gap or the outline would cover part of the
    // green.
    if (in_hex(dx, dy, 25, 21)) return cGreen;
    // Whatever is left lies outside the hex, so the icon is a full square with navy corners.
    return cNavy;
}

// Asks icon_pixel for all 1024 pixels. They are stored row by row from the top, one byte each, so
// pixel (5, 4) is at 4 * 32 + 5 = 133.
constexpr std::array<std::uint8_t, 32 * 32> make_icon() {
    std::array<std::uint8_t, 32 * 32> p{};
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) p[y * 32 + x] = icon_pixel(x, y);
    return p;
}

// Worked out by the compiler, so nothing is drawn at run time. It has to be a named constant at
// namespace scope, because kIcon1 keeps a pointer into it.
constexpr auto kIconPixels = make_icon();
// The size given here must match the 32 by 32 of make_icon, since the pixel pointer carries no
// length of its own.
constexpr IconData kIcon1 = {32, 32, kPalette, kIconPixels.data()};

} // namespace

// Looks a template up by its number in a walk through kDialogs. The result points into that
// constant table, so it stays valid for the whole run and the caller must not free it.
const Dialog* find_dialog(int number) {
    for (const Dialog& d : kDialogs)
        if (d.number == number) return &d;
    // An unknown number isn't treated as an error here, so callers have to test for null before
    // they use the result.
    return nullptr;
}

// Returns a view of a constant table, valid for the whole run. The items form a flat list, nested
// by their first number: in kMenu1 File is at 0, Recent Files at 1, and Clear, at 2, belongs to
// Recent Files. An item with a null text is a separator. Order therefore carries the structure: an
// item moved to another place may end up under another menu.
std::span<const MenuItem> menu(int number) {
    if (number == 1) return kMenu1;
    if (number == kMapTemplate) return kMapMenu;
    // The items for a hex all have depth 1 and no heading at depth 0, as they form one context
    // menu and not a bar. No row of kDialogs names this menu.
    if (number == kHexMenu) return kHexMenuItems;
    // An unknown number gives an empty span, so a loop over the result simply does nothing; there
    // is no null to test for as with find_dialog.
    return {};
}

// Lets a caller go through the menus without knowing their numbers: each one returned here can be
// passed to menu().
std::span<const int> menus() { return kMenus; }

// Icon 1 is the one that exists, and the About box names it by the text "1" of its Icon control.
// Other numbers give null. The pointer is to a constant, valid for the whole run.
const IconData* icon(int number) { return number == 1 ? &kIcon1 : nullptr; }

} // namespace res
