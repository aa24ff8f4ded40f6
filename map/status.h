// The map window's status line: the hex under the pointer as the unit
// entries write it and what stands there.
#pragma once

#include "map/index.h"

#include <string>

namespace hexmap {

constexpr int kStatusUnitsShown = 8; // identifiers named before "and N more"

// "12,03" for an empty hex; "12,03: 2 units: 1.4.2.1, 1.4.2.2", then the
// reserve groups that arrive there and the objective in it, each after "; ".
std::string HexStatus(const scn::Document& d, const MapIndex& index, Hex h);

} // namespace hexmap
