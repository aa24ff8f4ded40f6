// Steps of recorded changes, replayed backwards by undo and forwards by redo.
#include "scenario/history.h"

#include "scenario/lines.h"

#include <utility>

namespace scn {
namespace {

// UndoLabel and RedoLabel return references, so the empty label has to outlive the call.
const std::string kNone;

std::size_t record_bytes(const SCNFILE& s) { return sizeof(SCNFILE) + s.title.size(); }

// Sizes, not capacities, are counted, and the step's label and selections are left out, so this is
// an estimate to hold against max_bytes.
std::size_t edit_bytes(const Edit& e) {
    std::size_t n = sizeof(Edit) + e.text.size() + e.old_text.size();
    if (e.before) n += record_bytes(*e.before);
    if (e.after) n += record_bytes(*e.after);
    return n;
}

// Whether the edit leaves every byte of the file, and of what is kept
// beside it, as it was.
bool is_noop(const Edit& e) {
    // Each edit is judged alone. An insertion and the removal that cancels it both count as
    // changes, and so do two replacements that end at the first text.
    switch (e.kind) {
    case ChangeKind::Replaced:
    case ChangeKind::Beside: return e.text == e.old_text;
    case ChangeKind::Record: return SameRecord(*e.before, *e.after);
    default: return false;
    }
}

// Position and identity must both match, so that a replay never erases or replaces another entry
// that has come to stand at the index.
bool holds(const Document& d, List l, int index, EntryId id) {
    const pf::ListStore& s = Entries(d, l);
    return index >= 0 && index < s.size() && s.tag(index) == id;
}

// Inverse of an edit (undo) or the edit itself (redo); false when the
// document does not hold what the edit expects.
bool replay(Document& d, const Edit& e, bool forward) {
    // An insertion hands the old id back to the document, because the holds() checks of other
    // edits look for that same id.
    switch (e.kind) {
    case ChangeKind::Inserted:
        if (forward) return DocInsert(d, e.list, e.index, e.text, e.id) >= 0;
        return holds(d, e.list, e.index, e.id) && DocErase(d, e.list, e.index);
    case ChangeKind::Removed:
        if (forward) return holds(d, e.list, e.index, e.id) && DocErase(d, e.list, e.index);
        return DocInsert(d, e.list, e.index, e.old_text, e.id) >= 0;
    case ChangeKind::Replaced:
        return holds(d, e.list, e.index, e.id) &&
               DocReplace(d, e.list, e.index, forward ? e.text : e.old_text);
    case ChangeKind::Record: DocSetRecord(d, forward ? *e.after : *e.before, e.field); return true;
    case ChangeKind::Beside: DocSetBeside(d, forward ? e.text : e.old_text); return true;
    default: return true;
    }
}

void drop_oldest(History& h) {
    // Steps go from the oldest end of done and never from undone. With 1000 steps allowed, the
    // 1001st pushes out the first. A step that is larger than max_bytes by itself empties done,
    // itself included.
    while (!h.done.empty() && (h.done.size() + h.undone.size() > h.max_steps || h.bytes > h.max_bytes)) {
        h.bytes -= h.done.front().bytes;
        h.done.pop_front();
    }
}

void clear_undone(History& h) {
    for (const Step& s : h.undone) h.bytes -= s.bytes;
    h.undone.clear();
}

// The step of a change made while none was open.
void record_alone(History& h, const Document& d, const DocChange& c) {
    // Opening a step first makes the nested HistoryRecord take its normal path instead of coming
    // back here.
    HistoryBegin(h, {}, {});
    HistoryRecord(h, d, c);
    HistoryEnd(h, {});
}

} // namespace

void HistoryBegin(History& h, std::string label, Selection before) {
    // A step left open is closed, not lost. Its selection after is unknown here, so the one from
    // before it stands in.
    if (h.open) HistoryEnd(h, h.open->before);
    h.open.emplace();
    h.open->label = std::move(label);
    h.open->before = std::move(before);
}

void HistoryRecord(History& h, const Document& d, const DocChange& c) {
    // Undo and redo change the document through the same path that records. Without this test a
    // replay would be recorded as a new step.
    if (h.replaying) return;
    if (c.kind == ChangeKind::File || c.kind == ChangeKind::Selected) return;
    if (c.kind == ChangeKind::Reset) {
        // A whole list replaced is never a step (Open, New): what was
        // recorded before no longer fits the entries.
        HistoryClear(h, false);
        return;
    }
    if (!h.open) return record_alone(h, d, c);
    std::vector<Edit>& edits = h.open->edits;
    if (c.kind == ChangeKind::Record && !edits.empty() && edits.back().kind == ChangeKind::Record) {
        // Record changes in a row are one: the first old value, the last new.
        Edit& last = edits.back();
        // The document already holds the new record at this point, so a fresh copy replaces
        // `after` while `before` stays. Two different fields in one merged edit widen it to
        // Field::All.
        last.after = std::make_shared<const SCNFILE>(d.scn_file);
        if (last.field != c.field) last.field = Field::All;
        return;
    }
    if (c.kind == ChangeKind::Beside && !edits.empty() && edits.back().kind == ChangeKind::Beside) {
        // old_text stays as it was, so undo goes back to the value before the first of the row.
        edits.back().text.assign(c.text);
        return;
    }
    Edit e;
    e.kind = c.kind;
    e.list = c.list;
    e.index = c.index;
    e.id = c.id;
    e.text.assign(c.text);
    e.old_text = c.old_text;
    e.field = c.field;
    if (c.kind == ChangeKind::Record) {
        // A Record change must carry its old record, as the pointer is read unchecked. The new
        // value is taken from the document.
        e.before = std::make_shared<const SCNFILE>(*c.old_record);
        e.after = std::make_shared<const SCNFILE>(d.scn_file);
    }
    edits.push_back(std::move(e));
}

bool HistoryOpenChanged(const History& h) {
    if (!h.open) return false;
    for (const Edit& e : h.open->edits)
        if (!is_noop(e)) return true;
    return false;
}

bool HistoryEnd(History& h, Selection after) {
    if (!h.open) return false;
    Step s = std::move(*h.open);
    h.open.reset();
    // If nothing is left after this, the function returns before touching undone, the state or the
    // serials, so an empty command does not cost the user the redo list.
    std::erase_if(s.edits, is_noop);
    if (s.edits.empty()) return false;
    s.after = std::move(after);
    for (const Edit& e : s.edits) s.bytes += edit_bytes(e);
    // Serials are not reused. From state 0 the first step gets serial 1; undo returns to 0, and a
    // different step then gets 2, so a document saved in state 1 is not mistaken for the new one.
    s.prev_state = h.state;
    s.serial = h.next_serial++;
    h.state = s.serial;
    clear_undone(h);
    h.bytes += s.bytes;
    h.done.push_back(std::move(s));
    // Runs after the push, so that the new step counts against the limits too.
    drop_oldest(h);
    return true;
}

bool CanUndo(const History& h) { return !h.done.empty() || HistoryOpenChanged(h); }
// Closing a changed open step would clear undone, so redo is refused while there is one. An open
// step without real changes is dropped on closing and does not stand in the way.
bool CanRedo(const History& h) { return !h.undone.empty() && !HistoryOpenChanged(h); }

const std::string& UndoLabel(const History& h) {
    if (HistoryOpenChanged(h)) return h.open->label;
    return h.done.empty() ? kNone : h.done.back().label;
}

const std::string& RedoLabel(const History& h) { return CanRedo(h) ? h.undone.back().label : kNone; }

bool HistoryUndo(History& h, Document& d, Selection* sel) {
    // Closing first makes the unfinished changes the newest step, and so the one taken back now.
    if (h.open) HistoryEnd(h, h.open->before);
    if (h.done.empty()) return false;
    // Replayed where it stands, then moved once: a step is large enough
    // that each extra move and destruction shows in the cost of an undo.
    const Step& s = h.done.back();
    h.replaying = true;
    bool ok = true;
    // Last edit first, as each index holds for the list right after its own edit. If A and then B
    // were inserted at 0, A now stands at 1 and is back at 0 only once B is gone.
    for (auto it = s.edits.rbegin(); ok && it != s.edits.rend(); ++it) ok = replay(d, *it, false);
    h.replaying = false;
    if (!ok) {
        // Edits before the failed one have already been replayed, so the document may match no
        // recorded state. Passing false makes it count as modified. `s` dangles from here on.
        HistoryClear(h, false);
        return false;
    }
    h.state = s.prev_state;
    // Must come before the step is moved out of done, as `s` refers to it there. h.bytes stays the
    // same, since it covers both lists.
    if (sel) *sel = s.before;
    h.undone.push_back(std::move(h.done.back()));
    h.done.pop_back();
    return true;
}

bool HistoryRedo(History& h, Document& d, Selection* sel) {
    if (!CanRedo(h)) return false;
    // CanRedo has passed, so an open step holds no real change here. Closing it drops it and
    // leaves undone alone.
    if (h.open) HistoryEnd(h, h.open->before);
    const Step& s = h.undone.back();
    h.replaying = true;
    bool ok = true;
    for (auto it = s.edits.begin(); ok && it != s.edits.end(); ++it) ok = replay(d, *it, true);
    h.replaying = false;
    if (!ok) {
        HistoryClear(h, false);
        return false;
    }
    h.state = s.serial;
    if (sel) *sel = s.after;
    h.done.push_back(std::move(h.undone.back()));
    h.undone.pop_back();
    return true;
}

void HistoryClear(History& h, bool clean) {
    h.done.clear();
    h.undone.clear();
    h.open.reset();
    h.bytes = 0;
    // A fresh serial, so that no state recorded earlier can equal the present one.
    h.state = h.next_serial++;
    if (clean)
        h.saved = h.state;
    else
        h.saved.reset();
}

void HistoryMarkSaved(History& h) {
    // The open step's changes are part of what was saved, so they must get their serial before the
    // state is noted.
    if (h.open) HistoryEnd(h, h.open->before);
    h.saved = h.state;
}

// Comparing serials lets undo or redo back to the saved state make the document unmodified again.
// Open changes have no serial yet and are asked for separately.
bool HistoryModified(const History& h) { return !h.saved || *h.saved != h.state || HistoryOpenChanged(h); }

} // namespace scn
