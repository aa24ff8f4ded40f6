// The modal-dialog runner the editing commands use.
#pragma once

#include "platform/window.h"

// Runs dialog `tmpl` modally over `owner` with a copy of procedure instance
// `proc`, on the caller's `record` (the dialog finds it with DialogRecord
// and leaves its answer there); returns the value it ended with, or -1 when
// it cannot run.
int Dialog(pf::Win owner, int tmpl, pf::Handle proc, void* record = nullptr);

// The record the dialog `dlg` (or the dialog of control `dlg`) was run on;
// nullptr when it was run on none.
template <class T>
T* DialogRecord(pf::Win dlg) {
    return static_cast<T*>(pf::dialog_param(dlg));
}

// Cancel (the dialog's button `cancel` or Escape) and the close box end a
// dialog with 0: true when `msg` and `id` were one of them.
inline bool CancelEndsDialog(pf::Win dlg, pf::Msg msg, int id, int cancel) {
    const bool cancelled = msg == pf::Msg::Close || (msg == pf::Msg::Command && (id == cancel || id == pf::kIdCancel));
    if (cancelled) pf::end_dialog(dlg, 0);
    return cancelled;
}
