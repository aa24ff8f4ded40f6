// Window places on the screens.
#include "platform/placement.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace pf {

namespace {

// Shared area in pixels. The sign check on both sides matters: two rectangles apart on both axes
// give two negative lengths, whose product would be positive. Rectangles that only touch share 0.
std::int64_t overlap(const Place& a, const Place& b) {
    const int w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    const int h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? std::int64_t(w) * h : 0;
}

// How far apart two rectangles are, along both axes together.
std::int64_t distance(const Place& a, const Place& b) {
    // The gap along an axis is 0 where the two overlap or touch. The result stays squared, which
    // is enough for comparing: gaps of 30 and 40 give 2500.
    const std::int64_t dx = std::max({0, b.x - (a.x + a.w), a.x - (b.x + b.w)});
    const std::int64_t dy = std::max({0, b.y - (a.y + a.h), a.y - (b.y + b.h)});
    return dx * dx + dy * dy;
}

// Moved and cut so that it lies inside `s`.
Place inside(Place p, const Place& s) {
    // The size is cut before the position is clamped, because std::clamp needs its upper bound not
    // to lie below its lower one.
    p.w = std::min(p.w, s.w);
    p.h = std::min(p.h, s.h);
    p.x = std::clamp(p.x, s.x, s.x + s.w - p.w);
    p.y = std::clamp(p.y, s.y, s.y + s.h - p.h);
    return p;
}

} // namespace

Place screen_of(const Place& p, const std::vector<Place>& screens) {
    Place best{};
    // Starting at -1 lets the first screen be taken even with no overlap. Distance decides only
    // while no screen overlaps: with squared distances 2500, then 900, the second wins, but a
    // later screen sharing one pixel beats both.
    std::int64_t most = -1, nearest = INT64_MAX;
    for (const Place& s : screens) {
        const std::int64_t o = overlap(p, s);
        if (o > most || (o == 0 && most == 0 && distance(p, s) < nearest)) {
            if (o == 0) nearest = distance(p, s);
            most = o;
            best = s;
        }
    }
    return best;
}

Place place_beside(const Place& owner, int w, int h, int min_w, int min_h, const std::vector<Place>& screens) {
    const Place s = screen_of(owner, screens);
    if (s.w <= 0 || s.h <= 0) return {owner.x + owner.w + kWindowGap, owner.y, w, h};
    const int right_x = owner.x + owner.w + kWindowGap;
    const int below_y = owner.y + owner.h + kWindowGap;
    const int room_right = s.x + s.w - right_x;
    const int room_below = s.y + s.h - below_y;
    Place p;
    if (room_right >= w) {
        p = {right_x, owner.y, w, h};
    } else if (room_below >= h) {
        // Cross-multiplied areas of the free strips: on a 1920 x 1080 screen, 300 to the right
        // gives 324000 and 200 below gives 384000, so below wins.
        p = {owner.x, below_y, w, h};
    } else if (std::int64_t(room_right) * s.h >= std::int64_t(room_below) * s.w) {
        p = {right_x, s.y, std::max(room_right, min_w), h};
    } else {
        p = {s.x, below_y, w, std::max(room_below, min_h)};
    }
    // Where the minimum size exceeds the room, this shifts the window back over the gap and
    // possibly the owner.
    return inside(p, s);
}

Place onto_screen(const Place& p, const std::vector<Place>& screens) {
    // Shown: a screen shows a piece of the caption wide enough to take hold of.
    const Place caption{p.x, p.y, p.w, kCaptionShown};
    const std::int64_t enough = std::int64_t(kCaptionShown) * std::min(p.w, kCaptionGrip);
    for (const Place& s : screens)
        if (overlap(caption, s) >= enough) return {p.x, p.y, std::min(p.w, s.w), std::min(p.h, s.h)};
    const Place s = screen_of(p, screens);
    return s.w > 0 && s.h > 0 ? inside(p, s) : p;
}

} // namespace pf
