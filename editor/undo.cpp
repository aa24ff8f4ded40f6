// The editor's undo history: commands of the main window become steps, the
// typing in a header box one step per focus, and Undo and Redo replay them.
#include "editor/undo.h"

#include "editor/mainview.h"
#include "editor/selection.h"
#include "editor/state.h"
#include "scenario/history.h"

#include <algorithm>
#include <vector>

namespace {

bool IsHeaderBox(int id) { return (id >= kIdTitle && id <= kIdMinute) || id == kIdTurns; }


// Tells the listeners when the document became changed or unchanged.
void TellModified(Session& s) {
    const bool now = DocumentModified(s);
    if (now == s.undo.modified_told) return;
    s.undo.modified_told = now;
    ShowUnsavedMark(s.hwndMain);
    for (auto fn : s.undo.listeners) fn(s, now);
}

// The document after an undo or redo: the header shown again and the
// selection the step had.
void ShowReplayed(pf::Win window, const scn::Selection& sel) {
    LoadMainData(window);
    RestoreSelection(SessionOf(window), sel);
}

} // namespace

void BindHistory(Session& s) {
    scn::DocUnobserve(s.doc, s.undo.token);
    Session* self = &s;
    s.undo.token = scn::DocObserve(s.doc, [self](const scn::Document& d, const scn::DocChange& c) {
        if (!self->undo.quiet) scn::HistoryRecord(self->history, d, c);
    });
    s.undo.depth = 0;
    s.undo.quiet = 0;
    s.undo.typing_box = 0;
    s.undo.modified_told = false;
}

void TypingFocusLeft(pf::Win old_focus) {
    Session* s = FindSession(old_focus);
    if (s && s->undo.typing_box && old_focus == pf::get_item(s->undo.typing_window, s->undo.typing_box))
        CloseTyping(*s);
}

void OnModifiedChange(Session& s, void (*fn)(Session& s, bool modified)) {
    if (fn && std::find(s.undo.listeners.begin(), s.undo.listeners.end(), fn) == s.undo.listeners.end())
        s.undo.listeners.push_back(fn);
}

CommandStep::CommandStep(pf::Win window, int id, int code, const char* label)
    : window_(window), s_(SessionOf(window)) {
    UndoState& u = s_.undo;
    if (u.depth++ > 0 || u.quiet) return;
    outer_ = true;
    if (IsHeaderBox(id)) {
        // The changes of one box belong to one step until the focus leaves it.
        if (code == pf::kNotifyChange && (u.typing_box != id || u.typing_window != window || !s_.history.open)) {
            CloseTyping(s_);
            scn::HistoryBegin(s_.history, label, CurrentSelection(s_));
            u.typing_box = id;
            u.typing_window = window;
        }
        return;
    }
    if (id == kCmdUndo || id == kCmdRedo) return;
    CloseTyping(s_);
    scn::HistoryBegin(s_.history, label, CurrentSelection(s_));
    step_ = true;
}

CommandStep::~CommandStep() {
    --s_.undo.depth;
    if (!outer_) return;
    if (step_ && s_.history.open) scn::HistoryEnd(s_.history, CurrentSelection(s_));
    UpdateEditMenu(window_);
    TellModified(s_);
}

void NameStep(Session& s, const char* label) {
    if (s.history.open && !s.undo.quiet && !s.undo.typing_box) s.history.open->label = label;
}

QuietChanges::QuietChanges(Session& s) : s_(s) { ++s_.undo.quiet; }
QuietChanges::~QuietChanges() { --s_.undo.quiet; }

void ResetHistory(Session& s, bool clean) {
    s.undo.typing_box = 0;
    scn::HistoryClear(s.history, clean);
    UpdateEditMenu(s.hwndMain);
    TellModified(s);
}

void MarkSaved(Session& s) {
    CloseTyping(s);
    scn::HistoryMarkSaved(s.history);
    UpdateEditMenu(s.hwndMain);
    TellModified(s);
}

bool DocumentModified(const Session& s) { return scn::HistoryModified(s.history); }

void CloseTyping(Session& s) {
    if (s.undo.typing_box && s.history.open) scn::HistoryEnd(s.history, CurrentSelection(s));
    s.undo.typing_box = 0;
}

namespace {

int Replay(pf::Win window, bool undo) {
    Session& s = SessionOf(window);
    CloseTyping(s);
    scn::Selection sel;
    // The step's changes do not shift a large selection one by one: the
    // step's own selection is shown afterwards.
    if (undo ? scn::CanUndo(s.history) : scn::CanRedo(s.history)) DropSelection(s);
    const bool done = undo ? scn::HistoryUndo(s.history, s.doc, &sel) : scn::HistoryRedo(s.history, s.doc, &sel);
    if (done) ShowReplayed(window, sel);
    UpdateEditMenu(window);
    TellModified(s);
    return done ? 1 : 0;
}

} // namespace

int OnUndo(pf::Win window) { return Replay(window, true); }
int OnRedo(pf::Win window) { return Replay(window, false); }

void UpdateEditMenu(pf::Win window) {
    // A label that fits the menu names the step: "Undo Del Unit".
    auto item = [](const char* verb, const std::string& label) {
        std::string text = verb;
        if (!label.empty() && label.size() <= 20) text += " " + label;
        return text;
    };
    const Session* s = FindSession(window); // none once the command closed the window
    if (!s) return;
    const scn::History& h = s->history;
    pf::set_menu_item(window, kCmdUndo, item("&Undo", scn::UndoLabel(h)), scn::CanUndo(h));
    pf::set_menu_item(window, kCmdRedo, item("&Redo", scn::RedoLabel(h)), scn::CanRedo(h));
}
