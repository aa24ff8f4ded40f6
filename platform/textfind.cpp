/*
 * Substring search in Windows-1252 text with letter case ignored, resting on one 256-entry fold
 * table built at compile time. The constructor folds the needle and works out which raw bytes can
 * stand for its first and last byte. The search compares the raw text with those bytes and makes
 * the full folded comparison only where both ends fit. With SSE2 this filter covers sixteen places
 * at once; a plain loop serves texts with fewer places and builds without SSE2.
 */
#include "platform/textfind.h"

#include <array>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    // The pair is not 32 apart, so the range above cannot cover it: 0xFF - 32 is 0xDF, the sharp
    // s, which folds to itself.
    t[0x9F] = 0xFF; // Y diaeresis
    return t;
}

constexpr std::array<unsigned char, 256> kFold = make_fold();

} // namespace

unsigned char fold_case(unsigned char c) { return kFold[c]; }

TextFinder::TextFinder(std::string_view needle) {
    needle_.reserve(needle.size());
    for (char c : needle) needle_.push_back(static_cast<char>(kFold[static_cast<unsigned char>(c)]));
    if (needle_.empty()) return;
    // A folded byte comes from itself and at most one capital.
    auto sources = [](unsigned char folded, unsigned char out[2]) {
        // Both slots start as the folded byte, so a byte without a capital, such as a digit, is
        // merely tested twice; 'q' gives 'q' and 'Q'.
        out[0] = out[1] = folded;
        for (int c = 0; c < 256; ++c)
            if (kFold[c] == folded && c != folded) out[1] = static_cast<unsigned char>(c);
    };
    sources(static_cast<unsigned char>(needle_.front()), first_);
    sources(static_cast<unsigned char>(needle_.back()), last_);
}

bool TextFinder::at(const unsigned char* h) const {
    const auto* n = reinterpret_cast<const unsigned char*>(needle_.data());
    for (std::size_t i = 0; i < needle_.size(); ++i)
        if (kFold[h[i]] != n[i]) return false;
    return true;
}

bool TextFinder::in(std::string_view hay) const {
    const std::size_t m = needle_.size();
    if (m == 0 || hay.size() < m) return false;
    const auto* h = reinterpret_cast<const unsigned char*>(hay.data());
    const std::size_t places = hay.size() - m + 1; // where the needle may start
    std::size_t i = 0;
#if defined(__SSE2__)
    if (places >= 16) {
        const __m128i f0 = _mm_set1_epi8(static_cast<char>(first_[0]));
        const __m128i f1 = _mm_set1_epi8(static_cast<char>(first_[1]));
        const __m128i l0 = _mm_set1_epi8(static_cast<char>(last_[0]));
        const __m128i l1 = _mm_set1_epi8(static_cast<char>(last_[1]));
        for (;;) {
            // With 20 places the first round covers 0 to 15; i then goes from 16 back to 4, and
            // the second covers 4 to 19.
            if (i + 16 > places) i = places - 16; // the last sixteen places, overlapping the ones before
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i));
            // As i is at most places - 16, the furthest byte read, i + m + 14, is at most
            // hay.size() - 1, so neither load leaves the text.
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i + m - 1));
            const __m128i first = _mm_or_si128(_mm_cmpeq_epi8(a, f0), _mm_cmpeq_epi8(a, f1));
            const __m128i last = _mm_or_si128(_mm_cmpeq_epi8(b, l0), _mm_cmpeq_epi8(b, l1));
            // Bit k stands for place i + k; each round tries the lowest set bit and clears it.
            for (unsigned bits = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(first, last))); bits;
                 bits &= bits - 1)
                if (at(h + i + static_cast<std::size_t>(__builtin_ctz(bits)))) return true;
            if (i + 16 >= places) return false;
            i += 16;
        }
    }
#endif
    for (; i < places; ++i) {
        const unsigned char a = h[i], b = h[i + m - 1];
        if ((a == first_[0] || a == first_[1]) && (b == last_[0] || b == last_[1]) && at(h + i)) return true;
    }
    return false;
}

} // namespace pf
