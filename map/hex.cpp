#include "map/hex.h"

#include <cmath>

namespace hexmap {

int SideOf(int value) {
    for (int i = 0; i < kSideCount; ++i)
        if (value == 1 << i) return i;
    return -1;
}

Pt SideDirection(int side) {
    // Side normals of a flat-topped hex: straight up, then every 60 degrees clockwise.
    static constexpr Pt kDirs[kSideCount] = {
        {0, -1}, {kSqrt3 / 2, -0.5}, {kSqrt3 / 2, 0.5}, {0, 1}, {-kSqrt3 / 2, 0.5}, {-kSqrt3 / 2, -0.5},
    };
    return side >= 0 && side < kSideCount ? kDirs[side] : Pt{0, 0};
}

Pt HexGrid::center(Hex h) const {
    return {h.x * kColumnStep, (h.y + (lowered(h.x) ? 0.5 : 0.0)) * kRowStep};
}

Hex HexGrid::hex_at(Pt p) const {
    // The true column is within one of the nearest column centre; in each
    // column the nearest centre is found by rounding; the nearest of the
    // three is the hex (hexes are the cells of their centres).
    const long near = std::lround(p.x / kColumnStep);
    Hex best{};
    double best_d = -1;
    for (long c = near - 1; c <= near + 1; ++c) {
        const int x = static_cast<int>(c);
        const long r = std::lround(p.y / kRowStep - (lowered(x) ? 0.5 : 0.0));
        const Hex h{x, static_cast<int>(r)};
        const Pt q = center(h);
        const double d = (q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y);
        if (best_d < 0 || d < best_d) {
            best_d = d;
            best = h;
        }
    }
    return best;
}

void HexGrid::corners(Hex h, Pt out[6]) const {
    const Pt c = center(h);
    const Pt rel[6] = {{-0.5, -kApothem}, {0.5, -kApothem}, {1, 0}, {0.5, kApothem}, {-0.5, kApothem}, {-1, 0}};
    for (int i = 0; i < 6; ++i) out[i] = {c.x + rel[i].x, c.y + rel[i].y};
}

Box HexGrid::bounds(Hex h) const {
    const Pt c = center(h);
    return {c.x - 1, c.y - kApothem, c.x + 1, c.y + kApothem};
}

namespace {
// Coordinates are 16-bit: a wider range only has to hold all of them.
int clamped(double v) { return static_cast<int>(std::fmax(-70000.0, std::fmin(70000.0, v))); }
} // namespace

void HexGrid::hexes_in(const Box& b, int& x0, int& y0, int& x1, int& y1) const {
    // A hex reaches one unit left and right of its centre and half a row
    // (plus the half-row shift of a lowered column) up and down.
    x0 = clamped(std::floor((b.x0 - 1) / kColumnStep));
    x1 = clamped(std::ceil((b.x1 + 1) / kColumnStep));
    y0 = clamped(std::floor(b.y0 / kRowStep - 1));
    y1 = clamped(std::ceil(b.y1 / kRowStep));
}

} // namespace hexmap
