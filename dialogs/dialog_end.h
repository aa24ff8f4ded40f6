// Shared by the editing dialogs: OK, Cancel and closing all end the dialog
// with 1; the effect of OK lies only in what it wrote before.
#pragma once

#include "platform/window.h"
#include "resources/ids.h"

inline int EndEditDialog(pf::Win dlg) {
    pf::end_dialog(dlg, 1);
    return 1;
}

// The procedure of an editing dialog whose only commands are OK and Cancel:
// init fills the controls, ok stores them and ends the dialog; Cancel and
// closing end it with nothing stored.
inline int EditDialogProc(pf::Win dlg, pf::Msg msg, int id, int (*init)(pf::Win), int (*ok)(pf::Win)) {
    switch (msg) {
    case pf::Msg::InitDialog:
        return init(dlg);
    case pf::Msg::Command:
        if (id == ids::kOk) return ok(dlg);
        if (id == ids::kCancel) return EndEditDialog(dlg);
        return 0;
    case pf::Msg::Close:
        return EndEditDialog(dlg);
    default:
        return 0;
    }
}
