// The scenario record and its defaults.
#pragma once

#include <cstdint>
#include <string>

struct OBJECTIVE {
    std::int16_t value;
    std::int16_t side;
    std::int16_t x;
    std::int16_t y;
};

constexpr int kMaxObj = 20;
constexpr std::size_t kTitleMax = 79; // characters of title

struct SCNFILE {
    std::string title;
    std::int16_t year, month, day, hour, minute;
    std::int16_t hdr_extra, turns;
    std::int16_t first_side, first_phase;
    std::int16_t inf_pts, cav_pts, art_pts;
    std::int16_t inf_q, cav_q, art_q;
    std::int16_t major_defeat, minor_defeat, minor_victory, major_victory;
    std::int16_t q1a, q1b, q1c;
    std::int16_t q2a, q2b;
    std::int16_t hdr_tail[6];
    std::int16_t num_obj;
    OBJECTIVE obj[kMaxObj];
};

// The values of a new scenario. The objective slots stay as they are; only
// their count goes to 0.
void ScnDefaults(SCNFILE& s);
