// Painting a map scene with Qt: on the screen and into pictures.
#pragma once

#include "map/scene.h"

#include <QPainterPath>
#include <QRect>

class QPainter;

namespace hexmap {

class PictureTiles;

class MapPainter {
public:
    // Draws the pixels `area` of a view with viewport v of scene s, over
    // the scene's picture from `tiles` when it is shown.
    void paint(QPainter& p, const Scene& s, const Viewport& v, const QRect& area, PictureTiles* tiles = nullptr);

private:
    // The outline of a known map size in world units, made again only when
    // the size or the grid changes.
    const QPainterPath& outline(const Scene& s);

    QPainterPath outline_;
    MapSize outline_size_;
    bool outline_odd_ = true;
    bool have_outline_ = false;
};

} // namespace hexmap
