// The find box: a small modeless dialog over the main window that selects
// the next entry holding a text in the list that last had the focus.
#pragma once

#include "platform/window.h"

int FINDDP(pf::Win dlg, pf::Msg msg, int id, int code);
// Edit, Find...: opens the box over `window`, or brings the open one forward.
int OnFind(pf::Win window);
