// Field scanning for lines of the scenario file and list entries.
#include "scenario/scan.h"

#include <type_traits>

namespace {

// The six characters that isspace accepts in the C locale, compared directly so that a negative
// char is simply not white space.
bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int digit_value(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // 99 is above every base in use (8, 10 and 16), so the one test against the base in digits()
    // also rejects characters that are no digit at all.
    return 99;
}

} // namespace

void FieldScan::skip_space() {
    while (pos < s.size() && is_space(s[pos]))
        ++pos;
}

// Digits of `base` from pos on, at least one; the value wraps modulo 2^32.
bool FieldScan::digits(unsigned base, std::uint32_t& v) {
    std::size_t start = pos;
    v = 0;
    if (base == 10) {
        // A character below '0' wraps to a large unsigned value, so a single compare checks both
        // ends of the range.
        while (pos < s.size() && static_cast<unsigned>(s[pos] - '0') < 10u)
            v = v * 10 + static_cast<unsigned>(s[pos++] - '0');
        return pos > start;
    }
    while (pos < s.size() && static_cast<unsigned>(digit_value(s[pos])) < base) {
        v = v * base + static_cast<unsigned>(digit_value(s[pos]));
        ++pos;
    }
    return pos > start;
}

// An optional sign, then with auto_base 0x hexadecimal, a leading 0 octal
// or decimal digits, else decimal digits only; a minus negates modulo 2^32.
bool FieldScan::signed_int(bool auto_base, std::uint32_t& v) {
    if (!ok)
        return false;
    skip_space();
    bool neg = false;
    if (pos < s.size() && (s[pos] == '-' || s[pos] == '+'))
        neg = s[pos++] == '-';
    if (auto_base && pos < s.size() && s[pos] == '0') {
        // The prefix counts only when a hexadecimal digit follows it: "0x1F" gives 31, while "0xg"
        // takes the octal branch, reads 0 and leaves "xg" for the next field.
        if (pos + 2 < s.size() && (s[pos + 1] == 'x' || s[pos + 1] == 'X') &&
            digit_value(s[pos + 2]) < 16) {
            pos += 2;
            digits(16, v);
        } else {
            digits(8, v); // the 0 itself is an octal digit
        }
    } else if (!digits(10, v)) {
        // Clearing ok makes each later conversion return false at once; pos stays after any blanks
        // and sign already passed.
        return ok = false;
    }
    // "-5" becomes 4294967291 here, and store() turns that bit pattern back into -5.
    if (neg)
        v = 0u - v;
    return true;
}

bool FieldScan::int_auto(std::uint32_t& v) { return signed_int(true, v); }
bool FieldScan::int_dec(std::uint32_t& v) { return signed_int(false, v); }

bool FieldScan::word(std::string& w) {
    if (!ok)
        return false;
    skip_space();
    std::size_t start = pos;
    while (pos < s.size() && !is_space(s[pos]))
        ++pos;
    if (pos == start)
        return ok = false;
    w.assign(s.substr(start, pos - start));
    return true;
}

// Looks ahead with a copy of pos, so the scan does not move. One decimal digit after the sign is
// enough, since octal and 0x numbers also begin with one.
bool FieldScan::number_follows() const {
    if (!ok)
        return false;
    std::size_t p = pos;
    while (p < s.size() && is_space(s[p]))
        ++p;
    if (p < s.size() && (s[p] == '-' || s[p] == '+'))
        ++p;
    return p < s.size() && s[p] >= '0' && s[p] <= '9';
}

bool FieldScan::lit(char c) {
    if (!ok)
        return false;
    if (pos < s.size() && s[pos] == c) {
        ++pos;
        return true;
    }
    return ok = false;
}

// Neither tests nor changes ok; the result is empty when pos is at white space or at the end.
std::string FieldScan::leading_word() {
    std::size_t start = pos;
    while (pos < s.size() && !is_space(s[pos]))
        ++pos;
    return std::string(s.substr(start, pos - start));
}

namespace {

// Reads one number with `read` and stores it, wrapped to the field's width.
template <class Field>
bool store(FieldScan& sc, bool (FieldScan::*read)(std::uint32_t&), Field& f) {
    std::uint32_t v;
    // A failed read leaves the field as it was, so callers set their defaults beforehand.
    if (!(sc.*read)(v))
        return false;
    // For a 16-bit field 70000 is stored as 4464 and 65535 as -1.
    f = static_cast<Field>(static_cast<std::make_unsigned_t<Field>>(v));
    return true;
}

} // namespace

bool FieldScan::auto16(std::int16_t& f) { return store(*this, &FieldScan::int_auto, f); }
bool FieldScan::auto32(std::int32_t& f) { return store(*this, &FieldScan::int_auto, f); }
bool FieldScan::dec16(std::int16_t& f) { return store(*this, &FieldScan::int_dec, f); }
bool FieldScan::dec32(std::int32_t& f) { return store(*this, &FieldScan::int_dec, f); }

std::int16_t ReserveLineCount(std::string_view line) {
    // substr throws when its start is past the end, so a line shorter than two characters is cut
    // to an empty one.
    FieldScan sc(line.substr(line.size() < 2 ? line.size() : 2));
    // The zeros stand for numbers the line lacks: with fewer than nine, the count returned is 0.
    std::int16_t v[9] = {};
    for (std::int16_t& f : v)
        sc.auto16(f);
    return v[8];
}
