// The scenario record, its defaults and the header controls.
#include "scenario/scnfile.h"

#include "app/files.h"

#include <cstdint>

SCNFILE scn_file;

int NewScn(pf::Win window) {
    ScnFileOpen = 0;
    szScnFile.clear();
    SCNFILE& s = scn_file;
    s.title = "Quillmoor";
    s.year = 1863;
    s.month = 7;
    s.day = 1;
    s.hour = 8;
    s.minute = 0;
    s.hdr_extra = 1;
    s.turns = 8;
    s.first_side = 0;
    s.first_phase = 0;
    s.inf_pts = 10;
    s.cav_pts = 20;
    s.art_pts = 30;
    s.inf_q = 10;
    s.cav_q = 20;
    s.art_q = 30;
    s.major_defeat = 200;
    s.minor_defeat = 300;
    s.minor_victory = 400;
    s.major_victory = 500;
    s.q1a = s.q1b = s.q1c = 0;
    s.q2a = s.q2b = 0;
    for (std::int16_t& v : s.hdr_tail)
        v = 0;
    s.num_obj = 0; // the slots themselves stay as they are
    pf::lb_clear(window, kIdUnits);
    pf::lb_clear(window, kIdReserves);
    pf::set_window_text(window, "NONAME.SCN");
    return 1;
}

namespace {

void show_unsigned(pf::Win window, int id, std::int16_t v) {
    pf::set_item_int(window, id, static_cast<std::uint16_t>(v), false);
}

// The First Turn button of side and phase; 0 when the phase has none.
int first_turn_button(std::int16_t side, std::int16_t phase) {
    if (phase < 0 || phase > 2)
        return 0;
    return (side == 0 ? kIdUnionMove : kIdUnionMove + 3) + phase;
}

} // namespace

int LoadMainData(pf::Win window) {
    const SCNFILE& s = scn_file;
    pf::set_item_text(window, kIdTitle, s.title);
    show_unsigned(window, kIdYear, s.year);
    show_unsigned(window, kIdMonth, s.month);
    show_unsigned(window, kIdDay, s.day);
    show_unsigned(window, kIdHour, s.hour);
    show_unsigned(window, kIdMinute, s.minute);
    show_unsigned(window, kIdTurns, s.turns);
    pf::check_radio(window, kIdUnionMove, kIdRebOffFire, first_turn_button(s.first_side, s.first_phase));
    return 1;
}
