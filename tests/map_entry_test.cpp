// What the map reads from the list entries, and the hex it writes into
// them: only the "x,y" field changes, byte for byte.
#include "map/entry_fields.h"
#include "scenario/entries.h"

#include <gtest/gtest.h>

namespace {

// The expected values come from ParseUnitEntry rather than from numbers written here, so the map's
// own reader must match it field by field, on short and empty entries too.
TEST(MapEntry, ReadsUnitEntriesAsEveryConsumerDoes) {
    const char* entries[] = {
        "1.2.3      01 02 05 03 04 12,34 00",
        "1.4.2.2.1  01 02 02 01 07 07,32 01",
        "3.2.2.1.4.5 32 16 -5 09 08 -3,-12 1052673", // a long name, negative numbers
        "1.1        00 00 08 00 00 010,0009 08",      // leading zeros are decimal
        "2.1        01 02",                           // cut short: the rest reads 0
        "",
    };
    for (const char* e : entries) {
        // Zeroed first, so a field the parser did not set would still compare as 0.
        UNITREC u{};
        ParseUnitEntry(e, u);
        const hexmap::UnitFields f = hexmap::ReadUnitFields(e);
        EXPECT_EQ(std::string(f.id), u.name) << e;
        EXPECT_EQ(std::vector<int>({f.dir, f.loc, f.st, f.fa, f.mv, f.x, f.y, f.flags}),
                  std::vector<int>({u.dir, u.loc, u.st, u.fa, u.mv, u.x, u.y, u.flags}))
            << e;
    }
}

// The whole number before the first dot decides: 1 and 3 give Union, 2 and 4 give Reb, anything
// else Other. So 12.1 is not taken for side 1, 01 still counts as 1, and 1x is no number at all.
TEST(MapEntry, TheSideOfAnIdentifierIsThatOfItsFirstNumber) {
    const struct {
        const char* id;
        hexmap::Side side;
    } cases[] = {
        {"1.4.2", hexmap::Side::Union}, {"3", hexmap::Side::Union},    {"2.3.1", hexmap::Side::Reb},
        {"4.1", hexmap::Side::Reb},     {"5.1", hexmap::Side::Other},  {"12.1", hexmap::Side::Other},
        {"x1.2", hexmap::Side::Other},  {".1", hexmap::Side::Other},   {"", hexmap::Side::Other},
        {"01.2", hexmap::Side::Union},  {"1x.2", hexmap::Side::Other},
    };
    for (const auto& k : cases) EXPECT_EQ(hexmap::SideOfId(k.id), k.side) << k.id;
    // The part after the last dot, or the whole identifier when it has no dot.
    EXPECT_EQ(hexmap::LastPart("1.4.2.12"), "12");
    EXPECT_EQ(hexmap::LastPart("7"), "7");
}

TEST(MapEntry, CountersAndMarkersTakeWhatTheyShow) {
    // After the name come dir 02, loc 02, st 03, fa 02, mv 03, the hex and the flags. Dir and loc
    // are single bits, turned into side indexes 0 to 5, so 2 becomes 1; the value shown is st.
    const hexmap::Item c = hexmap::CounterOf("2.3.2.2.5  02 02 03 02 03 47,10 1052673", 9);
    EXPECT_EQ(c.kind, hexmap::ItemKind::Counter);
    EXPECT_EQ(c.side, hexmap::Side::Reb);
    EXPECT_EQ(c.x, 47);
    EXPECT_EQ(c.y, 10);
    EXPECT_EQ(c.loc, 1); // 2: upper right
    EXPECT_EQ(c.dir, 1);
    EXPECT_EQ(c.value, 3);
    EXPECT_EQ(hexmap::CounterLabel("2.3.2.2.5  02 02 03 02 03 47,10 1052673"), "5");
    // 1052673 is 1048576 + 4096 + 1, three bits for three marks. Comparing the whole mask also
    // shows that no other mark is set.
    EXPECT_EQ(c.marks, hexmap::kMarkRout | hexmap::kMarkDisrupt | hexmap::kMarkOutAmmo); // 0x101001
    EXPECT_EQ(hexmap::CounterOf("1.1        00 03 01 00 00 00,00 00", 1).loc, -1); // 3 is no side: the centre
    // Header entries read as ParseRsvHdr reads them.
    for (const char* e : {"07/02/1863 14:30 62,-20 1 9 0", kDefaultRsvHdr, "7/2/1863 9:5 3,4 1", "07/02/1863 14:30 62 20 1 9 0",
                          "-1/+2/0008 -3:70000 -32768,32767 0 -7 2"}) {
        // Entries without a comma or with a minute of 70000 have no expected numbers here; the
        // marker only has to give what the parser gives.
        RSVHDR h{};
        ParseRsvHdr(e, h);
        const hexmap::Item r = hexmap::MarkerOf(e, 1, hexmap::Side::Other);
        EXPECT_EQ(std::vector<int>({r.x, r.y, r.value}), std::vector<int>({h.x, h.y, h.count})) << e;
    }
    const hexmap::Item m = hexmap::MarkerOf("07/02/1863 14:30 62,-20 1 9 0", 4, hexmap::Side::Union);
    EXPECT_EQ(m.x, 62);
    EXPECT_EQ(m.y, -20);
    // The value is the second number after the hex, the count, not the 1 before it.
    EXPECT_EQ(m.value, 9);
    EXPECT_EQ(hexmap::MarkerLabel("07/02/1863 14:30 62,-20 1 9 0"), "07/02 14:30");
    // The label drops the year and pads each part to two digits.
    EXPECT_EQ(hexmap::MarkerLabel("7/2/1863 9:5 3,4 1 0 0"), "07/02 09:05");
}

// Unit hexes are padded to two characters, so 7 becomes 07 while -3 and 100 stay as they are. The
// field may therefore grow and shift what follows.
TEST(MapEntry, ANewHexChangesOnlyTheEntrysHexField) {
    const struct {
        const char* entry;
        int x, y;
        const char* want; // nullptr: the entry holds no hex to change
    } units[] = {
        {"1.2.3      01 02 05 03 04 12,34 00", 7, 40, "1.2.3      01 02 05 03 04 07,40 00"},
        {"1.2.3      01 02 05 03 04 12,34 00", -3, 100, "1.2.3      01 02 05 03 04 -3,100 00"},
        // Not as the producers write it: the other bytes still stay as they are.
        {"1.2.3 1  2   5 3 4   12,34   9", 1, 2, "1.2.3 1  2   5 3 4   01,02   9"},
        {"3.2.2.1.4.5 32 16 -5 09 08 -3,-12 1052673", 0, 0, "3.2.2.1.4.5 32 16 -5 09 08 00,00 1052673"},
        {"2.1        01 02", 1, 1, nullptr},
        {"2.1        01 02 05 03 04 12 34 00", 1, 1, nullptr}, // no comma
    };
    for (const auto& k : units) {
        const std::optional<std::string> got = hexmap::UnitEntryAt(k.entry, k.x, k.y);
        if (!k.want) {
            // An entry without a hex gives an empty result, not an unchanged copy.
            EXPECT_FALSE(got) << k.entry;
            continue;
        }
        // An ASSERT, because the lines below dereference the result.
        ASSERT_TRUE(got) << k.entry;
        EXPECT_EQ(*got, k.want);
        UNITREC before{}, after{};
        ParseUnitEntry(k.entry, before);
        ParseUnitEntry(*got, after);
        EXPECT_EQ(after.x, k.x);
        EXPECT_EQ(after.y, k.y);
    }
    // Headers take the numbers unpadded, 5,-6 and not 05,-6, unlike unit entries.
    EXPECT_EQ(hexmap::HeaderEntryAt("07/02/1863 14:30 12,40 1 2 0", 5, -6), "07/02/1863 14:30 5,-6 1 2 0");
    EXPECT_EQ(hexmap::HeaderEntryAt(kDefaultRsvHdr, 3, 4), "07/01/1863 08:00 3,4 00 00 00");
    EXPECT_FALSE(hexmap::HeaderEntryAt("07/02/1863", 5, 6));
}

} // namespace
