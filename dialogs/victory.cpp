// The Victory Conditions dialog: fifteen numbers of the scenario record,
// shown and read as unsigned 16-bit decimals so that OK on an unchanged box
// stores the value it was filled from, negative ones included.
#include "dialogs/victory.h"

#include "dialogs/dialog_end.h"
#include "scenario/scnfile.h"

#include <cstdint>

namespace {

enum : int { kOk = 5102, kCancel = 5103 };

struct VictoryBox {
    int id;
    std::int16_t SCNFILE::*field;
};

// The record holds the thresholds as defeats, minor victory, major victory.
constexpr VictoryBox kBoxes[] = {
    {3101, &SCNFILE::major_defeat}, {3102, &SCNFILE::minor_defeat},
    {3103, &SCNFILE::major_victory}, {3104, &SCNFILE::minor_victory},
    {3105, &SCNFILE::inf_pts},      {3106, &SCNFILE::cav_pts},
    {3107, &SCNFILE::art_pts},      {3108, &SCNFILE::inf_q},
    {3109, &SCNFILE::cav_q},        {3110, &SCNFILE::art_q},
    {3111, &SCNFILE::q1a},          {3112, &SCNFILE::q1b},
    {3113, &SCNFILE::q1c},          {3114, &SCNFILE::q2a},
    {3115, &SCNFILE::q2b},
};

int OnVictoryInit(pf::Win dlg) {
    for (const VictoryBox& b : kBoxes)
        pf::set_item_int(dlg, b.id, static_cast<std::uint16_t>(scn_file.*b.field), false);
    return 1;
}

int OnVictoryOk(pf::Win dlg) {
    for (const VictoryBox& b : kBoxes)
        scn_file.*b.field = static_cast<std::int16_t>(pf::get_item_uint(dlg, b.id));
    return EndEditDialog(dlg);
}

} // namespace

int VICTORYDP(pf::Win dlg, pf::Msg msg, int id, int code) {
    (void)code;
    switch (msg) {
    case pf::Msg::InitDialog:
        return OnVictoryInit(dlg);
    case pf::Msg::Command:
        if (id == kOk) return OnVictoryOk(dlg);
        if (id == kCancel) return EndEditDialog(dlg);
        return 0;
    case pf::Msg::Close:
        return EndEditDialog(dlg);
    default:
        return 0;
    }
}
