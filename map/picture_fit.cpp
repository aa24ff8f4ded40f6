/*
 * Works out how the grid lies on a picture from two clicked hex centres, and returns moved or
 * scaled copies of a fit.
 */
#include "map/picture_fit.h"

#include <cmath>

namespace hexmap {

std::optional<PictureFit> FitFromClicks(const HexGrid& g, const FitClick& a, const FitClick& b) {
    const Pt wa = g.center(a.hex), wb = g.center(b.hex);
    const double dwx = wb.x - wa.x, dwy = wb.y - wa.y;
    const double dpx = b.picture.x - a.picture.x, dpy = b.picture.y - a.picture.y;
    // Centres closer than a tenth of a row in one direction tell nothing
    // about its scale.
    const bool across = std::fabs(dwx) > 0.1, down = std::fabs(dwy) > 0.1;
    if (!across && !down) return std::nullopt;
    double sx = across ? dpx / dwx : 0, sy = down ? dpy / dwy : 0;
    // A direction without enough distance borrows the other's scale, as for regular hexes.
    if (!across) sx = sy;
    if (!down) sy = sx;
    // Written as negated comparisons so that NaN is refused along with zero and negative scales.
    if (!(sx > 0) || !(sy > 0) || !std::isfinite(sx) || !std::isfinite(sy)) return std::nullopt;
    PictureFit f;
    f.hex_w = 2 * sx;
    f.hex_h = kSqrt3 * sy;
    // Steps back from the first click to world 0,0: a click at 100 on a centre at 3 with scale 20
    // gives 40.
    f.ox = a.picture.x - wa.x * sx;
    f.oy = a.picture.y - wa.y * sy;
    return f;
}

PictureFit Moved(const PictureFit& f, double dx, double dy) {
    PictureFit m = f;
    m.ox += dx;
    m.oy += dy;
    return m;
}

PictureFit Scaled(const PictureFit& f, double factor, Pt about) {
    PictureFit m = f;
    m.hex_w *= factor;
    m.hex_h *= factor;
    m.ox = about.x + (f.ox - about.x) * factor;
    m.oy = about.y + (f.oy - about.y) * factor;
    return m;
}

} // namespace hexmap
