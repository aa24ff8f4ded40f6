// The command table of the main window and the handlers that keep the
// scenario header in step with its controls.
#include "app/command.h"

#include "app/frame.h"
#include "dialogs/find.h"
#include "dialogs/reserves.h"
#include "dialogs/unitedit.h"
#include "editor/changes_window.h"
#include "editor/check_window.h"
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
#include "editor/undo.h"
#include "editor/unsaved.h"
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

scn::Field FieldOfBox(int id) {
    if (id == kIdTurns) return scn::Field::Turns;
    return id == kIdHour || id == kIdMinute ? scn::Field::Time : scn::Field::Date;
}

// Sets the record when `s` differs from it.
void SetRecord(const SCNFILE& s, scn::Field f) {
    if (!scn::SameRecord(s, scn_file)) scn::DocSetRecord(editor.doc, s, f);
}

// A header number box: its number into the record at every change; while
// the text holds a number out of range the record keeps its value (told of
// when the box is left, BindHeaderBoxes).
int OnNumberBox(Win window, int id, int) {
    if (NumberBoxOutOfRange(window, id))
        return 0;
    SCNFILE s = scn_file;
    HeaderNumberField(s, id) = ReadNumberBox(window, id);
    SetRecord(s, FieldOfBox(id));
    return 0;
}

int OnTitleBox(Win window, int, int) {
    SCNFILE s = scn_file;
    s.title = pf::get_item_text(window, kIdTitle, kTitleMax + 1);
    SetRecord(s, scn::Field::Title);
    return 0;
}

int OnFirstTurn(Win, int id, int) {
    SCNFILE s = scn_file;
    s.first_side = static_cast<std::int16_t>((id - kIdUnionMove) / 3);
    s.first_phase = static_cast<std::int16_t>((id - kIdUnionMove) % 3);
    SetRecord(s, scn::Field::FirstTurn);
    return 0;
}

int OnExit(Win window, int, int) {
    if (AskSaveChanges(window)) pf::destroy_window(window);
    return 0;
}

int OnHelp(Win, int, int) {
    pf::help(EditorModel(), "QMEDT.HLP", 3, 0); // contents
    return 0;
}

int OnAbout(Win window, int, int) {
    const int result = Dialog(window, kTmplAbout, dpAbout);
    if (!frame.ending) CheckRecovery(window); // once, after the About box of the start
    return result;
}

int OnNew(Win window, int, int) {
    if (!AskSaveChanges(window)) return 0;
    NewScn(window);
    return LoadMainData(window);
}

int OnOpen(Win window, int, int) { return AskSaveChanges(window) ? OnOpenFile(window, nullptr) : 0; }
int Undo(Win window, int, int) { return OnUndo(window); }
int Redo(Win window, int, int) { return OnRedo(window); }
int OnSave(Win window, int, int) { return OnSaveFile(window, 0); }
int OnSaveAs(Win window, int, int) { return OnSaveFile(window, 1); }
int OnVictory(Win window, int, int) { return Dialog(window, kTmplVictory, dpVictory); }
int OnObjectives(Win window, int, int) { return Dialog(window, kTmplObj, dpObj); }
int OnCheck(Win window, int, int) { return OnCheckScenario(window); }
int OnChanges(Win window, int, int) { return OnChangesSinceSaved(window); }

// Handlers of the lists and buttons, each owned by its subsystem. The map
// follows what the user selects in the Units and Reserves lists.
int Units(Win w, int, int code) {
    if (code == pf::kNotifySelChange) MapListPicked(scn::List::Units, pf::lb_selected(w, kIdUnits));
    return OnUnitsList(w, code);
}
int Reserves(Win w, int, int code) {
    if (code == pf::kNotifySelChange) MapListPicked(scn::List::Reserves, pf::lb_selected(w, kIdReserves));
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

struct Entry {
    int id;
    Handler handler;
};

constexpr Entry kCommands[] = {
    {kIdTitle, OnTitleBox},         {kIdMonth, OnNumberBox},        {kIdDay, OnNumberBox},
    {kIdYear, OnNumberBox},         {kIdHour, OnNumberBox},         {kIdMinute, OnNumberBox},
    {kIdUnits, Units},              {kIdReserves, Reserves},        {kIdOob, Oob},
    {kIdUnion, Side},               {kIdRebs, Side},                {kIdUnionMove, OnFirstTurn},
    {kIdUnionDefFire, OnFirstTurn}, {kIdUnionOffFire, OnFirstTurn}, {kIdRebMove, OnFirstTurn},
    {kIdRebDefFire, OnFirstTurn},   {kIdRebOffFire, OnFirstTurn},   {kIdTurns, OnNumberBox},
    {kIdAddUnit, AddUnit},          {kIdDelUnit, DelUnit},          {kIdAddRsv, AddRsv},
    {kIdDelRsv, DelRsv},            {kIdAddRsvUnit, AddRsvUnit},    {kIdDelRsvUnit, DelRsvUnit},
    {kCmdExit, OnExit},             {kCmdHelp, OnHelp},             {kCmdAbout, OnAbout},
    {kCmdNew, OnNew},               {kCmdOpen, OnOpen},             {kCmdSave, OnSave},
    {kCmdSaveAs, OnSaveAs},         {kCmdVictory, OnVictory},       {kCmdObjectives, OnObjectives},
    {kCmdFind, Find},               {kCmdUndo, Undo},               {kCmdRedo, Redo},
    {kCmdChangeOob, ChangeOob},     {kCmdCheck, OnCheck},           {kCmdMap, Map},
    {kCmdOddColumns, OddColumns},   {kCmdChanges, OnChanges},
    {kCmdRecentFirst, Recent},      {kCmdRecentFirst + 1, Recent},  {kCmdRecentFirst + 2, Recent},
    {kCmdRecentFirst + 3, Recent},  {kCmdRecentFirst + 4, Recent},  {kCmdRecentFirst + 5, Recent},
    {kCmdRecentFirst + 6, Recent},  {kCmdRecentLast, Recent},       {kCmdRecentClear, Recent},
};

const Entry* Find(int id) {
    auto it = std::find_if(std::begin(kCommands), std::end(kCommands),
                           [id](const Entry& e) { return e.id == id; });
    return it == std::end(kCommands) ? nullptr : it;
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
    {
        CommandStep step(window, id, code); // what the command changes is one undo step
        try {
            result = e->handler(window, id, code);
        } catch (...) {
            failed = std::current_exception(); // what it changed so far stays one step
        }
    }
    if (failed) TellCommandFailed(window, id, code, failed);
    TellRecoveryTrouble(window);
    return result;
}

bool IsCommand(int id) { return Find(id) != nullptr; }
int CommandCount() { return static_cast<int>(std::size(kCommands)); }
