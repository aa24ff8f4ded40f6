/*
 * Runs a modal dialog through a temporary procedure instance, which is freed after the dialog ends
 * and before its result is returned.
 */
#include "editor/dialog.h"

#include "editor/state.h"

int Dialog(pf::Win owner, int tmpl, pf::Handle proc, void* record) {
    pf::Model& m = ModelOf(SessionOf(owner));
    pf::DlgProc p = pf::proc_of(m, proc);
    pf::Handle inst = p ? pf::make_proc_instance(m, p) : 0;
    if (!inst) return -1;
    int result = pf::dialog_box(m, tmpl, owner, pf::proc_of(m, inst), record);
    pf::free_proc_instance(m, inst);
    return result;
}
