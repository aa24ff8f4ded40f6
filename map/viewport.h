// What part of the world a view shows: the world point at its centre, the
// zoom (pixels for one world unit, the distance from a hex's centre to its
// corners) and the view's size in pixels. Pixels count from the view's top
// left corner.
#pragma once

#include "map/hex.h"

namespace hexmap {

constexpr double kMinZoom = 0.02;
constexpr double kMaxZoom = 240;

// A rectangle of a view's pixels.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
};

struct Viewport {
    double cx = 0, cy = 0;
    double zoom = 24;
    int w = 0, h = 0;

    Pt to_screen(Pt p) const { return {(p.x - cx) * zoom + w / 2.0, (p.y - cy) * zoom + h / 2.0}; }
    Pt to_world(double px, double py) const { return {(px - w / 2.0) / zoom + cx, (py - h / 2.0) / zoom + cy}; }
    Box visible() const; // the world rectangle the view shows
    // The pixels that cover world box b, cut to the view; empty when b is not in view.
    PixelRect pixels(const Box& b) const;

    // Shows all of b, as large as the view allows.
    void fit(const Box& b);
    // Multiplies the zoom, keeping the world point under px,py where it is.
    void zoom_at(double factor, double px, double py);
    // Moves the view by dx, dy pixels (the world moves the other way).
    void pan(double dx, double dy);
    // Keeps the centre inside b.
    void keep_in(const Box& b);
};

// Scroll bars over a world box: their ranges and the values that put the
// view's centre where it is (value = pixels from the box's left or top).
struct ScrollState {
    int h_max = 0, v_max = 0;
    int h_value = 0, v_value = 0;
    int h_page = 0, v_page = 0;
};
ScrollState ScrollOf(const Viewport& v, const Box& world);
// The centre the scroll bars' values stand for.
void ScrollTo(Viewport& v, const Box& world, int h_value, int v_value);

} // namespace hexmap
