#include "platform/textfind.h"

#include <algorithm>

namespace pf {

namespace {

constexpr std::array<unsigned char, 256> make_fold() {
    std::array<unsigned char, 256> t{};
    for (int c = 0; c < 256; ++c) t[c] = static_cast<unsigned char>(c);
    for (int c = 'A'; c <= 'Z'; ++c) t[c] = static_cast<unsigned char>(c + 32);
    for (int c = 0xC0; c <= 0xDE; ++c)
        if (c != 0xD7) t[c] = static_cast<unsigned char>(c + 32); // not the multiplication sign
    t[0x8A] = 0x9A; // S caron
    t[0x8C] = 0x9C; // OE
    t[0x8E] = 0x9E; // Z caron
    t[0x9F] = 0xFF; // Y diaeresis
    return t;
}

constexpr std::array<unsigned char, 256> kFold = make_fold();

} // namespace

unsigned char fold_case(unsigned char c) { return kFold[c]; }

TextFinder::TextFinder(std::string_view needle) {
    needle_.reserve(needle.size());
    for (char c : needle) needle_.push_back(static_cast<char>(kFold[static_cast<unsigned char>(c)]));
    // Horspool's table over folded bytes: how far the text may move on when
    // the byte under the needle's last place is b. Texts longer than 255
    // bytes move on at most 255 places, which is still correct.
    const std::size_t m = needle_.size();
    const unsigned char full = static_cast<unsigned char>(std::min<std::size_t>(m, 255));
    shift_.fill(full);
    for (std::size_t i = 0; i + 1 < m; ++i)
        shift_[static_cast<unsigned char>(needle_[i])] =
            static_cast<unsigned char>(std::min<std::size_t>(m - 1 - i, 255));
}

bool TextFinder::in(std::string_view hay) const {
    const std::size_t m = needle_.size();
    if (m == 0 || hay.size() < m) return false;
    const auto* h = reinterpret_cast<const unsigned char*>(hay.data());
    const auto* n = reinterpret_cast<const unsigned char*>(needle_.data());
    const unsigned char last = n[m - 1];
    for (std::size_t at = 0; at + m <= hay.size();) {
        const unsigned char b = kFold[h[at + m - 1]];
        if (b == last) {
            std::size_t i = 0;
            while (i + 1 < m && kFold[h[at + i]] == n[i]) ++i;
            if (i + 1 >= m) return true;
        }
        at += shift_[b];
    }
    return false;
}

} // namespace pf
