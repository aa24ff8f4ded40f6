// Looking for a text inside other texts with letter case ignored.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pf {

// A Windows-1252 byte with its letter case folded to lower case: A-Z,
// the accented capitals, and the capitals of S, Z, OE and Y with marks.
unsigned char fold_case(unsigned char c);

// Finds one text inside others, letter case ignored. Built once per search,
// so that a scan through many entries pays for the set-up only once. Places
// are tried sixteen at a time by their first and last byte, then compared.
class TextFinder {
public:
    explicit TextFinder(std::string_view needle);
    bool empty() const { return needle_.empty(); }
    // Whether `hay` holds the text somewhere; an empty text is in nothing.
    bool in(std::string_view hay) const;

private:
    bool at(const unsigned char* h) const; // whether the needle stands at h, folded

    std::string needle_;                   // folded
    unsigned char first_[2]{}, last_[2]{}; // the bytes that fold to its first and last byte
};

} // namespace pf
