/*
 * Recognises a picture by its leading bytes and takes its sides from fixed offsets, or for a JPEG
 * by stepping through its segments. ReadPictureInfo fills a buffer from the start of the file and
 * hands it to PictureInfoOf, which tests one signature after another, each with the length its
 * fields need. PictureReadable judges the result by kind and pixel count alone, without the file.
 */
#include "map/picture_size.h"

#include "os/textfile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hexmap {

namespace {

// The cast keeps bytes from 0x80 up positive: where char is signed, 0xFF would widen to 0xFFFFFFFF
// and spoil the shifts. These helpers check no range; the caller must.
unsigned Byte(std::string_view s, std::size_t i) { return static_cast<unsigned char>(s[i]); }
unsigned Be16(std::string_view s, std::size_t i) { return Byte(s, i) << 8 | Byte(s, i + 1); }
unsigned Be32(std::string_view s, std::size_t i) { return Be16(s, i) << 16 | Be16(s, i + 2); }
unsigned Le16(std::string_view s, std::size_t i) { return Byte(s, i) | Byte(s, i + 1) << 8; }
unsigned Le32(std::string_view s, std::size_t i) { return Le16(s, i) | Le16(s, i + 2) << 16; }

PictureInfo Jpeg(std::string_view s) {
    // Markers after the start: each FF xx with a 16-bit length, up to a frame header.
    std::size_t i = 2;
    // The furthest byte read below is i + 8, the low half of the width.
    while (i + 9 < s.size()) {
        if (Byte(s, i) != 0xFF) return {};
        const unsigned m = Byte(s, i + 1);
        if (m == 0xFF) {
            ++i;
            continue;
        }
        const bool frame = m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
        if (frame) return {PictureKind::Jpeg, int(Be16(s, i + 7)), int(Be16(s, i + 5))};
        // These markers stand alone, with no length after them to skip by.
        if (m == 0xD8 || (m >= 0xD0 && m <= 0xD7)) {
            i += 2;
            continue;
        }
        // The length counts its own two bytes but not the marker: a length of 16 moves i by 18.
        i += 2 + Be16(s, i + 2);
    }
    return {};
}

} // namespace

PictureInfo PictureInfoOf(std::string_view s) {
    if (s.size() >= 24 && s.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8) && s.substr(12, 4) == "IHDR")
        return {PictureKind::Png, int(Be32(s, 16)), int(Be32(s, 20)), s.size() > 28 && Byte(s, 28) != 0};
    if (s.size() >= 4 && Byte(s, 0) == 0xFF && Byte(s, 1) == 0xD8) return Jpeg(s);
    if (s.size() >= 10 && (s.substr(0, 6) == "GIF87a" || s.substr(0, 6) == "GIF89a"))
        return {PictureKind::Gif, int(Le16(s, 6)), int(Le16(s, 8))};
    if (s.size() >= 26 && s.substr(0, 2) == "BM") {
        const int h = int(Le32(s, 22));
        return {PictureKind::Bmp, int(Le32(s, 18)), h < 0 ? -h : h};
    }
    return {};
}

bool PictureReadable(const PictureInfo& info, std::string& why, const std::string& name) {
    const bool tiled = info.kind == PictureKind::Jpeg || (info.kind == PictureKind::Png && !info.interlaced);
    // In double, since w * h * 4 can overflow an int. 8192 x 4096 pixels make exactly 128 MB and
    // still pass.
    const double mb = double(info.w) * double(info.h) * 4 / (1 << 20);
    if (tiled || mb <= kWholeReadLimitMB) return true;
    why = name + " is " + std::to_string(info.w) + " x " + std::to_string(info.h) +
          " pixels: a picture of this kind (GIF, BMP or an interlaced PNG) is read only up to " +
          std::to_string(kWholeReadLimitMB) + " MB; save it as PNG or JPEG";
    return false;
}

bool ReadPictureInfo(const std::string& path, PictureInfo& out, std::string& why) {
    // Without O_NONBLOCK, opening a FIFO that has no writer would block before fstat could refuse
    // it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        why = path + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = path + ": " + (S_ISREG(st.st_mode) ? std::string(std::strerror(errno)) : pf::not_a_file_reason(st.st_mode));
        ::close(fd);
        return false;
    }
    // A JPEG's frame header may follow a large thumbnail: look a little way in.
    std::string head(256 * 1024, '\0');
    std::size_t got = 0;
    while (got < head.size()) {
        const ssize_t n = ::read(fd, head.data() + got, head.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += std::size_t(n);
    }
    ::close(fd);
    head.resize(got);
    out = PictureInfoOf(head);
    // A 32-bit side of 2^31 or more has turned negative as an int and is refused here. By now out
    // is overwritten, even on failure.
    if (out.kind == PictureKind::Unknown || out.w <= 0 || out.h <= 0) {
        why = path + ": not a PNG, JPEG, GIF or BMP picture";
        return false;
    }
    return true;
}

} // namespace hexmap
