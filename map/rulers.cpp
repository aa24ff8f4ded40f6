#include "map/rulers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace hexmap {

namespace {

constexpr int kGap = 4; // pixels between two numbers, and around them in the band

int Width(int n, int digit_px) { return int(std::to_string(n).size()) * digit_px; }

// The smallest of 1, 2, 5, 10, 20, 50 ... whose spacing holds `need` pixels.
int StepFor(double spacing_px, int need) {
    if (spacing_px <= 0) return 0;
    for (long base = 1; base <= 100000; base *= 10)
        for (long m : {1, 2, 5})
            if (double(base * m) * spacing_px >= need) return int(base * m);
    return 0;
}

// The multiples of step from lo to hi whose centre (at(n)) lies within 0..limit.
template <class At>
std::vector<EdgeNumber> Numbers(int lo, int hi, int step, double limit, At at) {
    std::vector<EdgeNumber> out;
    if (step <= 0 || hi < lo) return out;
    int first = lo / step * step;
    if (first < lo) first += step;
    for (long n = first; n <= hi; n += step) {
        const double px = at(int(n));
        if (px >= 0 && px <= limit) out.push_back({int(n), px});
    }
    return out;
}

} // namespace

Rulers RulersFor(const HexGrid& g, const Viewport& v, const HexRange& extent, int digit_px, int text_px) {
    Rulers r;
    if (extent.empty() || v.w <= 0 || v.h <= 0 || v.zoom <= 0) return r;
    // The columns and rows of the extent that the view shows.
    const Box seen = v.visible();
    int x0, y0, x1, y1;
    g.hexes_in(seen, x0, y0, x1, y1);
    x0 = std::max(x0, extent.x0);
    x1 = std::min(x1, extent.x1);
    y0 = std::max(y0, extent.y0);
    y1 = std::min(y1, extent.y1);
    const int widest_column = std::max(Width(x0, digit_px), Width(x1, digit_px));
    const int widest_row = std::max(Width(y0, digit_px), Width(y1, digit_px));
    r.top = text_px + kGap;
    r.left = widest_row + kGap;
    // Along the top the numbers stand side by side; along the left, one above another.
    r.column_step = StepFor(kColumnStep * v.zoom, widest_column + kGap);
    r.row_step = StepFor(kRowStep * v.zoom, text_px + kGap);
    // A row's centre in a column that does not sit lower.
    const int upper = g.lowered(0) ? 1 : 0;
    r.columns = Numbers(x0, x1, r.column_step, v.w, [&](int x) { return v.to_screen(g.center({x, 0})).x; });
    r.rows = Numbers(y0, y1, r.row_step, v.h, [&](int y) { return v.to_screen(g.center({upper, y})).y; });
    // The corner where the two edges meet holds no number.
    std::erase_if(r.columns, [&](const EdgeNumber& n) { return n.at < r.left; });
    std::erase_if(r.rows, [&](const EdgeNumber& n) { return n.at < r.top; });
    return r;
}

} // namespace hexmap
