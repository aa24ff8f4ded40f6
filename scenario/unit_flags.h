// The names of a unit's status flags 0-23, by bit: the labels of Unit
// Edit's check boxes and the names the map's tool tip lists. Bits 24-31
// have no name.
#pragma once

inline constexpr int kUnitFlagNamed = 24;

inline constexpr const char* kUnitFlagNames[kUnitFlagNamed] = {
    "Rout",  "Brown",   "Silver", "?1",      "?2",      "?3",       "?4",      "?5",
    "uncrew", "red F",  "no cmd", "Star",    "Disrupt", "?6",       "?7",      "?8",
    "?9",    "no blt",  "col/mnt", "?10",    "out ammo", "Brstwrk", "?11",     "?12",
};
