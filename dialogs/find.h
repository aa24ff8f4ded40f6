// The find box: a small modeless dialog over the main window that selects
// the next entry holding a text in the list that last had the focus.
#pragma once

#include "platform/window.h"

int FINDDP(pf::Win dlg, pf::Msg msg, int id, int code);
// Edit, Find...: opens the box over `window`, or brings the open one forward.
int OnFind(pf::Win window);
// F3 and Shift+F3 in `window` or a window it owns: the next or the previous
// entry holding the find box's text; the box opens when it holds none.
// 0 for any other key.
int OnFindAgainKey(pf::Win window, int key);
