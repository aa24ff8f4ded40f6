// The names of a unit's flag bits 0 to 23, as the Unit Edit dialog labels
// its check boxes and the map's tool tip lists them.
#pragma once

namespace scn {

inline constexpr int kNamedFlags = 24;
inline constexpr const char* kFlagNames[kNamedFlags] = {
    "Rout",   "Brown",  "Silver",  "?1",   "?2",       "?3",      "?4",  "?5",  //
    "uncrew", "red F",  "no cmd",  "Star", "Disrupt",  "?6",      "?7",  "?8",  //
    "?9",     "no blt", "col/mnt", "?10",  "out ammo", "Brstwrk", "?11", "?12", //
};

} // namespace scn
