// Where a window goes on the screens: beside the window that owns it, and
// back onto a screen when the place it had is shown by none any more. Places
// are rectangles in pixels on the virtual desktop.
#pragma once

#include "platform/window.h"

#include <vector>

namespace pf {

// Room kept between two windows; the height of a window's caption, of which
// a screen must show kCaptionGrip pixels' width (or all of a narrower
// window's) for the window to count as on that screen.
constexpr int kWindowGap = 8;
constexpr int kCaptionShown = 24;
constexpr int kCaptionGrip = 100;

// A window of size w x h beside `owner`: to its right when the screen that
// shows the owner has that room, else below it; when neither has the whole
// room, on the side with more, made smaller to fit there (never below
// `min_w` x `min_h`). Always on that screen and no larger than it.
Place place_beside(const Place& owner, int w, int h, int min_w, int min_h, const std::vector<Place>& screens);
// `p` as it is when a screen shows its caption, else moved onto the screen
// nearest to it; made no larger than the screen it ends on.
Place onto_screen(const Place& p, const std::vector<Place>& screens);
// The screen that shows most of `p`, else the nearest one; {} when there is none.
Place screen_of(const Place& p, const std::vector<Place>& screens);

} // namespace pf
