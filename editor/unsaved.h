// The question before unsaved changes would be dropped.
#pragma once

#include "platform/window.h"

// Before New, Open, Exit or closing the main window: when the document has
// unsaved changes, asks "Save changes to NAME?" (NAME as the caption shows
// it) with Yes, No and Cancel. Yes saves (Save As for a new scenario). 1 to
// go on (nothing to ask, saved, or No); 0 to leave everything as it was
// (Cancel, or a save that failed or was cancelled).
int AskSaveChanges(pf::Win window);

// The same question alone, nothing saved: its answer, or Nothing when the
// document has no unsaved changes.
enum class Unsaved { Nothing, Save, Drop, Cancel };
Unsaved AskUnsaved(pf::Win window);
