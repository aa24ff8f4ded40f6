// The scenario header in the main window: a new scenario's defaults, and the
// header shown in the main window's boxes.
#pragma once

#include "platform/window.h"

int NewScn(pf::Win window);
int LoadMainData(pf::Win window);
