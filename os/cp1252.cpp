// Windows-1252 <-> UTF-8. Bytes 0x00-0x7F and 0xA0-0xFF are their own code
// points; 0x80-0x9F go through the table below, where the five bytes that
// Windows-1252 leaves undefined stand for the C1 control of the same value,
// so that every byte survives a trip through Unicode.
#include "os/cp1252.h"

namespace pf {

namespace {

constexpr char32_t high_table[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};

void put_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        // Every code point of the table is below U+10000.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Decodes one character at s[i], advancing i. Returns -1 for an invalid
// sequence; i then stands after its longest valid-looking start (at least
// one byte), so one bad sequence gives one replacement.
long next_utf8(std::string_view s, std::size_t& i) {
    unsigned char b = static_cast<unsigned char>(s[i++]);
    if (b < 0x80)
        return b;
    int extra;
    char32_t c;
    char32_t lo = 0x80, hi = 0xBF; // range of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
        extra = 1;
        c = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        extra = 2;
        c = b & 0x0F;
        if (b == 0xE0)
            lo = 0xA0; // overlong
        if (b == 0xED)
            hi = 0x9F; // surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
        extra = 3;
        c = b & 0x07;
        if (b == 0xF0)
            lo = 0x90; // overlong
        if (b == 0xF4)
            hi = 0x8F; // above U+10FFFF
    } else {
        return -1;
    }
    for (int k = 0; k < extra; ++k) {
        if (i >= s.size())
            return -1;
        unsigned char t = static_cast<unsigned char>(s[i]);
        if (k == 0 ? (t < lo || t > hi) : (t < 0x80 || t > 0xBF))
            return -1;
        c = (c << 6) | (t & 0x3F);
        ++i;
    }
    return static_cast<long>(c);
}

} // namespace

char32_t cp1252_char(unsigned char b) {
    if (b >= 0x80 && b <= 0x9F)
        return high_table[b - 0x80];
    return b;
}

int cp1252_byte(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<int>(c);
    for (int k = 0; k < 32; ++k)
        if (high_table[k] == c)
            return 0x80 + k;
    return -1;
}

std::string cp1252_to_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    for (char ch : bytes)
        put_utf8(out, cp1252_char(static_cast<unsigned char>(ch)));
    return out;
}

bool utf8_to_cp1252(std::string_view utf8, std::string& out) {
    out.clear();
    out.reserve(utf8.size());
    bool ok = true;
    std::size_t i = 0;
    while (i < utf8.size()) {
        long c = next_utf8(utf8, i);
        int b = c < 0 ? -1 : cp1252_byte(static_cast<char32_t>(c));
        if (b < 0) {
            out += '?';
            ok = false;
        } else {
            out += static_cast<char>(b);
        }
    }
    return ok;
}

} // namespace pf
