// The Edit Units dialog: the selected units' common values, and on OK only
// the fields the designer changed, in every selected unit, as one step.
#pragma once

#include "platform/window.h"

int EDITUNITSDP(pf::Win dlg, pf::Msg msg, int id, int code);
// Enter on the Units list or Edit, Edit Units...: Edit Units on a selection
// of several units, Unit Edit on one.
int OnEditUnits(pf::Win window);
