// The editor's undo history: commands of the main window become steps, the
// typing in a header box one step per focus, and Undo and Redo replay them.
#include "editor/undo.h"

#include "editor/mainview.h"
#include "editor/state.h"
#include "scenario/history.h"

#include <vector>

namespace {

int g_depth = 0;      // commands running, nested ones included
int g_quiet = 0;      // QuietChanges alive
int g_typing_box = 0; // header box whose typing step is open; 0 for none
pf::Win g_typing_window = 0;
int g_token = 0;
std::vector<void (*)(bool)> g_listeners;
bool g_modified_told = false;

scn::History& history() { return editor.history; }

bool IsHeaderBox(int id) { return (id >= kIdTitle && id <= kIdMinute) || id == kIdTurns; }

// What the Edit menu calls the step of a command; empty for commands that
// change no entry and no field of the record.
const char* Label(int id) {
    switch (id) {
    case kIdTitle: return "Title";
    case kIdMonth: return "Month";
    case kIdDay: return "Day";
    case kIdYear: return "Year";
    case kIdHour: return "Hour";
    case kIdMinute: return "Minute";
    case kIdTurns: return "Turns";
    case kIdUnits: return "Unit Edit";
    case kIdReserves: return "Reserves";
    case kIdAddUnit:
    case kIdAddRsvUnit:
    case ids::mapwin::kCmdAddUnitHere: return "Add Unit";
    case ids::mapwin::kMove: return "Move";
    case ids::mapwin::kCmdAddObjectiveHere: return "Add Objective";
    case ids::mapwin::kCmdReserveHere: return "Arrival";
    case kIdDelUnit:
    case kIdDelRsvUnit: return "Del Unit";
    case kIdAddRsv: return "Add RSV";
    case kIdDelRsv: return "Del RSV";
    case kCmdVictory: return "Victory";
    case kCmdObjectives: return "Objectives";
    default: return id >= kIdUnionMove && id <= kIdRebOffFire ? "First Turn" : "";
    }
}

// The Delete key on a list runs the Del command of what is selected there.
const char* DeleteLabel(pf::Win window, int id) {
    if (id == kIdUnits) return Label(kIdDelUnit);
    std::string entry;
    const int at = pf::lb_selected(window, kIdReserves);
    if (at >= 0 && pf::lb_text(window, kIdReserves, at, entry) >= 0 && IsMemberEntry(entry))
        return Label(kIdDelRsvUnit);
    return Label(kIdDelRsv);
}

const char* StepLabel(pf::Win window, int id, int code) {
    const bool list = id == kIdUnits || id == kIdReserves;
    return list && code == pf::kNotifyDelete ? DeleteLabel(window, id) : Label(id);
}

scn::Selection Current(pf::Win window) {
    return {pf::lb_selected(window, kIdUnits), pf::lb_selected(window, kIdReserves)};
}

void Record(const scn::Document& d, const scn::DocChange& c) {
    if (!g_quiet) scn::HistoryRecord(history(), d, c);
}

// Tells the listeners when the document became changed or unchanged.
void TellModified() {
    const bool now = DocumentModified();
    if (now == g_modified_told) return;
    g_modified_told = now;
    ShowUnsavedMark(hwndMain);
    for (auto fn : g_listeners) fn(now);
}

// The document after an undo or redo: the header shown again and the
// selection the step had.
void ShowReplayed(pf::Win window, const scn::Selection& sel) {
    LoadMainData(window);
    pf::lb_select(window, kIdUnits, sel.units);
    pf::lb_select(window, kIdReserves, sel.reserves);
}

} // namespace

const char* CommandLabel(pf::Win window, int id, int code) { return StepLabel(window, id, code); }

void BindHistory() {
    scn::DocUnobserve(editor.doc, g_token);
    g_token = scn::DocObserve(editor.doc, Record);
    g_depth = 0;
    g_quiet = 0;
    g_typing_box = 0;
    g_modified_told = false;
    pf::set_focus_listener(EditorModel(), [](pf::Win old_focus, pf::Win) {
        if (g_typing_box && old_focus && old_focus == pf::get_item(g_typing_window, g_typing_box)) CloseTyping();
    });
}

void OnModifiedChange(void (*fn)(bool modified)) {
    if (fn) g_listeners.push_back(fn);
}

CommandStep::CommandStep(pf::Win window, int id, int code) : window_(window) {
    if (g_depth++ > 0 || g_quiet) return;
    outer_ = true;
    if (IsHeaderBox(id)) {
        // The changes of one box belong to one step until the focus leaves it.
        if (code == pf::kNotifyChange && (g_typing_box != id || g_typing_window != window || !history().open)) {
            CloseTyping();
            scn::HistoryBegin(history(), Label(id), Current(window));
            g_typing_box = id;
            g_typing_window = window;
        }
        return;
    }
    if (id == kCmdUndo || id == kCmdRedo) return;
    CloseTyping();
    scn::HistoryBegin(history(), StepLabel(window, id, code), Current(window));
    step_ = true;
}

CommandStep::~CommandStep() {
    --g_depth;
    if (!outer_) return;
    if (step_ && history().open) scn::HistoryEnd(history(), Current(window_));
    UpdateEditMenu(window_);
    TellModified();
}

QuietChanges::QuietChanges() { ++g_quiet; }
QuietChanges::~QuietChanges() { --g_quiet; }

void ResetHistory(bool clean) {
    g_typing_box = 0;
    scn::HistoryClear(history(), clean);
    UpdateEditMenu(hwndMain);
    TellModified();
}

void MarkSaved() {
    CloseTyping();
    scn::HistoryMarkSaved(history());
    UpdateEditMenu(hwndMain);
    TellModified();
}

bool DocumentModified() { return scn::HistoryModified(history()); }

void CloseTyping() {
    if (g_typing_box && history().open) scn::HistoryEnd(history(), Current(g_typing_window));
    g_typing_box = 0;
}

int OnUndo(pf::Win window) {
    CloseTyping();
    scn::Selection sel;
    const bool done = scn::HistoryUndo(history(), editor.doc, &sel);
    if (done) ShowReplayed(window, sel);
    UpdateEditMenu(window);
    TellModified();
    return done ? 1 : 0;
}

int OnRedo(pf::Win window) {
    CloseTyping();
    scn::Selection sel;
    const bool done = scn::HistoryRedo(history(), editor.doc, &sel);
    if (done) ShowReplayed(window, sel);
    UpdateEditMenu(window);
    TellModified();
    return done ? 1 : 0;
}

void UpdateEditMenu(pf::Win window) {
    // A label that fits the menu names the step: "Undo Del Unit".
    auto item = [](const char* verb, const std::string& label) {
        std::string text = verb;
        if (!label.empty() && label.size() <= 20) text += " " + label;
        return text;
    };
    const scn::History& h = history();
    pf::set_menu_item(window, kCmdUndo, item("&Undo", scn::UndoLabel(h)), scn::CanUndo(h));
    pf::set_menu_item(window, kCmdRedo, item("&Redo", scn::RedoLabel(h)), scn::CanRedo(h));
}
