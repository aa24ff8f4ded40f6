#include "map/extent.h"

#include <algorithm>

namespace hexmap {

HexRange MapExtent(const HexRange& items, MapSize size) {
    HexRange r{0, 0, 0, 0};
    if (!items.empty()) {
        r.x0 = std::min(items.x0, 0);
        r.y0 = std::min(items.y0, 0);
        r.x1 = std::max(items.x1, 0);
        r.y1 = std::max(items.y1, 0);
    }
    r.x0 -= kMargin;
    r.y0 -= kMargin;
    r.x1 += kMargin;
    r.y1 += kMargin;
    if (size.known()) {
        r.x0 = std::min(r.x0, 0);
        r.y0 = std::min(r.y0, 0);
        r.x1 = std::max(r.x1, size.cols - 1);
        r.y1 = std::max(r.y1, size.rows - 1);
    }
    r.x0 = std::max(r.x0, -32768);
    r.y0 = std::max(r.y0, -32768);
    r.x1 = std::min(r.x1, 32767);
    r.y1 = std::min(r.y1, 32767);
    return r;
}

Box WorldBox(const HexGrid& g, const HexRange& r) {
    if (r.empty()) return {};
    return {g.center({r.x0, 0}).x - 1, r.y0 * kRowStep - kApothem, g.center({r.x1, 0}).x + 1,
            (r.y1 + 1) * kRowStep};
}

bool OutsideMap(Hex h, MapSize size) {
    return size.known() && (h.x < 0 || h.y < 0 || h.x >= size.cols || h.y >= size.rows);
}

namespace {

// Corners of a hex: 0 upper left, 1 upper right, 2 right, 3 lower right,
// 4 lower left, 5 left.
Pt Corner(const HexGrid& g, Hex h, int i) {
    Pt c[6];
    g.corners(h, c);
    return c[i];
}

} // namespace

std::vector<Pt> MapOutline(const HexGrid& g, MapSize size) {
    std::vector<Pt> out;
    if (!size.known()) return out;
    const int C = size.cols, R = size.rows;
    auto down = [&](int a, int b) { return g.lowered(b) && !g.lowered(a); }; // column b below column a
    // Along the top, left to right. Where a column sits lower than the one
    // before, the outline passes the earlier one's right corner; where it
    // sits higher, the earlier one's upper right corner is its left corner.
    for (int c = 0; c < C; ++c) {
        if (c == 0 || !down(c - 1, c))
            out.push_back(Corner(g, {c, 0}, 0));
        else
            out.push_back(Corner(g, {c - 1, 0}, 2));
        out.push_back(Corner(g, {c, 0}, 1));
    }
    out.push_back(Corner(g, {C - 1, 0}, 2));
    // Down the right side.
    for (int r = 0; r < R; ++r) {
        if (r > 0) out.push_back(Corner(g, {C - 1, r}, 2));
        out.push_back(Corner(g, {C - 1, r}, 3));
    }
    // Along the bottom, right to left.
    for (int c = C - 1; c >= 0; --c) {
        if (c < C - 1) {
            if (down(c + 1, c))
                out.push_back(Corner(g, {c, R - 1}, 3));
            else
                out.push_back(Corner(g, {c + 1, R - 1}, 5));
        }
        out.push_back(Corner(g, {c, R - 1}, 4));
    }
    out.push_back(Corner(g, {0, R - 1}, 5));
    // Up the left side, back to the first corner.
    for (int r = R - 1; r >= 0; --r) {
        if (r < R - 1) out.push_back(Corner(g, {0, r}, 5));
        if (r > 0) out.push_back(Corner(g, {0, r}, 0));
    }
    return out;
}

} // namespace hexmap
