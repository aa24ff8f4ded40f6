// The scenario record's defaults.
#include "scenario/scnfile.h"

// Sets every field but obj; a later scan of a short header line keeps the values it does not
// reach.
void ScnDefaults(SCNFILE& s) {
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
    // Old slots can stay because read_objectives zeroes each one before scanning into it.
    s.num_obj = 0;
}
