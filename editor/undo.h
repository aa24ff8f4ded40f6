// Undo and redo in the editor: one step for each user command of the main
// window that changes the scenario, and one for the typing in one header
// box between its gaining and losing the focus. The Edit menu's Undo and
// Redo items follow the history.
#pragma once

#include "platform/window.h"

// Records the document's changes into the editor's history from now on.
void BindHistory();

// What the Edit menu calls the step of command `id` with notification
// `code`; empty for a command that changes nothing of the scenario.
const char* CommandLabel(pf::Win window, int id, int code);

// Wraps one command of the main window (the command table runs each
// handler inside one). Nested commands belong to the outermost.
class CommandStep {
public:
    CommandStep(pf::Win window, int id, int code);
    ~CommandStep();
    CommandStep(const CommandStep&) = delete;
    CommandStep& operator=(const CommandStep&) = delete;

private:
    pf::Win window_;
    bool outer_ = false;
    bool step_ = false;
};

// While one lives, the document's changes are no steps and leave the redo
// list alone (the header shown, a file read).
class QuietChanges {
public:
    QuietChanges();
    ~QuietChanges();
    QuietChanges(const QuietChanges&) = delete;
    QuietChanges& operator=(const QuietChanges&) = delete;
};

// An empty history (Open, New). `clean`: the document is as opened or new;
// otherwise it is changed until saved (a restored recovery file).
void ResetHistory(bool clean);
// The document was saved as it is now.
void MarkSaved();
// Whether the document differs from what was last opened, saved or new.
bool DocumentModified();
// fn(modified) runs whenever the document becomes changed or unchanged.
void OnModifiedChange(void (*fn)(bool modified));
// Ends the typing step of a header box, if one is pending.
void CloseTyping();

int OnUndo(pf::Win window); // Edit, Undo
int OnRedo(pf::Win window); // Edit, Redo
// Undo and Redo greyed or not, and named after the step they would take.
void UpdateEditMenu(pf::Win window);
