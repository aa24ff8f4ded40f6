// The scenario header in the main window: a new scenario's defaults, and the
// header shown in the main window's boxes.
#pragma once

#include "platform/window.h"
#include "scenario/scnfile.h"

#include <cstdint>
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

// The header number boxes (month, day, year, hour, minute, turns) store
// their number at every change of their text. While the text holds a number
// out of range the record keeps the value it had; when the box is left, or
// before a command, the user is told and the box shows that value again.
bool IsHeaderNumberBox(int id);
// The field of `s` that header number box `id` shows.
std::int16_t& HeaderNumberField(SCNFILE& s, int id);
// Tells of header number box `id` of `window` when its text holds a number
// out of range, and shows the stored value in it again; false then.
bool CheckHeaderNumberBox(pf::Win window, int id);
// The same of the box of `window` that has the focus, if it is one.
bool CheckFocusedHeaderBox(pf::Win window);
// The focus left control `id` of `dlg`: a header number box of a main
// window is checked.
void HeaderBoxLeft(pf::Win dlg, int id);
