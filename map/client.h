// The program side of a map canvas, as the view code sees it: the scene it
// draws. The window's view finds it through the canvas control's client.
#pragma once

#include "map/scene.h"
#include "platform/canvas.h"

namespace hexmap {

class MapClient : public pf::CanvasClient {
public:
    virtual const Scene& scene() const = 0;
};

} // namespace hexmap
