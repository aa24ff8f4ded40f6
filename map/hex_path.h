// Hex steps between two hexes: how many a unit needs, and the hexes of a
// straight way from one to the other, as the game counts them (each step
// goes across one side to a neighbour).
#pragma once

#include "map/hex.h"

#include <string>
#include <vector>

namespace hexmap {

// The fewest steps from a to b.
int HexDistance(const HexGrid& g, Hex a, Hex b);
// The hexes of the line from a's centre to b's, a first and b last; one
// step from each to the next, HexDistance + 1 hexes in all.
std::vector<Hex> HexPath(const HexGrid& g, Hex a, Hex b);
// What the ruler says of a distance: "1 hex", "7 hexes".
std::string RulerText(int steps);

} // namespace hexmap
