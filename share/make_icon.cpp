// Build tool: writes icon 1 as a PNG of the given size for the desktop,
// scaled up by whole pixels, its background colour made transparent.
// Usage: qm_make_icon SIZE OUT.png
#include "resources/templates.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr std::uint8_t kBackground = 4; // the colour round the hexagon

// Table-driven CRC-32 with the reflected polynomial, as PNG wants it. The value is inverted on the
// way in and again on the way out, so `crc` = 0 starts afresh and an earlier result can be passed
// in to carry on over more bytes.
std::uint32_t crc32(const std::uint8_t* p, std::size_t n, std::uint32_t crc = 0) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (std::size_t i = 0; i < n; ++i) crc = table[(crc ^ p[i]) & 0xff] ^ (crc >> 8);
    return ~crc;
}

// High byte first, the order PNG uses for its numbers and zlib for its closing checksum.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}

// The length counts the data alone, while the checksum covers the four type letters and the data.
// That is why the two are joined in `body` first. `type` must have at least four characters.
void chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
    put32(out, static_cast<std::uint32_t>(data.size()));
    std::vector<std::uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    put32(out, crc32(body.data(), body.size()));
}

// A zlib stream of stored (uncompressed) blocks: simple, and small enough here.
std::vector<std::uint8_t> zlib_stored(const std::vector<std::uint8_t>& raw) {
    std::vector<std::uint8_t> z = {0x78, 0x01};
    std::size_t at = 0;
    // The test comes last so that empty input still gives one final block. A 256-pixel icon has
    // 256 * (1 + 4 * 256) = 262400 raw bytes: four blocks of 65535 and a fifth of 260.
    do {
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        // The first byte is 1 on the last block only. The length follows, low byte first, then its
        // complement; 65535 is the most that two bytes can hold.
        z.push_back(at + n == raw.size() ? 1 : 0);
        z.push_back(static_cast<std::uint8_t>(n));
        z.push_back(static_cast<std::uint8_t>(n >> 8));
        z.push_back(static_cast<std::uint8_t>(~n));
        z.push_back(static_cast<std::uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + static_cast<long>(at), raw.begin() + static_cast<long>(at + n));
        at += n;
    } while (at < raw.size());
    // Adler-32 of the raw bytes, not of the blocks, with `b` in the high half. Taking the
    // remainder at each step keeps both sums below 65521.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    put32(z, (b << 16) | a);
    return z;
}

} // namespace

int main(int argc, char** argv) {
    const res::IconData* ic = res::icon(1);
    const int size = argc == 3 ? std::atoi(argv[1]) : 0;
    // `ic` is tested before its width is used. A wrong argument count or a SIZE that is no number
    // leaves `size` at 0 and ends here, so argv[2] is read only when it was given.
    if (!ic || size <= 0 || size % ic->width != 0 || ic->width != ic->height) {
        std::fprintf(stderr, "usage: qm_make_icon SIZE OUT.png (SIZE a multiple of %d)\n", ic ? ic->width : 32);
        return 2;
    }
    const int scale = size / ic->width;
    std::vector<std::uint8_t> raw;
    for (int y = 0; y < size; ++y) {
        // PNG expects a filter byte ahead of every row, so a row takes 1 + 4 * size bytes.
        raw.push_back(0); // no filter
        for (int x = 0; x < size; ++x) {
            // Whole-number division repeats each source pixel: at scale 2, columns 0 and 1 both
            // read source column 0. The mask keeps the index within 0 to 15.
            const std::uint8_t i = ic->pixels[(y / scale) * ic->width + x / scale] & 15;
            const std::uint32_t rgb = ic->palette[i];
            raw.push_back(static_cast<std::uint8_t>(rgb >> 16));
            raw.push_back(static_cast<std::uint8_t>(rgb >> 8));
            raw.push_back(static_cast<std::uint8_t>(rgb));
            // Transparency goes by palette index, not by colour: another index with the same RGB
            // stays opaque.
            raw.push_back(i == kBackground ? 0 : 255);
        }
    }
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<std::uint8_t> ihdr;
    put32(ihdr, static_cast<std::uint32_t>(size));
    put32(ihdr, static_cast<std::uint32_t>(size));
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0}); // 8 bits, RGBA
    chunk(png, "IHDR", ihdr);
    chunk(png, "IDAT", zlib_stored(raw));
    chunk(png, "IEND", {});
    std::FILE* f = std::fopen(argv[2], "wb");
    // The result of fclose counts too, since buffered bytes may reach the disk only then.
    if (!f || std::fwrite(png.data(), 1, png.size(), f) != png.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "qm_make_icon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
