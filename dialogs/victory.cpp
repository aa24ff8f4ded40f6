// The Victory Conditions dialog: fifteen numbers of the scenario record,
// shown and read as unsigned 16-bit decimals so that OK on an unchanged box
// stores the value it was filled from, negative ones included.
#include "dialogs/victory.h"

#include "dialogs/dialog_end.h"
#include "editor/state.h"
#include "scenario/lines.h"

#include <cstdint>

namespace {

using namespace ids::victory;

struct VictoryBox {
    int id;
    std::int16_t SCNFILE::*field;
};

// The record holds the thresholds as defeats, minor victory, major victory.
constexpr VictoryBox kBoxes[] = {
    {kMajorDefeat, &SCNFILE::major_defeat}, {kMinorDefeat, &SCNFILE::minor_defeat},
    {kMajorVictory, &SCNFILE::major_victory}, {kMinorVictory, &SCNFILE::minor_victory},
    {kInfPts, &SCNFILE::inf_pts},           {kCavPts, &SCNFILE::cav_pts},
    {kArtPts, &SCNFILE::art_pts},           {kInfQ, &SCNFILE::inf_q},
    {kCavQ, &SCNFILE::cav_q},               {kArtQ, &SCNFILE::art_q},
    {kQ1a, &SCNFILE::q1a},                  {kQ1b, &SCNFILE::q1b},
    {kQ1c, &SCNFILE::q1c},                  {kQ2a, &SCNFILE::q2a},
    {kQ2b, &SCNFILE::q2b},
};

int OnVictoryInit(pf::Win dlg) {
    for (const VictoryBox& b : kBoxes)
        pf::set_item_int(dlg, b.id, static_cast<std::uint16_t>(scn_file.*b.field), false);
    return 1;
}

int OnVictoryOk(pf::Win dlg) {
    SCNFILE s = scn_file;
    for (const VictoryBox& b : kBoxes)
        s.*b.field = static_cast<std::int16_t>(pf::get_item_uint(dlg, b.id));
    if (!scn::SameRecord(s, scn_file)) scn::DocSetRecord(editor.doc, s, scn::Field::Victory);
    return EndEditDialog(dlg);
}

} // namespace

int VICTORYDP(pf::Win dlg, pf::Msg msg, int id, int code) {
    (void)code;
    return EditDialogProc(dlg, msg, id, OnVictoryInit, OnVictoryOk);
}
