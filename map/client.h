// What a map canvas's client offers the view code: the scene it draws. The
// editor's map window is both a canvas client and a map client; the view
// finds the scene through the canvas control's client.
#pragma once

#include "map/scene.h"

namespace hexmap {

class MapClient {
public:
    virtual ~MapClient() = default;
    virtual const Scene& scene() const = 0;
};

} // namespace hexmap
