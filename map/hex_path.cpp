#include "map/hex_path.h"

#include <cmath>
#include <cstdlib>

namespace hexmap {

namespace {

// Axial coordinates: q the column, r the row counted along the slope of
// the columns, so that the six neighbours differ by the same six steps
// everywhere.
struct Axial {
    long q = 0, r = 0;
};

long Shift(const HexGrid& g, long x) {
    // Twice a hex's row shift: 1 for a lowered column, made even with x so
    // that the halving below is exact for either setting.
    return (g.lowered(static_cast<int>(x)) ? 1 : 0) + (g.odd_lower() ? 0 : 1);
}

Axial ToAxial(const HexGrid& g, Hex h) {
    return {h.x, (2L * h.y + Shift(g, h.x) - h.x) / 2};
}

Hex FromAxial(const HexGrid& g, Axial a) {
    return {static_cast<int>(a.q), static_cast<int>((2 * a.r + a.q - Shift(g, a.q)) / 2)};
}

// The hex of a point given in fractional cube coordinates (q, r, -q-r).
Axial Round(double q, double r) {
    const double s = -q - r;
    double rq = std::round(q), rr = std::round(r);
    const double rs = std::round(s);
    const double dq = std::fabs(rq - q), dr = std::fabs(rr - r), ds = std::fabs(rs - s);
    if (dq > dr && dq > ds)
        rq = -rr - rs;
    else if (dr > ds)
        rr = -rq - rs;
    return {static_cast<long>(rq), static_cast<long>(rr)};
}

} // namespace

int HexDistance(const HexGrid& g, Hex a, Hex b) {
    const Axial p = ToAxial(g, a), q = ToAxial(g, b);
    const long dq = q.q - p.q, dr = q.r - p.r;
    return static_cast<int>((std::labs(dq) + std::labs(dr) + std::labs(dq + dr)) / 2);
}

std::vector<Hex> HexPath(const HexGrid& g, Hex a, Hex b) {
    const int n = HexDistance(g, a, b);
    const Axial p = ToAxial(g, a), q = ToAxial(g, b);
    std::vector<Hex> out;
    out.reserve(static_cast<std::size_t>(n) + 1);
    // A line along the sides between two hexes is nudged off them, always
    // the same way, so a tie never splits differently from step to step.
    const double eq = 1e-6, er = 2e-6;
    for (int i = 0; i <= n; ++i) {
        const double t = n == 0 ? 0.0 : double(i) / n;
        const double fq = p.q + eq + (q.q - p.q) * t, fr = p.r + er + (q.r - p.r) * t;
        out.push_back(FromAxial(g, Round(fq, fr)));
    }
    return out;
}

std::string RulerText(int steps) { return std::to_string(steps) + (steps == 1 ? " hex" : " hexes"); }

} // namespace hexmap
