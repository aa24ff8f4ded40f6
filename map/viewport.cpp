/*
 * Converts between world units and the view's pixels and moves the view. Everything rests on the
 * centre and the zoom: panning, fitting and scrolling change these, and boxes and scroll values
 * are worked out from them when asked for.
 */
#include "map/viewport.h"

#include <algorithm>
#include <cmath>

namespace hexmap {

Box Viewport::visible() const {
    const Pt a = to_world(0, 0), b = to_world(w, h);
    return {a.x, a.y, b.x, b.y};
}

PixelRect Viewport::pixels(const Box& b) const {
    const Pt a = to_screen({b.x0, b.y0}), c = to_screen({b.x1, b.y1});
    // One pixel more around for antialiased edges.
    const double x0 = std::max(0.0, std::floor(a.x) - 1), y0 = std::max(0.0, std::floor(a.y) - 1);
    const double x1 = std::min(double(w), std::ceil(c.x) + 1), y1 = std::min(double(h), std::ceil(c.y) + 1);
    // A box wholly outside the view ends up with crossed edges after the cut.
    if (x1 <= x0 || y1 <= y0) return {};
    return {int(x0), int(y0), int(x1 - x0), int(y1 - y0)};
}

void Viewport::fit(const Box& b) {
    if (b.empty()) return;
    cx = (b.x0 + b.x1) / 2;
    cy = (b.y0 + b.y1) / 2;
    // A view without a size yet still gets its centre, but no zoom can be worked out.
    if (w <= 0 || h <= 0) return;
    // The smaller ratio is used so both directions fit; the tiny minimum avoids dividing by zero.
    const double zx = w / std::max(b.x1 - b.x0, 1e-9), zy = h / std::max(b.y1 - b.y0, 1e-9);
    zoom = std::clamp(std::min(zx, zy), kMinZoom, kMaxZoom);
}

void Viewport::zoom_at(double factor, double px, double py) {
    const Pt before = to_world(px, py);
    zoom = std::clamp(zoom * factor, kMinZoom, kMaxZoom);
    const Pt after = to_world(px, py);
    // Moves the centre by the drift of the point under the pointer. Going from zoom 24 to 48 with
    // the pointer 120 pixels right of the centre, its distance falls from 5 units to 2.5, so cx
    // grows by 2.5.
    cx += before.x - after.x;
    cy += before.y - after.y;
}

void Viewport::pan(double dx, double dy) {
    cx -= dx / zoom;
    cy -= dy / zoom;
}

void Viewport::keep_in(const Box& b) {
    if (b.empty()) return;
    cx = std::clamp(cx, b.x0, b.x1);
    cy = std::clamp(cy, b.y0, b.y1);
}

ScrollState ScrollOf(const Viewport& v, const Box& world) {
    ScrollState s;
    if (world.empty()) return s;
    // Capped to fit a 32-bit integer.
    auto px = [&](double d) { return int(std::lround(std::min(d * v.zoom, 2.0e9))); };
    s.h_max = px(world.x1 - world.x0);
    s.v_max = px(world.y1 - world.y0);
    s.h_value = std::clamp(px(v.cx - world.x0), 0, s.h_max);
    s.v_value = std::clamp(px(v.cy - world.y0), 0, s.v_max);
    s.h_page = v.w;
    s.v_page = v.h;
    return s;
}

void ScrollTo(Viewport& v, const Box& world, int h_value, int v_value) {
    if (world.empty()) return;
    // The inverse of ScrollOf at the same zoom.
    v.cx = world.x0 + h_value / v.zoom;
    v.cy = world.y0 + v_value / v.zoom;
    v.keep_in(world);
}

} // namespace hexmap
