// The map as an SVG picture: the whole extent, or what the view shows.
#pragma once

#include "map/oob_names.h"
#include "map/scene.h"

#include <string>

namespace hexmap {

struct SvgOptions {
    bool whole = true;              // the whole extent; else the view's part of the world
    const OobNames* names = nullptr; // each counter's title then holds its element's name
    std::string picture_href;       // the backdrop's picture as the SVG links it (relative to the SVG); "" for none
    double hex_pixels = 0;          // the picture's size: pixels for a hex's width; 0 for 2 x kSvgScale
};

constexpr double kSvgScale = 40; // SVG pixels for one world unit

std::string MapSvg(const Scene& s, const SvgOptions& o);

} // namespace hexmap
