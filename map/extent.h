// The part of the grid the map takes in.
#pragma once

#include "map/hex.h"
#include "map/index.h"

#include <vector>

namespace hexmap {

// The size of the map a designer knows (settings "mapsize"): columns
// 0..cols-1 and rows 0..rows-1; 0 when not known.
struct MapSize {
    int cols = 0, rows = 0;
    bool known() const { return cols > 0 && rows > 0; }
    bool operator==(const MapSize&) const = default;
};

constexpr int kMargin = 2; // hexes around the outermost items

// From the smallest to the largest x and y of the items, with a margin,
// always taking in 0,0, and widened to the map size when it is known.
HexRange MapExtent(const HexRange& items, MapSize size);
// The world rectangle that holds every hex of r.
Box WorldBox(const HexGrid& g, const HexRange& r);
// Whether hex h lies outside a known map size (and is shown shaded).
bool OutsideMap(Hex h, MapSize size);
// The outline of the hexes of a known map size, clockwise from the upper
// left corner of hex 0,0; empty when the size is not known.
std::vector<Pt> MapOutline(const HexGrid& g, MapSize size);

} // namespace hexmap
