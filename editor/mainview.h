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
// A window the main window owns (the map, the checker) opens where it stood
// last (`saved`, moved onto a screen when none shows it any more), else
// beside the main window.
void PlaceOwnedWindow(pf::Win dlg, bool placed, const pf::Place& saved);
// Where the window stands now, into `saved`; false when it is not known.
bool RememberPlace(pf::Win dlg, pf::Place& saved);
