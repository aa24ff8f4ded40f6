/*
 * Places items inside their hexes in world units and decides which are painted, and in what order.
 * The shape functions start from the hex centre the grid gives, FacingMark starts from a finished
 * counter box, and ItemBox picks the box by kind. Collect takes items from the index, which hands
 * them out in no set order, and sorts markers and counters so the result does not depend on that.
 */
#include "map/layout.h"

#include <algorithm>
#include <cmath>

namespace hexmap {

// With kCounterHalf at 0.32 a counter is 0.64 units wide, so the 8 pixel minimum holds below zoom
// 12.5.
double CounterPixels(double zoom) { return std::max(kCounterMinPixels, 2 * kCounterHalf * zoom); }

// A hex is 2 world units wide, so labels start at zoom 20.
bool LabelShown(double zoom, bool selected_or_hovered) {
    return selected_or_hovered || 2 * zoom >= kLabelsFromHexPixels;
}

Box CounterBox(const HexGrid& g, const Item& counter) {
    Pt c = g.center({counter.x, counter.y});
    const Pt d = SideDirection(counter.loc);
    c.x += d.x * kPlaceDistance;
    c.y += d.y * kPlaceDistance;
    return {c.x - kCounterHalf, c.y - kCounterHalf, c.x + kCounterHalf, c.y + kCounterHalf};
}

void FacingMark(const Box& b, int dir, Pt out[3]) {
    const Pt c{(b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2};
    const double half = (b.x1 - b.x0) / 2;
    // Without a side to face, all three points fall on the centre, so the caller still gets a
    // filled array.
    if (dir < 0 || dir >= kSideCount) {
        out[0] = out[1] = out[2] = c;
        return;
    }
    const Pt d = SideDirection(dir);
    const Pt n{-d.y, d.x}; // across the direction
    // The tip on the counter's edge, the base a little inside.
    const double reach = half / std::max(std::fabs(d.x), std::fabs(d.y));
    // Dividing by the larger component puts the tip on the square's edge, not on a circle: half
    // 0.32 and direction (0.6, 0.8) give reach 0.4 and a tip (0.24, 0.32) from the centre.
    const Pt tip{c.x + d.x * reach, c.y + d.y * reach};
    const double depth = half * 0.42, width = half * 0.36;
    const Pt base{tip.x - d.x * depth, tip.y - d.y * depth};
    out[0] = tip;
    out[1] = {base.x + n.x * width, base.y + n.y * width};
    out[2] = {base.x - n.x * width, base.y - n.y * width};
}

Box MarkerBox(const HexGrid& g, Hex h) {
    const Pt c = g.center(h);
    return {c.x - 0.52, c.y + 0.30, c.x + 0.52, c.y + 0.78};
}

void StarPoints(const HexGrid& g, Hex h, Pt out[10]) {
    const Pt c = g.center(h);
    for (int i = 0; i < 10; ++i) {
        const double a = -M_PI / 2 + i * M_PI / 5;
        const double r = i % 2 ? kStarInner : kStarOuter;
        out[i] = {c.x + r * std::cos(a), c.y + r * std::sin(a)};
    }
}

Box ItemBox(const HexGrid& g, const Item& it) {
    switch (it.kind) {
    case ItemKind::Counter: return CounterBox(g, it);
    case ItemKind::Reserve: return MarkerBox(g, {it.x, it.y});
    case ItemKind::Objective: {
        const Pt c = g.center({it.x, it.y});
        return {c.x - kStarOuter, c.y - kStarOuter, c.x + kStarOuter, c.y + kStarOuter};
    }
    }
    return {};
}

// Objectives and markers point into the index's own vectors, so use the list before the index
// changes; counters are copies.
DrawList Collect(const MapIndex& index, const HexRange& r) {
    DrawList out;
    // Counters by hex, in a hex by id: hexes do not overlap, so this is the
    // order of drawing. Sorted by copies of their keys, so that the sort
    // does not go back to the items.
    struct Key {
        std::uint32_t hex;
        Item it;
        bool operator<(const Key& k) const { return hex != k.hex ? hex < k.hex : it.id < k.it.id; }
    };
    std::vector<Key> counters;
    index.each_in(r, [&](const Item& it) {
        switch (it.kind) {
        case ItemKind::Objective: out.objectives.push_back(&it); break;
        case ItemKind::Reserve: out.markers.push_back(&it); break;
        case ItemKind::Counter:
            // The cast to 16 bits keeps a negative y from spreading its sign over x: x 2, y -1
            // gives 0x0002ffff.
            counters.push_back({std::uint32_t(std::uint16_t(it.x)) << 16 | std::uint16_t(it.y), it});
            break;
        }
    });
    std::sort(out.markers.begin(), out.markers.end(), [](const Item* a, const Item* b) { return a->id < b->id; });
    std::sort(counters.begin(), counters.end());
    // A counter with a later one at its place is left out.
    out.counters.reserve(counters.size());
    out.stack.reserve(counters.size());
    for (std::size_t i = 0; i < counters.size();) {
        std::size_t end = i + 1;
        while (end < counters.size() && counters[end].hex == counters[i].hex) ++end;
        if (end == i + 1) {
            out.counters.push_back(counters[i].it);
            out.stack.push_back(1);
            i = end;
            continue;
        }
        // Compares each counter with its whole hex. Ids 3, 5, 9 with loc 1, -1, 1 leave out 3,
        // then give 5 a stack of 1 and 9 a stack of 2.
        for (std::size_t k = i; k < end; ++k) {
            int same = 0;
            bool covered = false;
            for (std::size_t j = i; j < end; ++j) {
                if (counters[j].it.loc != counters[k].it.loc) continue;
                ++same;
                covered |= j > k;
            }
            if (covered) continue;
            out.counters.push_back(counters[k].it);
            out.stack.push_back(same);
        }
        i = end;
    }
    return out;
}

} // namespace hexmap
