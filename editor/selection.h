// The session's selection in its Units and Reserves lists: the entries the
// commands on several entries act on, the units the map shows selected, and
// what undo gives back. The main window's lists hold it; everything that
// selects more than one entry goes through here, so the lists, the map and
// the history agree.
#pragma once

#include "scenario/document.h"
#include "scenario/history.h"

#include <functional>
#include <vector>

struct Session;

// The selected entries of list `l`, ascending.
std::vector<int> SelectedEntries(const Session& s, scn::List l);
// The focus entry of list `l` (the one entry the Parts' commands act on);
// -1 for none.
int FocusEntry(const Session& s, scn::List l);
int SelectedCount(const Session& s, scn::List l);
// Entries `indexes` of list `l` become its selection (any order; those
// outside the list are left out), the focus on `focus` (-1: the first of
// them), shown in the list; then the listeners are told. Reserves keep
// their rule: see SelectionPicked.
void SelectEntries(Session& s, scn::List l, std::vector<int> indexes, int focus = -1);
// The Units shorthands: what the map selects and shows.
std::vector<int> SelectedUnits(const Session& s);
void SelectUnits(Session& s, std::vector<int> indexes, int focus = -1);

// fn(s, list) runs after every change of a list's selection that the user
// made in the list or that SelectEntries made. Returns a token for
// RemoveSelectionListener.
int OnSelectionChanged(Session& s, std::function<void(Session&, scn::List)> fn);
void RemoveSelectionListener(Session& s, int token);

// The user picked in list `l` (its selection-change notification): a
// Reserves selection of several entries is made whole groups (each selected
// header with all its members), or members of the focus entry's group
// alone; then the listeners are told.
void SelectionPicked(Session& s, scn::List l);

// The selection as the history keeps it, and given back by undo and redo.
scn::Selection CurrentSelection(const Session& s);
void RestoreSelection(Session& s, const scn::Selection& sel);
// No entry selected in either list, and nobody told: a command that changes
// many entries clears first, so that the lists do not shift a large
// selection at each change.
void DropSelection(Session& s);
void DropSelection(Session& s, scn::List l);
