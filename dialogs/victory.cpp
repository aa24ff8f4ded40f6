// The Victory Conditions dialog: fifteen numbers of the scenario record,
// shown as unsigned 16-bit decimals; OK on an unchanged box stores the
// value it was filled from, negative ones included, and a typed minus sign
// reads as one.
#include "dialogs/victory.h"

#include "dialogs/dialog_end.h"
#include "editor/number_box.h"
#include "editor/state.h"
#include "scenario/lines.h"

#include <cstdint>
#include <iterator>

namespace {

using namespace ids::victory;

struct VictoryBox {
    int id;
    std::int16_t SCNFILE::*field;
    const char* name;
};

// The record holds the thresholds as defeats, minor victory, major victory.
constexpr VictoryBox kBoxes[] = {
    {kMajorDefeat, &SCNFILE::major_defeat, "Major Defeat"},
    {kMinorDefeat, &SCNFILE::minor_defeat, "Minor Defeat"},
    {kMajorVictory, &SCNFILE::major_victory, "Major Victory"},
    {kMinorVictory, &SCNFILE::minor_victory, "Minor Victory"},
    {kInfPts, &SCNFILE::inf_pts, "Inf"},
    {kCavPts, &SCNFILE::cav_pts, "Cav"},
    {kArtPts, &SCNFILE::art_pts, "Art"},
    {kInfQ, &SCNFILE::inf_q, "Inf ?"},
    {kCavQ, &SCNFILE::cav_q, "Cav ?"},
    {kArtQ, &SCNFILE::art_q, "Art ?"},
    {kQ1a, &SCNFILE::q1a, "? 1a"},
    {kQ1b, &SCNFILE::q1b, "? 1b"},
    {kQ1c, &SCNFILE::q1c, "? 1c"},
    {kQ2a, &SCNFILE::q2a, "? 2a"},
    {kQ2b, &SCNFILE::q2b, "? 2b"},
};

int OnVictoryInit(pf::Win dlg) {
    Session& ses = SessionOf(dlg);
    for (const VictoryBox& b : kBoxes)
        pf::set_item_int(dlg, b.id, static_cast<std::uint16_t>(ses.scn_file.*b.field), false);
    return 1;
}

int OnVictoryOk(pf::Win dlg) {
    Session& ses = SessionOf(dlg);
    NumberBox numbers[std::size(kBoxes)];
    for (std::size_t i = 0; i < std::size(kBoxes); ++i) numbers[i] = {kBoxes[i].id, kBoxes[i].name};
    if (!NumberBoxesInRange(dlg, numbers)) return 1;
    SCNFILE s = ses.scn_file;
    for (const VictoryBox& b : kBoxes) s.*b.field = ReadNumberBox(dlg, b.id);
    if (!scn::SameRecord(s, ses.scn_file)) scn::DocSetRecord(ses.doc, s, scn::Field::Victory);
    return EndEditDialog(dlg);
}

} // namespace

int VICTORYDP(pf::Win dlg, pf::Msg msg, int id, int code) {
    (void)code;
    return EditDialogProc(dlg, msg, id, OnVictoryInit, OnVictoryOk);
}
