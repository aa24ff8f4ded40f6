// The undo history of a document: each step holds the changes one command
// made, with the old texts and values, so that undo replays their inverse
// and redo replays them again through the document's change path. Entries
// come back with their own identities. The history also knows whether the
// document differs from the point where it was last opened, saved or
// started new. No window: the selection it keeps is what the caller hands it.
#pragma once

#include "scenario/document.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace scn {

// The selected entry of the Units and Reserves lists (-1: none).
struct Selection {
    int units = -1;
    int reserves = -1;
    // Every selected entry of each list, ascending, when more than one is
    // selected (`units` and `reserves` then name the focused one); empty
    // otherwise.
    std::vector<int> units_set = {};
    std::vector<int> reserves_set = {};
    bool operator==(const Selection&) const = default;
};

// One change as it was made: enough to take it back and make it again.
struct Edit {
    ChangeKind kind = ChangeKind::Inserted; // Inserted, Removed, Replaced or Record
    List list = List::Units;
    int index = -1;
    EntryId id = 0;
    std::string text;     // the entry's text after (Inserted, Replaced)
    std::string old_text; // and before (Removed, Replaced)
    Field field = Field::All;
    std::shared_ptr<const SCNFILE> before, after; // Record
};

struct Step {
    std::string label; // what the command was, as the Edit menu names it
    std::vector<Edit> edits;
    Selection before, after;
    std::uint64_t serial = 0;     // the document's state after the step
    std::uint64_t prev_state = 0; // and before it
    std::size_t bytes = 0;        // texts and records the step holds
};

struct History {
    std::deque<Step> done;    // oldest first; the last is undone next
    std::vector<Step> undone; // the last is redone next
    std::optional<Step> open; // the step being recorded
    std::uint64_t state = 0;  // serial of the state the document is in
    std::optional<std::uint64_t> saved = 0; // state last opened or saved; none: never again
    std::uint64_t next_serial = 1;
    std::size_t bytes = 0;    // held by done and undone
    std::size_t max_steps = 1000;
    std::size_t max_bytes = std::size_t(64) << 20;
    bool replaying = false;   // undo or redo is making its changes
};

// Starts recording a step (closing any open one first).
void HistoryBegin(History& h, std::string label, Selection before);
// Records one change of the document into the open step. Changes of the
// file state and selections are no steps; a change while no step is open
// becomes a step of its own.
void HistoryRecord(History& h, const Document& d, const DocChange& c);
// Closes the open step. A step whose changes leave every byte as it was is
// dropped. True when a step was added (the redo list is then cleared).
bool HistoryEnd(History& h, Selection after);
// Whether the open step holds a change of any byte.
bool HistoryOpenChanged(const History& h);

bool CanUndo(const History& h);
bool CanRedo(const History& h);
// Label of the step undo or redo would take; empty when none.
const std::string& UndoLabel(const History& h);
const std::string& RedoLabel(const History& h);

// Takes back the last step (closing an open one first) through the change
// path; `sel` receives the selection of before it. False when there was
// nothing to undo, or when the document no longer matched the step (the
// history is then cleared rather than replayed over other entries).
bool HistoryUndo(History& h, Document& d, Selection* sel);
bool HistoryRedo(History& h, Document& d, Selection* sel);

// An empty history; `clean`: the document is as opened, saved or new,
// else it differs from every saved point (a restored recovery).
void HistoryClear(History& h, bool clean);
// The document is saved as it is now.
void HistoryMarkSaved(History& h);
// Whether the document differs from its last opened, saved or new state.
bool HistoryModified(const History& h);

} // namespace scn
