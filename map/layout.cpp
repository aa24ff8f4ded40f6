#include "map/layout.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace hexmap {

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
    if (dir < 0 || dir >= kSideCount) {
        out[0] = out[1] = out[2] = c;
        return;
    }
    const Pt d = SideDirection(dir);
    const Pt n{-d.y, d.x}; // across the direction
    // The tip on the counter's edge, the base a little inside.
    const double reach = half / std::max(std::fabs(d.x), std::fabs(d.y));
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

DrawList Collect(const MapIndex& index, const HexRange& r) {
    DrawList out;
    index.each_in(r, [&](const Item& it) {
        switch (it.kind) {
        case ItemKind::Objective: out.objectives.push_back(&it); break;
        case ItemKind::Reserve: out.markers.push_back(&it); break;
        case ItemKind::Counter: out.counters.push_back(&it); break;
        }
    });
    auto by_id = [](const Item* a, const Item* b) { return a->id < b->id; };
    std::sort(out.markers.begin(), out.markers.end(), by_id);
    std::sort(out.counters.begin(), out.counters.end(), by_id);
    // Counters sharing a place: only the last (the top) is drawn, with the count.
    auto place = [](const Item* c) {
        return std::uint64_t(std::uint16_t(c->x)) << 24 | std::uint64_t(std::uint16_t(c->y)) << 8 |
               std::uint64_t(std::uint8_t(c->loc + 1));
    };
    std::unordered_map<std::uint64_t, int> count;
    count.reserve(out.counters.size());
    for (const Item* c : out.counters) ++count[place(c)];
    std::vector<const Item*> shown;
    shown.reserve(out.counters.size());
    for (auto it = out.counters.rbegin(); it != out.counters.rend(); ++it) {
        auto pos = count.find(place(*it));
        if (pos->second == 0) continue; // a lower counter of a stack already shown
        shown.push_back(*it);
        out.stack.push_back(pos->second);
        pos->second = 0;
    }
    std::reverse(shown.begin(), shown.end());
    std::reverse(out.stack.begin(), out.stack.end());
    out.counters = std::move(shown);
    return out;
}

} // namespace hexmap
