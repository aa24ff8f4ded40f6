// qmscn map's PNG and PDF pictures: drawn by the map's painter on Qt's
// offscreen platform, so no display is needed.
#pragma once

#include "map/scene.h"

#include <string>

// Whether this qmscn was built with the painter.
bool MapPicturesBuilt();
// Writes the whole extent of `s` to `path` as PNG (png) or PDF at
// `hex_pixels` pixels a hex; false with the reason in `error`.
bool WriteMapPicture(const hexmap::Scene& s, bool png, double hex_pixels, const std::string& path,
                     std::string& error);
