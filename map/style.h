// The map's colours, shared by the screen, PNG and SVG pictures: 0xRRGGBB,
// and an alpha of 0 to 255 where one is given.
#pragma once

#include "map/item.h"

#include <cstdint>

namespace hexmap::style {

constexpr std::uint32_t kBackground = 0xB9B9B4; // beyond the extent
constexpr std::uint32_t kPaper = 0xF3EEDC;      // the hexes of the extent
constexpr std::uint32_t kGrid = 0xA79E86;
constexpr std::uint32_t kShade = 0x5A5A5A;      // over hexes outside a known map size
constexpr int kShadeAlpha = 90;
constexpr std::uint32_t kInk = 0x1E1E1E;        // outlines and dark text
constexpr std::uint32_t kLight = 0xFFFFFF;      // text on a counter
constexpr std::uint32_t kSelection = 0xFFB000;
constexpr std::uint32_t kMarkerFill = 0xFFFDF5;
constexpr std::uint32_t kStatus = 0xF2D43C;     // status marks on a counter
constexpr std::uint32_t kRuler = 0xFFFDF5;      // the edges that hold the column and row numbers
constexpr int kRulerAlpha = 215;
constexpr int kRulerPoints = 8;

constexpr std::uint32_t SideColour(Side s) {
    switch (s) {
    case Side::Union: return 0x2F5597;
    case Side::Reb: return 0xA93226;
    default: return 0x8C8C8C;
    }
}

} // namespace hexmap::style
