// The text a tool tip shows for an item of the map.
#pragma once

#include "map/index.h"
#include "map/oob_names.h"

#include <cstdint>
#include <string>

namespace hexmap {

// The names of the set status flags 0-23 as Unit Edit labels them, then
// "bit 24" ... for the others; empty when none is set.
std::string FlagNames(std::int32_t flags);

// Counter: identifier, the element's name and type (when `names` knows the
// identifier), strength, fatigue, movement and flags. Reserve marker: the
// arrival, the hex and the members. Objective: the hex, value and side.
std::string Tooltip(const scn::Document& d, const MapIndex& index, const Item& it, const OobNames* names);

} // namespace hexmap
