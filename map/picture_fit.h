// How the hex grid lies on a picture of the game's map: the picture pixel
// of hex 0,0's centre and a hex's width (corner to corner) and height (side
// to side) in picture pixels. Made from two clicked hex centres; moved and
// scaled in small steps from the Fit Grid dialog.
#pragma once

#include "map/hex.h"

#include <optional>

namespace hexmap {

struct PictureFit {
    double ox = 0, oy = 0;         // picture pixel of hex 0,0's centre
    double hex_w = 40, hex_h = 40 * kSqrt3 / 2; // picture pixels

    double sx() const { return hex_w / 2; }        // picture pixels per world unit, across
    double sy() const { return hex_h / kSqrt3; }   // and down
    Pt to_picture(Pt world) const { return {ox + world.x * sx(), oy + world.y * sy()}; }
    Pt to_world(Pt picture) const { return {(picture.x - ox) / sx(), (picture.y - oy) / sy()}; }
    bool operator==(const PictureFit&) const = default;
};

// One click of the fit: where on the picture, and the hex the user named.
struct FitClick {
    Pt picture;
    Hex hex;
};

// The fit that puts both clicked centres where they were clicked. Hexes in
// one column or one row give the other direction's scale from regular hexes;
// nullopt for the same hex twice or a fit that turns the grid over.
std::optional<PictureFit> FitFromClicks(const HexGrid& g, const FitClick& a, const FitClick& b);

// The grid moved by dx, dy picture pixels.
PictureFit Moved(const PictureFit& f, double dx, double dy);
// The grid scaled by `factor` about picture point `about`, which keeps its place.
PictureFit Scaled(const PictureFit& f, double factor, Pt about);

} // namespace hexmap
