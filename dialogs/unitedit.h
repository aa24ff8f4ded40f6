// Unit Edit dialog and the Units list commands.
#pragma once

#include "platform/window.h"

int UNITEDITDP(pf::Win dlg, pf::Msg msg, int id, int code);
int OnUnitsList(pf::Win window, int code); // 107
int OnDelUnit(pf::Win window);             // 121
