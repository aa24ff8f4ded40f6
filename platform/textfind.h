// Looking for a text inside other texts with letter case ignored.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace pf {

// A Windows-1252 byte with its letter case folded to lower case: A-Z,
// the accented capitals, and the capitals of S, Z, OE and Y with marks.
unsigned char fold_case(unsigned char c);

// Finds one text inside others, letter case ignored. Built once per search,
// so that a scan through many entries pays for the set-up only once.
class TextFinder {
public:
    explicit TextFinder(std::string_view needle);
    bool empty() const { return needle_.empty(); }
    // Whether `hay` holds the text somewhere; an empty text is in nothing.
    bool in(std::string_view hay) const;

private:
    std::string needle_;                 // folded
    std::array<unsigned char, 256> shift_{}; // skip after a mismatch, by the folded byte under the last place
};

} // namespace pf
