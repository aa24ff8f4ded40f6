// Field scanning as the C library's scanf does it, over 8-bit text. Once a
// field fails to convert, every later field fails too.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct FieldScan {
    explicit FieldScan(std::string_view text) : s(text) {}

    // "%i": optional sign, then 0x hexadecimal, a leading 0 octal, or
    // decimal. "08" reads 0 and leaves "8" for the next field.
    bool int_auto(std::uint32_t& v);
    // "%d": optional sign and decimal digits; a leading zero is decimal.
    bool int_dec(std::uint32_t& v);
    // "%s": a run of characters that are not white space.
    bool word(std::string& w);
    // A literal character of the pattern, matched at once (no skipping).
    bool lit(char c);
    // The first characters up to white space, without skipping any before.
    std::string leading_word();
    // Every field so far converted and another number ("%i") follows: the
    // line holds more numbers than its fields.
    bool number_follows() const;

    // Stores into a field of the record when the field converts.
    bool auto16(std::int16_t& f);
    bool auto32(std::int32_t& f);
    bool dec16(std::int16_t& f);
    bool dec32(std::int32_t& f);

    std::string_view s;
    std::size_t pos = 0;
    bool ok = true;

private:
    void skip_space();
    bool digits(unsigned base, std::uint32_t& v);
    bool signed_int(bool auto_base, std::uint32_t& v);
};

// The member count of a reserve header line of the file, read as the
// reader reads it (the ninth number from the line's third character on).
std::int16_t ReserveLineCount(std::string_view line);
