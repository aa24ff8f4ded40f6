// Windows-1252 text to and from UTF-8, losslessly for every byte.
#pragma once

#include <string>
#include <string_view>

namespace pf {

// Every byte maps to one character; the five undefined bytes (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) map to U+0081, U+008D, U+008F, U+0090, U+009D.
std::string cp1252_to_utf8(std::string_view bytes);
// The inverse. A character with no byte (or invalid UTF-8) makes the result
// false; `out` then holds '?' in its place.
bool utf8_to_cp1252(std::string_view utf8, std::string& out);
// Code point of byte b.
char32_t cp1252_char(unsigned char b);
// Byte of code point c, or -1 when it has none.
int cp1252_byte(char32_t c);

} // namespace pf
