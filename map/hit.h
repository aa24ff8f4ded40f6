// Hit testing: what lies under a point of the world.
#pragma once

#include "map/hex.h"
#include "map/index.h"

#include <vector>

namespace hexmap {

// The items whose shapes hold p (or come within `slack` world units of it),
// the top one first. Only the hex that holds p is looked at.
std::vector<const Item*> ItemsAt(const MapIndex& index, const HexGrid& g, Pt p, double slack);

} // namespace hexmap
