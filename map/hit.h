// Hit testing: what lies under a point of the world, or inside a box of it.
#pragma once

#include "map/hex.h"
#include "map/index.h"

#include <vector>

namespace hexmap {

// The items whose shapes hold p, the top one first, then those whose shapes
// come within `slack` world units of it. Only the hex that holds p is looked at.
std::vector<const Item*> ItemsAt(const MapIndex& index, const HexGrid& g, Pt p, double slack);

// The counters whose squares meet world box `band` (a rubber band), in no
// particular order; reserve markers and objectives are left out. Only the
// hexes the box meets are looked at.
std::vector<const Item*> CountersIn(const MapIndex& index, const HexGrid& g, const Box& band);

} // namespace hexmap
