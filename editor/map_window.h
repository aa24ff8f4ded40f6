// The map window: a modeless, resizable window that shows the scenario's
// hexes with its units, reserve arrivals and objectives, selects what the
// main window's lists select (and the other way), and moves what it shows
// through the document's change path.
#pragma once

#include "platform/window.h"
#include "scenario/document.h"

struct Session;

// View, Map: opens the map over `main`, or brings the open one to the front.
int OnMapCommand(pf::Win main);
// View, Odd columns lower: which columns sit half a hex lower.
int OnOddColumns(pf::Win main);
// The open map window; 0 when there is none.
pf::Win MapWindow(Session& s);
// Captions the open map window "Map" (OwnedCaption).
void ShowMapCaption(Session& s);
// Closes the map window, keeping its place for the settings.
void MapClose(Session& s);
// Keeps the open window's place in the settings record.
void MapRememberPlace(Session& s);
// Drops the map without touching any window (the window model was reset).
void MapForget(Session& s);

// The user selected entry `index` of the Units or Reserves list.
void MapListPicked(Session& s, scn::List list, int index);
// The objective in slot `slot` was picked elsewhere: the map selects it.
void MapObjectivePicked(Session& s, int slot);
// The order-of-battle file was listed anew: the map takes its names again.
void MapOobChanged(Session& s);
// Edit, Paste while the map window has the focus: the clipboard's units
// where the map puts them (see MapController::paste). False when there is
// no map window.
bool MapPaste(Session& s);

int MAPDP(pf::Win dlg, pf::Msg msg, int id, int code);
