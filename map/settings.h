// The map's values in the settings file: "mapwin=X,Y,W,H", "mapodd=1" or
// "0", "mapsize=COLUMNS,ROWS".
#pragma once

#include "map/extent.h"

#include <optional>
#include <string>
#include <string_view>

namespace hexmap {

struct WindowPlace {
    int x = 0, y = 0, w = 0, h = 0;
};

// nullopt for a value that is not of the form, so that its default stands.
std::optional<WindowPlace> ParsePlace(std::string_view v);  // w and h at least 1
std::optional<bool> ParseOdd(std::string_view v);           // "1" or "0"
std::optional<MapSize> ParseSize(std::string_view v);       // both at least 1, as the checker reads it
std::string FormatPlace(const WindowPlace& p);
std::string FormatSize(MapSize s);

} // namespace hexmap
