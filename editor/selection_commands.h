// The list commands on a selection of several entries.
#pragma once

#include "scenario/document.h"

struct Session;

// Del Units: every selected entry of list `l` (a reserve header with its
// members) as one step; afterwards nothing is selected. False, with nothing
// done, when one entry or none is selected.
bool DelSelection(Session& s, scn::List l);
// Whether the Reserves selection of several entries is members alone.
bool SelectedMembersOnly(const Session& s);
