// A picture's size in pixels and its kind, from the first bytes of the file,
// without decoding it; for the SVG link and before the painter reads it.
#pragma once

#include <string>
#include <string_view>

namespace hexmap {

enum class PictureKind { Unknown, Png, Jpeg, Gif, Bmp };

struct PictureInfo {
    PictureKind kind = PictureKind::Unknown;
    int w = 0, h = 0;
    bool interlaced = false; // a PNG whose rows come in seven passes
};

// The size from a file's first bytes; kind Unknown when they are of no kind
// known here or end too soon.
PictureInfo PictureInfoOf(std::string_view head);

// Kinds read whole (GIF, BMP, an interlaced PNG) are taken up to this many
// megabytes of pixels, the image reader's limit; PNG and JPEG at any size.
constexpr int kWholeReadLimitMB = 128;
// False, with the reason in `why`, for a picture shown only beyond that.
bool PictureReadable(const PictureInfo& info, std::string& why, const std::string& name = "The picture");

// Reads the start of `path` when it is a regular file (a pipe or device is
// refused without waiting on it); false with the reason in `why`.
bool ReadPictureInfo(const std::string& path, PictureInfo& out, std::string& why);

} // namespace hexmap
