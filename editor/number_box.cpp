/*
 * Reads the numbers typed into dialog boxes for 16-bit fields and refuses those that do not fit.
 * The range check has to come before the read, which narrows without complaint.
 */
#include "editor/number_box.h"

#include "platform/backend.h"

#include <string>

std::int16_t ReadNumberBox(pf::Win dlg, int id) {
    // Numbers above 32767 wrap: 40000 is held as -25536, 65535 as -1.
    return static_cast<std::int16_t>(pf::get_item_int(dlg, id));
}

bool NumberBoxOutOfRange(pf::Win dlg, int id) {
    return pf::number_out_of_range(pf::get_item_text(dlg, id));
}

void TellNumberRange(pf::Win owner, const char *name) {
    pf::message_box(owner,
                    std::string("\"") + name + "\" must be a number from " +
                        std::to_string(kBoxMin) + " to " + std::to_string(kBoxMax) + ".",
                    "Quillmoor", pf::Icon::Information, pf::Buttons::Ok);
}

bool NumberBoxesInRange(pf::Win dlg, std::span<const NumberBox> boxes) {
    for (const NumberBox &b : boxes) {
        if (!NumberBoxOutOfRange(dlg, b.id))
            continue;
        TellNumberRange(dlg, b.name);
        pf::select_item_text(dlg, b.id);
        return false;
    }
    return true;
}
