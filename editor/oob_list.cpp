// Mode 109 of LoadListBox: lists one side of File_OOB (OobPath) in the Order of
// Battle list. The caller's frame suspends redraw, clears and repaints.
#include "editor/oob_list.h"

#include "editor/state.h"
#include "oob/parser.h"
#include "os/textfile.h"
#include "platform/backend.h"

int LoadOobList(pf::Win window, int side)
{
    pf::TextReader in;
    if (!in.open(OobPath(SessionOf(window)))) {
        if (pf::message_box(window, "Could not open oob file\n" + in.reason(), "Quillmoor", pf::Icon::Information,
                            pf::Buttons::Ok) == pf::kResOk)
            pf::post_command(window, kCmdChangeOob);
        return 0;
    }
    const bool ok = ListOobFrom(in, side, [&](const std::string& entry) {
        pf::lb_append(window, kIdOob, entry);
    });
    in.close();
    if (!ok) {
        // The list keeps what was read before the failure.
        pf::message_box(window, "Could not read oob file", "Quillmoor", pf::Icon::Information,
                        pf::Buttons::Ok);
        return 0;
    }
    return 1;
}
