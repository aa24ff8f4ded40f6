// The unit, reserve header and member entries: their text and read-back.
#include "scenario/entries.h"

#include <gtest/gtest.h>

namespace {

// Checks the list text of units, reserve headers and members against literal strings, then parses
// that text back and expects the same fields or the same text again. The parsers return how many
// fields they converted, 9 for a whole unit and 10 for a whole reserve header, so a short count
// shows where scanning stopped. The unit helper takes plain ints and narrows them to the record's
// widths, so its arguments must fit 16 bits, and flags 32.
UNITREC unit(const char* name, int dir, int loc, int st, int fa, int mv, long flags, int x, int y) {
    UNITREC u{};
    u.name = name;
    u.dir = static_cast<std::int16_t>(dir), u.loc = static_cast<std::int16_t>(loc);
    u.st = static_cast<std::int16_t>(st), u.fa = static_cast<std::int16_t>(fa);
    u.mv = static_cast<std::int16_t>(mv), u.flags = static_cast<std::int32_t>(flags);
    u.x = static_cast<std::int16_t>(x), u.y = static_cast<std::int16_t>(y);
    return u;
}

struct UnitCase {
    UNITREC u;
    const char* text;
};

TEST(UnitEntry, FormatsAndReadsBack) {
    // The name is padded to ten columns and followed by a blank: 1.2.3 gets six blanks after it,
    // 1.2.3.4.5. gets one, and a longer name pushes the numbers to the right. Numbers have at
    // least two places with the sign counted, so -5 stays -5 while 5 becomes 05.
    const UnitCase cases[] = {
        {unit("1.2.3", 1, 2, 5, 3, 4, 0, 12, 34), "1.2.3      01 02 05 03 04 12,34 00"},
        {unit("1.2.3", 32, 16, 9, 0, 0, 8, 1, 2), "1.2.3      32 16 09 00 00 01,02 08"},
        {unit("1.2.3.4.5.", 0, 0, -5, 0, 0, 9, -3, 0), "1.2.3.4.5. 00 00 -5 00 00 -3,00 09"},
        {unit("1.2.3.4.5.67", 0, 0, 0, 0, 0, -1, 0, 0), "1.2.3.4.5.67 00 00 00 00 00 00,00 -1"},
        {unit("1.2.3.4.5.6.7.8.9.10.11", 1, 1, 1, 1, 1, 16777215, 32767, -32768),
         "1.2.3.4.5.6.7.8.9.10.11 01 01 01 01 01 32767,-32768 16777215"},
    };
    for (const UnitCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatUnitEntry(c.u), c.text);
        UNITREC r{};
        EXPECT_EQ(ParseUnitEntry(c.text, r), 9);
        EXPECT_EQ(r.name, c.u.name); // never cut
        EXPECT_EQ(FormatUnitEntry(r), c.text);
        EXPECT_EQ(r.flags, c.u.flags);
    }
}

TEST(UnitEntry, IntegersAreDecimalWhateverTheirZeros) {
    UNITREC r{};
    // List text differs from the scenario file, where 010 is octal 8 and 08 splits into 0 and 8.
    // Here 010 and 0010 both give 10.
    ParseUnitEntry("A   08  09 010 0010 -07   08,009   0777", r);
    EXPECT_EQ(r.name, "A");
    EXPECT_EQ(r.dir, 8);
    EXPECT_EQ(r.loc, 9);
    EXPECT_EQ(r.st, 10);
    EXPECT_EQ(r.fa, 10);
    EXPECT_EQ(r.mv, -7);
    EXPECT_EQ(r.x, 8);
    EXPECT_EQ(r.y, 9);
    EXPECT_EQ(r.flags, 777);
}

TEST(UnitEntry, IncompleteEntryGivesZeroForTheRest) {
    UNITREC r = unit("old", 5, 5, 5, 5, 5, 5, 5, 5);
    // Name, dir and loc convert, which makes 3; the x stops the scan, so 04 is not taken for fa.
    // The record starts out full of fives, so the zeros prove that the parser cleared it.
    EXPECT_EQ(ParseUnitEntry("X 01 02 x 04", r), 3);
    EXPECT_EQ(r.name, "X");
    EXPECT_EQ(r.loc, 2);
    EXPECT_EQ(r.st, 0);
    EXPECT_EQ(r.fa, 0); // scanning stopped at the first bad field
    EXPECT_EQ(r.flags, 0);
}

TEST(RsvHdrEntry, FormatsAndReadsBack) {
    RSVHDR h{7, 2, 1863, 14, 30, 12, 40, 1, 2, 0};
    EXPECT_EQ(FormatRsvHdr(h), "07/02/1863 14:30 12,40 1 2 0");
    // The year is padded to four places, 5 to 0005, while x and y are not padded at all.
    RSVHDR neg{-1, 9, 5, -2, 0, -3, -4, -5, 0, 7};
    EXPECT_EQ(FormatRsvHdr(neg), "-1/09/0005 -2:00 -3,-4 -5 0 7");
    RSVHDR r{};
    EXPECT_EQ(ParseRsvHdr(FormatRsvHdr(neg), r), 10);
    EXPECT_EQ(FormatRsvHdr(r), FormatRsvHdr(neg));

    ASSERT_EQ(ParseRsvHdr("09/08/1863   08:09  010,08 1 2 3", r), 10);
    EXPECT_EQ(r.month, 9);
    EXPECT_EQ(r.day, 8);
    EXPECT_EQ(r.year, 1863);
    EXPECT_EQ(r.hour, 8);
    EXPECT_EQ(r.minute, 9);
    EXPECT_EQ(r.x, 10);
    EXPECT_EQ(r.y, 8);
    EXPECT_EQ(r.rsv_q, 3);

    ASSERT_EQ(ParseRsvHdr(kDefaultRsvHdr, r), 10);
    EXPECT_EQ(FormatRsvHdr(r), "07/01/1863 08:00 0,0 0 0 0");
    EXPECT_EQ(r.count, 0);
}

TEST(MemberEntry, TwoBlanksAndTheIdentifier) {
    EXPECT_EQ(FormatMember("1.2.3"), "  1.2.3");
    EXPECT_TRUE(IsMemberEntry("  1.2.3"));
    // The leading blank alone marks a member; a header begins with a digit or a minus sign.
    EXPECT_FALSE(IsMemberEntry("07/01/1863 08:00 0,0 0 0 0"));
    EXPECT_FALSE(IsMemberEntry("-1/09/0005 -2:00 -3,-4 -5 0 7"));
    EXPECT_FALSE(IsMemberEntry(""));
}

} // namespace
