// The scenario header in the main window: a new scenario's defaults, and the
// header shown in the main window's boxes.
#pragma once

#include "platform/window.h"

#include <string>

int NewScn(pf::Win window);
int LoadMainData(pf::Win window);
// The main window's caption: the scenario's name, followed by " *" while it
// has unsaved changes. SetCaption names a scenario just made, read or saved
// (`unsaved` false) or one restored from a recovery file (true).
void SetCaption(pf::Win window, const std::string& name, bool unsaved);
void ShowUnsavedMark(pf::Win window);
