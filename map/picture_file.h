// The map's picture of a scenario: which picture lies under the grid and how
// the grid fits it. Kept beside the scenario in "NAME.map" (NAME the
// scenario's file name), an INI-form file the scenario itself never names:
//
//   [map]
//   picture=maps/field.jpg      (relative to the scenario's folder)
//   origin=37.5,22.25           (picture pixel of hex 0,0's centre)
//   hex=43.75,38.9              (a hex's width and height in picture pixels)
//   opacity=0.85
//   shown=1
#pragma once

#include "map/picture_fit.h"

#include <string>
#include <string_view>

namespace hexmap {

struct MapPicture {
    std::string picture;      // as written in the file: relative to the scenario's folder
    bool fitted = false;      // origin and hex were given
    PictureFit fit;
    double opacity = 1;       // 0.05 to 1
    bool shown = true;
    bool empty() const { return picture.empty() && !fitted; }
    bool operator==(const MapPicture&) const = default;
};

// "NAME.map" beside the scenario file `scenario`.
std::string PictureFilePath(const std::string& scenario);

// The file's text; values the reader cannot take are left at their defaults.
std::string FormatPictureFile(const MapPicture& m);
MapPicture ParsePictureFile(std::string_view text);

// The largest ".map" file read.
constexpr std::size_t kPictureFileMax = 64 * 1024;

struct PictureFileRead {
    enum State { absent, ok, refused } state = absent;
    MapPicture map;
    std::string why; // for refused: "NAME: Is a directory, not a regular file"
};
// Reads `path` when it is a regular file (or a link to one) of at most
// kPictureFileMax bytes.
PictureFileRead ReadPictureFile(const std::string& path);
// Writes `path` through the safe writer; false with the reason in `error`.
bool WritePictureFile(const std::string& path, const MapPicture& m, std::string& error);

// The picture's path as written for a scenario in folder `dir` (relative to
// it where the picture lies below it or beside it), and back.
std::string PictureRelative(const std::string& dir, const std::string& absolute);
std::string PictureAbsolute(const std::string& dir, const std::string& written);

} // namespace hexmap
