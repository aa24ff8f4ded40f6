// View, Changes since Saved: a modeless window listing the scenario against
// its file as last read or saved, one row per header field, unit, reserve
// group and objective that differs (as `qmscn diff` prints them), kept up
// to date from the document's changes. Clicking a row selects its unit,
// group or objective in the lists and on the map.
#pragma once

#include "platform/window.h"

#include <cstddef>
#include <string>

struct Session;

// Opens the window, or gives it the focus when it is open. 1.
int OnChangesSinceSaved(pf::Win main);
int CHANGESDP(pf::Win dlg, pf::Msg msg, int id, int code);
// The scenario was saved as it is now: it is the saved state from now on.
void ChangesSaved(Session& s);
// Keeps the open window's place in the settings record.
void ChangesRememberPlace(Session& s);
pf::Win ChangesWindowOpen(Session& s);
// Captions the open window with its count again (OwnedCaption).
void ShowChangesCaption(Session& s);
// Memory the saved state takes while the window is open (0 when closed).
std::size_t ChangesSavedBytes(Session& s);
// "Changes since saved: 3 changes"
std::string ChangesCaption(int rows);
