/*
 * Finds the items under a world point or inside a box: the grid turns the place into hexes, the
 * index gives the items of those hexes, and the shapes decide which of them count. Nothing is kept
 * between calls; the pointers returned belong to the index.
 */
#include "map/hit.h"

#include "map/layout.h"

#include <cmath>

namespace hexmap {

namespace {

bool Near(const Box& b, Pt p, double slack) {
    return p.x >= b.x0 - slack && p.x <= b.x1 + slack && p.y >= b.y0 - slack && p.y <= b.y1 + slack;
}

bool OnShape(const HexGrid& g, const Item& it, Pt p, double slack) {
    // An objective is tested as a disc round its hex centre, not as a box.
    if (it.kind == ItemKind::Objective) {
        const Pt c = g.center({it.x, it.y});
        return std::hypot(p.x - c.x, p.y - c.y) <= kStarOuter + slack;
    }
    return Near(ItemBox(g, it), p, slack);
}

} // namespace

std::vector<const Item*> ItemsAt(const MapIndex& index, const HexGrid& g, Pt p, double slack) {
    // Shapes that hold the point come before those it only comes near.
    std::vector<const Item*> out, near;
    for (const Item* it : index.at(g.hex_at(p))) {
        if (OnShape(g, *it, p, 0))
            out.push_back(it);
        else if (OnShape(g, *it, p, slack))
            near.push_back(it);
    }
    out.insert(out.end(), near.begin(), near.end());
    return out;
}

std::vector<const Item*> CountersIn(const MapIndex& index, const HexGrid& g, const Box& band) {
    std::vector<const Item*> out;
    if (band.empty()) return out;
    HexRange r;
    g.hexes_in(band, r.x0, r.y0, r.x1, r.y1);
    index.each_in(r, [&](const Item& it) {
        // hexes_in rounds outwards, so r can hold hexes the band does not meet; the box test drops
        // their counters.
        if (it.kind == ItemKind::Counter && CounterBox(g, it).intersects(band)) out.push_back(&it);
    });
    return out;
}

} // namespace hexmap
