// Objectives dialog.
#pragma once

#include "platform/window.h"

int OBJDP(pf::Win dlg, pf::Msg msg, int id, int code);
