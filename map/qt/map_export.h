// The map as a picture without a window: the whole extent as a PNG or a
// one-page PDF at a chosen size, and split over the pages of a printer or
// a PDF file.
#pragma once

#include "map/pages.h"
#include "map/scene.h"

#include <QImage>

#include <string>

class QPagedPaintDevice;

namespace hexmap {

// Pixels for one hex's width, when none is asked for.
constexpr double kDefaultHexPixels = 60;
// The largest picture made, pixels along either side.
constexpr int kMaxExportSide = 16384;

// The viewport that shows the whole extent at `hex_pixels`; w or h is 0
// when the picture would be larger than kMaxExportSide.
Viewport WholeView(const Scene& s, double hex_pixels);

class PictureTiles;

// The picture of view v; with `tiles`, over the scene's picture, every tile
// it needs read first.
QImage MapImage(const Scene& s, const Viewport& v, PictureTiles* tiles = nullptr);
// Each writes through the safe writer; false with the reason in `error`.
bool SaveMapPng(const Scene& s, double hex_pixels, const std::string& path, std::string& error,
                PictureTiles* tiles = nullptr);
bool SaveMapPdf(const Scene& s, double hex_pixels, const std::string& path, std::string& error,
                PictureTiles* tiles = nullptr);

struct PrintOptions {
    double hexes_across = 20; // hex columns on a page
    std::string title;        // the scenario's, Windows-1252
};
// How PrintMap splits the map over the pages of `dev`.
PageSplit PrintPages(QPagedPaintDevice& dev, const Scene& s, const PrintOptions& o);
// Draws the map over as many pages of `dev` as it needs (the device is
// open and its page size set), over the picture from `tiles` when it is
// shown; returns how many.
int PrintMap(QPagedPaintDevice& dev, const Scene& s, const PrintOptions& o, PictureTiles* tiles = nullptr);

} // namespace hexmap
