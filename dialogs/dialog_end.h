// Shared by the editing dialogs: OK, Cancel and closing all end the dialog
// with 1; the effect of OK lies only in what it wrote before.
#pragma once

#include "platform/window.h"

inline int EndEditDialog(pf::Win dlg) {
    pf::end_dialog(dlg, 1);
    return 1;
}
