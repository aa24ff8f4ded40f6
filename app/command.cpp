// The command table of the main window and the handlers that keep the
// scenario header in step with its controls.
#include "app/command.h"

#include "app/frame.h"
#include "dialogs/edit_units.h"
#include "app/windows.h"
#include "dialogs/find.h"
#include "dialogs/reserves.h"
#include "dialogs/unitedit.h"
#include "editor/changes_window.h"
#include "editor/check_window.h"
#include "editor/clipboard.h"
#include "editor/command_failure.h"
#include "editor/dialog.h"
#include "editor/files.h"
#include "editor/mainview.h"
#include "editor/map_window.h"
#include "editor/number_box.h"
#include "editor/oob_select.h"
#include "editor/recent.h"
#include "editor/recovery.h"
#include "editor/save.h"
#include "editor/selection.h"
#include "editor/undo.h"
#include "editor/unsaved.h"
#include "editor/windows.h"
#include "platform/backend.h"
#include "scenario/lines.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <iterator>

using pf::Win;

namespace {

using Handler = int (*)(Win window, int id, int code);

// The title and the number boxes of the header: they store as they are typed.
bool IsHeaderBox(int id) { return id == kIdTitle || IsHeaderNumberBox(id); }

// The hour and minute boxes share one field, and so do month, day and year. An id not named here
// counts as Date.
scn::Field FieldOfBox(int id) {
    if (id == kIdTurns) return scn::Field::Turns;
    return id == kIdHour || id == kIdMinute ? scn::Field::Time : scn::Field::Date;
}

// Sets the record of the window's scenario when `s` differs from it.
void SetRecord(Win window, const SCNFILE& s, scn::Field f) {
    Session& ses = SessionOf(window);
    if (!scn::SameRecord(s, ses.scn_file)) scn::DocSetRecord(ses.doc, s, f);
}

const SCNFILE& RecordOf(Win window) { return SessionOf(window).scn_file; }

// A header number box: its number into the record at every change; while
// the text holds a number out of range the record keeps its value (told of
// when the box is left, BindHeaderBoxes).
int OnNumberBox(Win window, int id, int) {
    if (NumberBoxOutOfRange(window, id))
        return 0;
    SCNFILE s = RecordOf(window);
    HeaderNumberField(s, id) = ReadNumberBox(window, id);
    SetRecord(window, s, FieldOfBox(id));
    return 0;
}

int OnTitleBox(Win window, int, int) {
    SCNFILE s = RecordOf(window);
    s.title = pf::get_item_text(window, kIdTitle, kTitleMax + 1);
    SetRecord(window, s, scn::Field::Title);
    return 0;
}

int OnFirstTurn(Win window, int id, int) {
    SCNFILE s = RecordOf(window);
    s.first_side = static_cast<std::int16_t>((id - kIdUnionMove) / 3);
    s.first_phase = static_cast<std::int16_t>((id - kIdUnionMove) % 3);
    SetRecord(window, s, scn::Field::FirstTurn);
    return 0;
}

int OnExit(Win window, int, int) {
    ExitAll(SessionOf(window).app);
    return 0;
}

int OnHelp(Win window, int, int) {
    pf::help(*window.model(), "QMEDT.HLP", 3, 0); // contents
    return 0;
}

int OnAbout(Win window, int, int) {
    Session& s = SessionOf(window);
    const int result = Dialog(window, kTmplAbout, s.dpAbout);
    if (s.app.ending) return result;
    // Once, after the About box of the start; each recovery restored in a window of its own.
    CheckRecovery(window, [&app = s.app] {
        Session* made = NewWindow(app);
        return made ? made->hwndMain : Win();
    });
    return result;
}

int OnNew(Win window, int, int) {
    // Asked before NewScn, so a refusal keeps the current scenario open.
    if (!AskSaveChanges(window)) return 0;
    NewScn(window);
    return LoadMainData(window);
}

int OnOpen(Win window, int, int) { return AskSaveChanges(window) ? OnOpenFile(window, nullptr) : 0; }
int Undo(Win window, int, int) { return OnUndo(window); }
int Redo(Win window, int, int) { return OnRedo(window); }
int OnSave(Win window, int, int) { return OnSaveFile(window, 0); }
int OnSaveAs(Win window, int, int) { return OnSaveFile(window, 1); }
int OnVictory(Win window, int, int) { return Dialog(window, kTmplVictory, SessionOf(window).dpVictory); }
int OnObjectives(Win window, int, int) { return Dialog(window, kTmplObj, SessionOf(window).dpObj); }
int OnCheck(Win window, int, int) { return OnCheckScenario(window); }
int OnChanges(Win window, int, int) { return OnChangesSinceSaved(window); }

// Handlers of the lists and buttons, each owned by its subsystem. The map
// follows what the user selects in the Units and Reserves lists.
int Units(Win w, int, int code) {
    if (code == pf::kNotifySelChange) SelectionPicked(SessionOf(w), scn::List::Units);
    if (code == pf::kNotifySelChange) MapListPicked(SessionOf(w), scn::List::Units, pf::lb_selected(w, kIdUnits));
    return OnUnitsList(w, code);
}
int Reserves(Win w, int, int code) {
    if (code == pf::kNotifySelChange) SelectionPicked(SessionOf(w), scn::List::Reserves);
    if (code == pf::kNotifySelChange)
        MapListPicked(SessionOf(w), scn::List::Reserves, pf::lb_selected(w, kIdReserves));
    return OnReservesList(w, code);
}
int Oob(Win w, int, int code) { return OnOobList(w, code); }
int Side(Win w, int id, int) { return OnSide(w, id == kIdUnion ? 1 : 2); }
int AddUnit(Win w, int, int) { return OnAddUnit(w); }
int DelUnit(Win w, int, int) { return OnDelUnit(w); }
int AddRsv(Win w, int, int) { return OnAddRsv(w); }
int DelRsv(Win w, int, int) { return OnDelRsv(w); }
int AddRsvUnit(Win w, int, int) { return OnAddRsvUnit(w); }
int DelRsvUnit(Win w, int, int) { return OnDelRsvUnit(w); }
int ChangeOob(Win w, int, int) { return OnChangeOob(w); }
int Map(Win w, int, int) { return OnMapCommand(w); }
int OddColumns(Win w, int, int) { return OnOddColumns(w); }
int Find(Win w, int, int) { return OnFind(w); }
int Recent(Win w, int id, int) { return OnRecentCommand(w, id); }
int Cut(Win w, int, int) { return OnCut(w); }
int Copy(Win w, int, int) { return OnCopy(w); }
int Paste(Win w, int, int) { return OnPaste(w); }
int EditUnits(Win w, int, int) { return OnEditUnits(w); }
int NewWin(Win w, int, int) { return OnNewWindow(w); }
int OpenInNewWin(Win w, int, int) { return OnOpenInNewWindow(w); }
int WindowItem(Win w, int id, int) { return OnWindowListCommand(w, id); }

// What the Edit menu calls a command's step; "" for commands that change no
// entry and no field of the record. The Delete key on a list runs the Del
// command of what is selected there: `on_delete` for a unit or a group,
// `on_delete_member` for a group's member.
struct Label {
    const char* text = "";
    const char* on_delete = nullptr;
    const char* on_delete_member = nullptr;
};

struct Entry {
    int id;
    Handler handler;
    Label label;
};

constexpr Entry kCommands[] = {
    {kIdTitle, OnTitleBox, {"Title"}},
    {kIdMonth, OnNumberBox, {"Month"}},
    {kIdDay, OnNumberBox, {"Day"}},
    {kIdYear, OnNumberBox, {"Year"}},
    {kIdHour, OnNumberBox, {"Hour"}},
    {kIdMinute, OnNumberBox, {"Minute"}},
    {kIdUnits, Units, {"Unit Edit", "Del Unit"}},
    {kIdReserves, Reserves, {"Reserves", "Del RSV", "Del Unit"}},
    {kIdOob, Oob, {}},
    {kIdUnion, Side, {}},
    {kIdRebs, Side, {}},
    {kIdUnionMove, OnFirstTurn, {"First Turn"}},
    {kIdUnionDefFire, OnFirstTurn, {"First Turn"}},
    {kIdUnionOffFire, OnFirstTurn, {"First Turn"}},
    {kIdRebMove, OnFirstTurn, {"First Turn"}},
    {kIdRebDefFire, OnFirstTurn, {"First Turn"}},
    {kIdRebOffFire, OnFirstTurn, {"First Turn"}},
    {kIdTurns, OnNumberBox, {"Turns"}},
    {kIdAddUnit, AddUnit, {"Add Unit"}},
    {kIdDelUnit, DelUnit, {"Del Unit"}},
    {kIdAddRsv, AddRsv, {"Add RSV"}},
    {kIdDelRsv, DelRsv, {"Del RSV"}},
    {kIdAddRsvUnit, AddRsvUnit, {"Add Unit"}},
    {kIdDelRsvUnit, DelRsvUnit, {"Del Unit"}},
    {kCmdExit, OnExit, {}},
    {kCmdHelp, OnHelp, {}},
    {kCmdAbout, OnAbout, {}},
    {kCmdNew, OnNew, {}},
    {kCmdOpen, OnOpen, {}},
    {kCmdSave, OnSave, {}},
    {kCmdSaveAs, OnSaveAs, {}},
    {kCmdVictory, OnVictory, {"Victory"}},
    {kCmdObjectives, OnObjectives, {"Objectives"}},
    {kCmdFind, Find, {}},
    {kCmdUndo, Undo, {}},
    {kCmdRedo, Redo, {}},
    {kCmdCut, Cut, {"Cut"}},
    {kCmdCopy, Copy, {}},
    {kCmdPaste, Paste, {"Paste Units"}},
    {kCmdEditUnits, EditUnits, {"Edit Units"}},
    {kCmdChangeOob, ChangeOob, {}},
    {kCmdCheck, OnCheck, {}},
    {kCmdMap, Map, {}},
    {kCmdOddColumns, OddColumns, {}},
    {kCmdChanges, OnChanges, {}},
    {kCmdRecentFirst, Recent, {}},
    {kCmdRecentFirst + 1, Recent, {}},
    {kCmdRecentFirst + 2, Recent, {}},
    {kCmdRecentFirst + 3, Recent, {}},
    {kCmdRecentFirst + 4, Recent, {}},
    {kCmdRecentFirst + 5, Recent, {}},
    {kCmdRecentFirst + 6, Recent, {}},
    {kCmdRecentLast, Recent, {}},
    {kCmdRecentClear, Recent, {}},
    {kCmdNewWindow, NewWin, {}},
    {kCmdOpenInNewWindow, OpenInNewWin, {}},
};

// Every item of the Window menu's list (editor/windows.h).
constexpr Entry kWindowItem{0, WindowItem, {}};

const Entry* Find(int id) {
    if (WindowListIndex(id) >= 0) return &kWindowItem;
    auto it = std::find_if(std::begin(kCommands), std::end(kCommands),
                           [id](const Entry& e) { return e.id == id; });
    return it == std::end(kCommands) ? nullptr : it;
}

// The step's name: the Delete key on a list names the command it runs.
const char* StepLabel(Win window, const Entry& e, int code) {
    if (code != pf::kNotifyDelete || !e.label.on_delete) return e.label.text;
    if (!e.label.on_delete_member) return e.label.on_delete;
    std::string entry;
    const int at = pf::lb_selected(window, e.id);
    const bool member = at >= 0 && pf::lb_text(window, e.id, at, entry) >= 0 && IsMemberEntry(entry);
    return member ? e.label.on_delete_member : e.label.on_delete;
}

} // namespace

int OnCommand(Win window, int id, Win, int code) {
    const Entry* e = Find(id);
    if (!e) return 0;
    // A command acts on the header as the boxes show it: a number out of
    // range in the focused box is told of first.
    if (!IsHeaderBox(id)) CheckFocusedHeaderBox(window);
    int result = 0;
    std::exception_ptr failed;
    const char* label = StepLabel(window, *e, code);
    {
        CommandStep step(window, id, code, label); // what the command changes is one undo step
        try {
            result = e->handler(window, id, code);
        } catch (...) {
            failed = std::current_exception(); // what it changed so far stays one step
        }
    }
    if (failed) TellCommandFailed(window, id, label, failed);
    TellRecoveryTrouble(window);
    return result;
}

// Uses the same lookup as OnCommand, so the two agree on which ids are handled.
bool IsCommand(int id) { return Find(id) != nullptr; }
// Counts table rows, that is ids, not distinct handlers.
int CommandCount() { return static_cast<int>(std::size(kCommands)); }
