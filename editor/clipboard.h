// Cut, Copy and Paste of units and reserve groups through the clipboard:
// the lines Save writes, as plain text and under our own type.
#pragma once

#include "platform/window.h"
#include "scenario/entry_sets.h"

#include <optional>
#include <span>
#include <string>

struct Session;

// Edit, Cut / Copy / Paste in main window `window`: they act on the focused
// Units or Reserves list, else, when the focus is in the map window, on the
// selected units; otherwise (an edit box, which edits its own text) they do
// nothing.
int OnCut(pf::Win window);
int OnCopy(pf::Win window);
int OnPaste(pf::Win window);

// Units entries `units` onto the clipboard, as unit lines.
void CopyUnits(Session& s, std::span<const int> units);
// Copy, then Del Units of them, as one step ("Cut").
void CutUnits(Session& s, std::span<const int> units);
// The clipboard's units into the Units list as one step ("Paste Units"),
// selecting what was added. With `hex` the top-left pasted unit lands there
// and the others keep their places relative to it (the map's Paste here);
// without it they keep their own places. What cannot be pasted is told in a
// box owned by `owner`; false when nothing was pasted.
bool PasteUnitsAt(Session& s, pf::Win owner, std::optional<scn::Place> hex);
// The same from `text`, the clipboard's plain text, and `own`, the bytes of
// our own type (empty for none), which is preferred when it is there.
bool PasteUnitText(Session& s, pf::Win owner, const std::string& text, const std::string& own,
                   std::optional<scn::Place> hex);
