/*
 * Runs a modal dialog through a procedure instance made for that run and freed after it.
 */
#include "editor/dialog.h"

int Dialog(pf::Win owner, int tmpl, pf::Handle proc) {
    pf::DlgProc p = pf::proc_of(proc);
    pf::Handle inst = p ? pf::make_proc_instance(p) : 0;
    if (!inst) return -1;
    int result = pf::dialog_box(tmpl, owner, pf::proc_of(inst));
    pf::free_proc_instance(inst);
    return result;
}
