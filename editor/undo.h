// Undo and redo in the editor: one step for each user command of the main
// window that changes the scenario, and one for the typing in one header
// box between its gaining and losing the focus. The Edit menu's Undo and
// Redo items follow the history.
#pragma once

#include "platform/window.h"

struct Session;

// Records the session's document changes into its history from now on.
void BindHistory(Session& s);
// The focus left `old_focus`: a header box's typing step ends there.
void TypingFocusLeft(pf::Win old_focus);

// Wraps one command of the main window (the command table runs each
// handler inside one). Nested commands belong to the outermost.
class CommandStep {
public:
    // `label` names the step in the Edit menu ("" for none).
    CommandStep(pf::Win window, int id, int code, const char* label);
    ~CommandStep();
    CommandStep(const CommandStep&) = delete;
    CommandStep& operator=(const CommandStep&) = delete;

private:
    pf::Win window_;
    Session& s_;
    bool outer_ = false;
    bool step_ = false;
};

// The step the running command records is named `label` in the Edit menu
// (a command on several entries: "Del Units"); nothing while none records.
void NameStep(Session& s, const char* label);

// While one lives, the document's changes are no steps and leave the redo
// list alone (the header shown, a file read).
class QuietChanges {
public:
    explicit QuietChanges(Session& s);
    ~QuietChanges();
    QuietChanges(const QuietChanges&) = delete;
    QuietChanges& operator=(const QuietChanges&) = delete;

private:
    Session& s_;
};

// An empty history (Open, New). `clean`: the document is as opened or new;
// otherwise it is changed until saved (a restored recovery file).
void ResetHistory(Session& s, bool clean);
// The document was saved as it is now.
void MarkSaved(Session& s);
// Whether the document differs from what was last opened, saved or new.
bool DocumentModified(const Session& s);
// fn(s, modified) runs whenever the document becomes changed or unchanged.
void OnModifiedChange(Session& s, void (*fn)(Session& s, bool modified));
// Ends the typing step of a header box, if one is pending.
void CloseTyping(Session& s);

int OnUndo(pf::Win window); // Edit, Undo
int OnRedo(pf::Win window); // Edit, Redo
// Undo and Redo greyed or not, and named after the step they would take.
void UpdateEditMenu(pf::Win window);
