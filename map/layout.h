// Where each item is drawn inside its hex, in world units: counters toward
// the side their loc names, the facing mark on the side their dir names,
// reserve markers across the lower half, objectives as stars at the centre.
// Every shape lies inside its hex, so hit testing needs only the hex.
#pragma once

#include "map/hex.h"
#include "map/index.h"
#include "map/item.h"

#include <vector>

namespace hexmap {

constexpr double kCounterHalf = 0.32;   // half the side of a counter
constexpr double kPlaceDistance = 0.42; // from the centre to a counter placed toward a side
constexpr double kStarOuter = 0.55, kStarInner = 0.23;

// A counter's side on the screen: its share of the hex, but never less than
// kCounterMinPixels, so its side's colour, stack and selection show from far.
constexpr double kCounterMinPixels = 8;
// Hexes at least this wide (pixels) show every counter's label; the selected
// and the hovered counter show theirs at every zoom.
constexpr double kLabelsFromHexPixels = 40;
double CounterPixels(double zoom);
bool LabelShown(double zoom, bool selected_or_hovered);

Box CounterBox(const HexGrid& g, const Item& counter);
// The facing mark: a triangle on the counter's edge toward side `dir`.
void FacingMark(const Box& counter, int dir, Pt out[3]);
Box MarkerBox(const HexGrid& g, Hex h);
// The star's points, outer and inner by turns, the first at the top.
void StarPoints(const HexGrid& g, Hex h, Pt out[10]);
// The box an item is drawn in.
Box ItemBox(const HexGrid& g, const Item& it);

// The items of a range of hexes in the order they are drawn: objectives,
// then reserve markers, then counters hex by hex, in a hex the later entry
// over the earlier. A counter covered by a later one at the same place is
// left out; the top one knows how many the stack holds.
// The counters are copies, side by side in memory, for the painter.
struct DrawList {
    std::vector<const Item*> objectives, markers;
    std::vector<Item> counters;
    std::vector<int> stack; // per counter: how many lie at its place (1 when alone)
};
DrawList Collect(const MapIndex& index, const HexRange& r);

} // namespace hexmap
