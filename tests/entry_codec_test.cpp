// The entry codec on odd entries: 8-bit identifiers, the widest and wrapped
// numbers, missing fields, blanks and separators as the parsers accept them.
// Each row holds what the parsers and formatters gave before they became one
// codec; every text a formatter writes reads back to the same fields and is
// written again byte for byte.
#include "map/entry_fields.h"
#include "map/tooltip.h"
#include "resources/ids.h"
#include "resources/templates.h"
#include "scenario/entries.h"
#include "scenario/unit_flags.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <vector>

namespace {

// Flattens the numbers into one vector, so a single comparison covers them all and a failure
// prints the whole list. The order has to match the columns of the row tables. The name is not a
// number and is checked on its own.
std::vector<long> Fields(const UNITREC& u) { return {u.dir, u.loc, u.st, u.fa, u.mv, u.x, u.y, u.flags}; }
// The order is that of the entry's text, month before day before year, so a row's fields can be
// read off against its entry from left to right.
std::vector<long> Fields(const RSVHDR& h) {
    return {h.month, h.day, h.year, h.hour, h.minute, h.x, h.y, h.prot, h.count, h.rsv_q};
}

// A row checks two ways of writing. Rebuilding goes through the fields and normalises spacing,
// padding and wrapped values; moving replaces just the hex in the original text and keeps every
// other byte. "X 65536 ..." is rebuilt with 00, yet keeps its 65536 when moved.
struct UnitRow {
    const char* entry;
    // Counts the name, if there is one, and each number read before the parser stops. A full entry
    // gives 1 + 8 = 9 and a bare "X" gives 1. An entry that starts with a blank has an empty name,
    // which is not counted.
    int read;
    const char* name;
    std::vector<long> fields; // dir, loc, st, fa, mv, x, y, flags
    const char* rebuilt;      // the entry written again from its fields
    // A move needs both x and y, so rows that read 8 or 9 have a text here and those that stop at
    // 7 or earlier have none. The new numbers are padded to two characters with the minus sign
    // counted: 7 becomes 07, -8 stays -8.
    const char* at_7_m8;      // the entry moved to hex 7,-8; nullptr: it holds no hex
};

// Numbers wrap to the width of their field. In 16 bits 70000 - 65536 = 4464 and 99999 - 131072 =
// -31073; in the 32-bit flags 4294967296 becomes 0. The comma must touch the x before it, while
// blanks after it are accepted, so "06 ,07" stops at 7 and "06, 07" reads on. Tabs and line breaks
// separate like blanks, but bytes such as \xA0 and \x85 belong to the name. A lone minus or a
// letter ends the reading.
const UnitRow kUnitRows[] = {
        {"1.2.3      01 02 05 03 04 12,34 00", 9, "1.2.3", {1, 2, 5, 3, 4, 12, 34, 0}, "1.2.3      01 02 05 03 04 12,34 00", "1.2.3      01 02 05 03 04 07,-8 00"},
        {"\xC9t\xE9.1\xFF\xA0x 01 02 05 03 04 12,34 00", 9, "\xC9t\xE9.1\xFF\xA0x", {1, 2, 5, 3, 4, 12, 34, 0}, "\xC9t\xE9.1\xFF\xA0x   01 02 05 03 04 12,34 00", "\xC9t\xE9.1\xFF\xA0x 01 02 05 03 04 07,-8 00"},
        {"\x85\x80\x9F 32 16 09 01 02 03,04 05", 9, "\x85\x80\x9F", {32, 16, 9, 1, 2, 3, 4, 5}, "\x85\x80\x9F        32 16 09 01 02 03,04 05", "\x85\x80\x9F 32 16 09 01 02 07,-8 05"},
        {"1.2 -32768 32767 -32768 32767 -32768 -32768,32767 -2147483648", 9, "1.2", {-32768, 32767, -32768, 32767, -32768, -32768, 32767, -2147483648}, "1.2        -32768 32767 -32768 32767 -32768 -32768,32767 -2147483648", "1.2 -32768 32767 -32768 32767 -32768 07,-8 -2147483648"},
        {"X 65536 70000 -65535 99999 0 40000,-40000 4294967296", 9, "X", {0, 4464, 1, -31073, 0, -25536, 25536, 0}, "X          00 4464 01 -31073 00 -25536,25536 00", "X 65536 70000 -65535 99999 0 07,-8 4294967296"},
        {"X 000000000000000000001 -0 +7 0010 08 009,0009 0777", 9, "X", {1, 0, 7, 10, 8, 9, 9, 777}, "X          01 00 07 10 08 09,09 777", "X 000000000000000000001 -0 +7 0010 08 07,-8 0777"},
        {"2.1        01 02", 3, "2.1", {1, 2, 0, 0, 0, 0, 0, 0}, "2.1        01 02 00 00 00 00,00 00", nullptr},
        {"", 0, "", {0, 0, 0, 0, 0, 0, 0, 0}, "           00 00 00 00 00 00,00 00", nullptr},
        {"   ", 0, "", {0, 0, 0, 0, 0, 0, 0, 0}, "           00 00 00 00 00 00,00 00", nullptr},
        {"X", 1, "X", {0, 0, 0, 0, 0, 0, 0, 0}, "X          00 00 00 00 00 00,00 00", nullptr},
        {"X 01 02 03 04 05 06", 7, "X", {1, 2, 3, 4, 5, 6, 0, 0}, "X          01 02 03 04 05 06,00 00", nullptr},
        {"X 01 02 03 04 05 06,", 7, "X", {1, 2, 3, 4, 5, 6, 0, 0}, "X          01 02 03 04 05 06,00 00", nullptr},
        {"X 01 02 03 04 05 06,07", 8, "X", {1, 2, 3, 4, 5, 6, 7, 0}, "X          01 02 03 04 05 06,07 00", "X 01 02 03 04 05 07,-8"},
        {"X 01 02 03 04 05 06 ,07 08", 7, "X", {1, 2, 3, 4, 5, 6, 0, 0}, "X          01 02 03 04 05 06,00 00", nullptr},
        {"X 01 02 03 04 05 06, 07 08", 9, "X", {1, 2, 3, 4, 5, 6, 7, 8}, "X          01 02 03 04 05 06,07 08", "X 01 02 03 04 05 07,-8 08"},
        {"A   08  09 010 0010 -07   08,009   0777", 9, "A", {8, 9, 10, 10, -7, 8, 9, 777}, "A          08 09 10 10 -7 08,09 777", "A   08  09 010 0010 -07   07,-8   0777"},
        {"A\x09""1\x09""2\x09""3\x09""4\x09""5\x09""6,7\x09""8", 9, "A", {1, 2, 3, 4, 5, 6, 7, 8}, "A          01 02 03 04 05 06,07 08", "A\x09""1\x09""2\x09""3\x09""4\x09""5\x09""07,-8\x09""8"},
        {"A\x0B""1\x0C""2\x0D""3\x0A""4 5 6,7 8", 9, "A", {1, 2, 3, 4, 5, 6, 7, 8}, "A          01 02 03 04 05 06,07 08", "A\x0B""1\x0C""2\x0D""3\x0A""4 5 07,-8 8"},
        {"A - 1 2 3 4 5,6 7", 1, "A", {0, 0, 0, 0, 0, 0, 0, 0}, "A          00 00 00 00 00 00,00 00", nullptr},
        {"A 01 02 03 04 05 06,07 08 junk 99", 9, "A", {1, 2, 3, 4, 5, 6, 7, 8}, "A          01 02 03 04 05 06,07 08", "A 01 02 03 04 05 07,-8 08 junk 99"},
        {"A 01 02 03 04 05 06,07 08   ", 9, "A", {1, 2, 3, 4, 5, 6, 7, 8}, "A          01 02 03 04 05 06,07 08", "A 01 02 03 04 05 07,-8 08   "},
        {" 1.2.3 01 02 03 04 05 06,07 08", 1, "", {1, 0, 0, 0, 0, 0, 0, 0}, "           01 00 00 00 00 00,00 00", nullptr},
        {"1.2.3.4.5.6.7.8.9.10.11.12.13.14 01 01 01 01 01 32767,-32768 16777215", 9, "1.2.3.4.5.6.7.8.9.10.11.12.13.14", {1, 1, 1, 1, 1, 32767, -32768, 16777215}, "1.2.3.4.5.6.7.8.9.10.11.12.13.14 01 01 01 01 01 32767,-32768 16777215", "1.2.3.4.5.6.7.8.9.10.11.12.13.14 01 01 01 01 01 07,-8 16777215"},
        {"A 01 02 x3 04 05 06,07 08", 3, "A", {1, 2, 0, 0, 0, 0, 0, 0}, "A          01 02 00 00 00 00,00 00", nullptr},
        {"A 01 02 03 04 05 06;07 08", 7, "A", {1, 2, 3, 4, 5, 6, 0, 0}, "A          01 02 03 04 05 06,00 00", nullptr},
};

TEST(EntryCodec, UnitEntriesReadWriteAndMoveAsBefore) {
    for (const UnitRow& r : kUnitRows) {
        SCOPED_TRACE(r.entry);
        // Starts at zero, the value the rows expect for each field that a short entry does not
        // reach.
        UNITREC u{};
        EXPECT_EQ(ParseUnitEntry(r.entry, u), r.read);
        EXPECT_EQ(u.name, r.name);
        // UnitName takes the name straight from the text and has to agree with the full parser,
        // also where a leading blank makes the name empty.
        EXPECT_EQ(UnitName(r.entry), r.name);
        EXPECT_EQ(Fields(u), r.fields);
        EXPECT_EQ(FormatUnitEntry(u), r.rebuilt);
        const std::optional<std::string> moved = hexmap::UnitEntryAt(r.entry, 7, -8);
        // Presence is compared first and without stopping the test, so the text is looked at just
        // when both sides have one. Dereferencing an empty optional would be undefined.
        EXPECT_EQ(moved.has_value(), r.at_7_m8 != nullptr);
        if (moved && r.at_7_m8) {
            EXPECT_EQ(*moved, r.at_7_m8);
        }

        // The rebuilt text must be a fixed point: it reads to the same fields and is written again
        // unchanged. The count is not compared, because "2.1 01 02" reads 3 while its rebuilt text
        // holds all the numbers.
        UNITREC back{};
        ParseUnitEntry(r.rebuilt, back);
        EXPECT_EQ(back.name, u.name);
        EXPECT_EQ(Fields(back), Fields(u));
        EXPECT_EQ(FormatUnitEntry(back), r.rebuilt);
    }
}

// The same two ways of writing for a reserve group's header. It has no name, so every item counted
// is a number and a full header reads 10.
struct HeaderRow {
    const char* entry;
    int read;
    std::vector<long> fields; // month, day, year, hour, minute, x, y, prot, count, rsv_q
    const char* rebuilt;
    // Unlike in a unit entry, the hex is written without padding: 7,-8 and not 07,-8. Rows that
    // stop at 6 have an x but no y, and so cannot be moved.
    const char* at_7_m8;
    // Month, day, hour and minute padded to two digits, with the year left out. It shows the
    // wrapped values, so an hour of 65535 appears as -1, and an empty entry still gives 00/00
    // 00:00.
    const char* label; // the map marker's arrival
};

// A blank before a separator ends the reading and one after it does not: "07 /02" gives 1, "07/
// 02" gives 10. A missing comma, as in "62 20", stops after x. Written again, month, day, hour and
// minute take at least two digits and the year four, while the hex and the last three numbers are
// not padded.
const HeaderRow kHeaderRows[] = {
        {"07/02/1863 14:30 12,40 1 2 0", 10, {7, 2, 1863, 14, 30, 12, 40, 1, 2, 0}, "07/02/1863 14:30 12,40 1 2 0", "07/02/1863 14:30 7,-8 1 2 0", "07/02 14:30"},
        {"07/01/1863 08:00 00,00 00 00 00", 10, {7, 1, 1863, 8, 0, 0, 0, 0, 0, 0}, "07/01/1863 08:00 0,0 0 0 0", "07/01/1863 08:00 7,-8 00 00 00", "07/01 08:00"},
        {"09/08/1863   08:09  010,08 1 2 3", 10, {9, 8, 1863, 8, 9, 10, 8, 1, 2, 3}, "09/08/1863 08:09 10,8 1 2 3", "09/08/1863   08:09  7,-8 1 2 3", "09/08 08:09"},
        {"-1/+2/0008 -3:70000 -32768,32767 0 -7 2", 10, {-1, 2, 8, -3, 4464, -32768, 32767, 0, -7, 2}, "-1/02/0008 -3:4464 -32768,32767 0 -7 2", "-1/+2/0008 -3:70000 7,-8 0 -7 2", "-1/02 -3:4464"},
        {"7/2/1863 9:5 3,4 1", 8, {7, 2, 1863, 9, 5, 3, 4, 1, 0, 0}, "07/02/1863 09:05 3,4 1 0 0", "7/2/1863 9:5 7,-8 1", "07/02 09:05"},
        {"07/02/1863 14:30 62 20 1 9 0", 6, {7, 2, 1863, 14, 30, 62, 0, 0, 0, 0}, "07/02/1863 14:30 62,0 0 0 0", nullptr, "07/02 14:30"},
        {"07 /02/1863 14:30 1,2 3 4 5", 1, {7, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "07/00/0000 00:00 0,0 0 0 0", nullptr, "07/00 00:00"},
        {"07/ 02/1863 14:30 1,2 3 4 5", 10, {7, 2, 1863, 14, 30, 1, 2, 3, 4, 5}, "07/02/1863 14:30 1,2 3 4 5", "07/ 02/1863 14:30 7,-8 3 4 5", "07/02 14:30"},
        {"", 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "00/00/0000 00:00 0,0 0 0 0", nullptr, "00/00 00:00"},
        {"07/02/1863", 3, {7, 2, 1863, 0, 0, 0, 0, 0, 0, 0}, "07/02/1863 00:00 0,0 0 0 0", nullptr, "07/02 00:00"},
        {"07/02/1863 14:30 12,40 1 2 0 \xE9\xFF", 10, {7, 2, 1863, 14, 30, 12, 40, 1, 2, 0}, "07/02/1863 14:30 12,40 1 2 0", "07/02/1863 14:30 7,-8 1 2 0 \xE9\xFF", "07/02 14:30"},
        {"07/02/1863\x09""14:30\x09""12,\x09""40\x09""1\x09""2\x09""0", 10, {7, 2, 1863, 14, 30, 12, 40, 1, 2, 0}, "07/02/1863 14:30 12,40 1 2 0", "07/02/1863\x09""14:30\x09""7,-8\x09""1\x09""2\x09""0", "07/02 14:30"},
        {"32767/-32768/99999 65535:65536 4294967295,-1 -0 +0 00", 10, {32767, -32768, -31073, -1, 0, -1, -1, 0, 0, 0}, "32767/-32768/-31073 -1:00 -1,-1 0 0 0", "32767/-32768/99999 65535:65536 7,-8 -0 +0 00", "32767/-32768 -1:00"},
        {"07/02/1863 14:30 12 ,40 1 2 0", 6, {7, 2, 1863, 14, 30, 12, 0, 0, 0, 0}, "07/02/1863 14:30 12,0 0 0 0", nullptr, "07/02 14:30"},
};

TEST(EntryCodec, ReserveHeadersReadWriteAndMoveAsBefore) {
    for (const HeaderRow& r : kHeaderRows) {
        SCOPED_TRACE(r.entry);
        RSVHDR h{};
        EXPECT_EQ(ParseRsvHdr(r.entry, h), r.read);
        EXPECT_EQ(Fields(h), r.fields);
        EXPECT_EQ(FormatRsvHdr(h), r.rebuilt);
        const std::optional<std::string> moved = hexmap::HeaderEntryAt(r.entry, 7, -8);
        EXPECT_EQ(moved.has_value(), r.at_7_m8 != nullptr);
        if (moved && r.at_7_m8) {
            EXPECT_EQ(*moved, r.at_7_m8);
        }
        EXPECT_EQ(hexmap::MarkerLabel(r.entry), r.label);

        RSVHDR back{};
        // With no name that could be empty, a rebuilt header always holds ten readable numbers, so
        // the count can be checked here, which the unit test cannot do.
        EXPECT_EQ(ParseRsvHdr(r.rebuilt, back), 10);
        EXPECT_EQ(Fields(back), Fields(h));
        EXPECT_EQ(FormatRsvHdr(back), r.rebuilt);
    }
}

struct MemberRow {
    const char* entry;
    const char* id;
    const char* rebuilt;
};

// However many blanks or tabs lead, two blanks are written, and whatever follows the identifier is
// dropped. An entry of blanks alone is still a member, one with an empty name.
const MemberRow kMemberRows[] = {
        {"  1.2.3", "1.2.3", "  1.2.3"},
        {"  \xC9t\xE9.1\xFF", "\xC9t\xE9.1\xFF", "  \xC9t\xE9.1\xFF"},
        {"    1.2.3", "1.2.3", "  1.2.3"},
        {"  1.2.3 extra", "1.2.3", "  1.2.3"},
        {" \x09""1.2", "1.2", "  1.2"},
        {"  ", "", "  "},
        {" ", "", "  "},
        {"  1.2.3   ", "1.2.3", "  1.2.3"},
};

TEST(EntryCodec, MemberEntriesReadAndWriteAsBefore) {
    for (const MemberRow& r : kMemberRows) {
        SCOPED_TRACE(r.entry);
        EXPECT_TRUE(IsMemberEntry(r.entry));
        EXPECT_EQ(MemberName(r.entry), r.id);
        // This goes through the name, so a member's original spacing is not kept: four leading
        // blanks come back as two.
        EXPECT_EQ(FormatMember(MemberName(r.entry)), r.rebuilt);
        EXPECT_EQ(MemberName(r.rebuilt), r.id);
    }
}

// The number formatter against the C library's printf, at the edges of
// every width an entry uses.
TEST(EntryCodec, NumbersAreWrittenAsPrintfWritesThem) {
    // The values sit on both sides of each change in digit count. LONG_MIN is there because it has
    // no positive counterpart, so a formatter that simply negates it would overflow.
    const long values[] = {0, 1, -1, 7, -7, 9, 10, -10, 99, -99, 100, 999, -999, 1000, 1863, 9999, -9999, 10000,
                           32767, -32768, 65535, INT_MAX, INT_MIN, LONG_MAX, LONG_MIN};
    char want[64];
    for (long v : values) {
        for (int width : {0, 2, 3, 4, 6}) {
            SCOPED_TRACE(std::to_string(v) + " width " + std::to_string(width));
            // The leading x shows that the number is appended and that the width counts the number
            // alone, not the text before it. The minus sign is part of the width: -7 in width 3 is
            // "-07" with zeros and " -7" with blanks.
            std::string zeros = "x", blanks = "x";
            AppendNumber(zeros, v, width);
            AppendNumber(blanks, v, width, Fill::Blanks);
            std::snprintf(want, sizeof want, "x%0*ld", width, v);
            EXPECT_EQ(zeros, want);
            std::snprintf(want, sizeof want, "x%*ld", width, v);
            EXPECT_EQ(blanks, want);
        }
    }
    // One value fills all five places, so each is tried with numbers too long for it. Widths are
    // minimums and cut nothing: 1863 stays whole as a month, and -5 as a year becomes -005.
    for (int v : {0, 5, -5, 12, 123, -123, 1863, 32767, -32768}) {
        std::string when;
        AppendDateTime(when, v, v, v, v, v);
        std::snprintf(want, sizeof want, "%02i/%02i/%04i %02d:%02d", v, v, v, v, v);
        EXPECT_EQ(when, want) << v;
        OBJECTIVE o{};
        o.x = static_cast<std::int16_t>(v);
        // For v = -32768 the negated value is 32768, which the cast wraps back to -32768. The
        // expected text is printed from the stored fields, so both sides see the same wrapped
        // number.
        o.y = static_cast<std::int16_t>(-v);
        o.value = static_cast<std::int16_t>(v);
        // Takes the lowest bit, so even values give side 0, written as Union, and odd ones,
        // negative ones included, give side 1, written as Reb.
        o.side = static_cast<std::int16_t>(v & 1);
        std::snprintf(want, sizeof want, "%2i,%2i %3i %s", o.x, o.y, o.value, o.side == 0 ? "Union" : "Reb");
        EXPECT_EQ(FormatObjEntry(o), want) << v;
    }
}

// Unit Edit's check boxes and the map's tool tip name the flags from one table.
TEST(EntryCodec, UnitEditAndTheMapNameTheFlagsAlike) {
    const res::Dialog* d = res::find_dialog(ids::kTmplUnitEdit);
    ASSERT_TRUE(d);
    for (int bit = 0; bit < scn::kNamedFlags; ++bit) {
        // Stays null unless a check box has this flag's id, so a box missing from the dialog fails
        // the assertion below instead of passing unnoticed.
        const char* label = nullptr;
        for (const res::Control& c : d->controls)
            if (c.kind == res::Kind::Check && c.id == ids::unit::kFlagBoxes[bit]) label = c.text;
        ASSERT_TRUE(label) << bit;
        EXPECT_STREQ(label, scn::kFlagNames[bit]);
        // A single bit gives its bare name, with no separator before or after it.
        EXPECT_EQ(hexmap::FlagNames(std::int32_t(1) << bit), label);
    }
    // 0x101001 sets bits 0, 12 and 20, which have names; bits 24 and 31 have none and are shown by
    // number. The names run from the lowest bit up, and INT_MIN checks that the sign bit is
    // treated like the others.
    EXPECT_EQ(hexmap::FlagNames(0x101001 | 1 << 24 | INT_MIN), "Rout, Disrupt, out ammo, bit 24, bit 31");
    EXPECT_EQ(hexmap::FlagNames(0), "");
}

} // namespace
