// Victory Conditions dialog.
#pragma once

#include "platform/window.h"

int VICTORYDP(pf::Win dlg, pf::Msg msg, int id, int code);
