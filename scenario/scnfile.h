// The scenario record and its defaults.
#pragma once

#include "platform/window.h"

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

extern SCNFILE scn_file;

// Main window controls of the header and lists.
enum : int {
    kIdTitle = 101, kIdMonth = 102, kIdDay = 103, kIdYear = 104, kIdHour = 105, kIdMinute = 106,
    kIdUnits = 107, kIdReserves = 108, kIdOob = 109, kIdUnion = 110, kIdRebs = 111,
    kIdFirstTurn = 112, kIdUnionMove = 113, kIdRebOffFire = 118, kIdTurns = 119,
};

int NewScn(pf::Win window);
int LoadMainData(pf::Win window);
