// The scenario reader: header, Units and Reserves lists, objectives, and the
// line and number rules of the file.
#include "scn_fixture.h"
#include "support/scn_text.h"

#include "scenario/entries.h"

using qmtest::kScnHeader;
using scntest::crlf;
using scntest::ScnTest;

namespace {

// Feeds scenario text to the reader and checks what arrives in three places: the record in Cur(),
// the Units and Reserves lists of the window, and its caption. The cases follow the reader through
// its stages, which run in a fixed order: nine header lines, units, groups with their members,
// then objectives. Each stage takes the lines that belong to it and leaves the first other line to
// the next one. Tests that put entries or values in place before a read do so to show what the
// reader leaves alone.
class ReaderTest : public ScnTest {};

TEST_F(ReaderTest, WorkedExampleFillsRecordListsAndCaption) {
    ASSERT_EQ(read_bytes(scntest::slurp(QM_TEST_DATA "/example.scn")), 1);
    EXPECT_EQ(Cur().ScnFileOpen, 1);
    EXPECT_EQ(Cur().scn_file.title, "Quillmoor");
    EXPECT_EQ(Cur().scn_file.year, 1863);
    EXPECT_EQ(Cur().scn_file.turns, 8);
    EXPECT_EQ(Cur().scn_file.hdr_extra, 1);
    EXPECT_EQ(Cur().scn_file.major_victory, 500);
    EXPECT_EQ(units(), std::vector<std::string>{"1.2.3      01 02 05 03 04 12,34 00"});
    EXPECT_EQ(reserves(), (std::vector<std::string>{"07/02/1863 14:30 12,40 1 1 0", "  2.1.1"}));
    ASSERT_EQ(Cur().scn_file.num_obj, 1);
    EXPECT_EQ(Cur().scn_file.obj[0].x, 20);
    EXPECT_EQ(Cur().scn_file.obj[0].y, 15);
    EXPECT_EQ(Cur().scn_file.obj[0].value, 100);
    EXPECT_EQ(Cur().scn_file.obj[0].side, 0);
    EXPECT_EQ(pf::window_text(win), Cur().szScnFile);
}

TEST_F(ReaderTest, MissingFileIsReportedAndChangesNothing) {
    // This entry is put in first so that a list cleared before the file was opened would show as a
    // failure below.
    pf::lb_append(win, kIdUnits, "9.9        00 00 00 00 00 00,00 00");
    Cur().szScnFile = path("none.scn");
    EXPECT_EQ(ReadScnFile(win), 0);
    ASSERT_EQ(hl.boxes.size(), 1u);
    EXPECT_EQ(hl.boxes[0].text, "Could not open scn file\nNo such file or directory");
    EXPECT_EQ(hl.boxes[0].caption, "Quillmoor");
    EXPECT_EQ(hl.boxes[0].icon, pf::Icon::Information);
    EXPECT_EQ(Cur().ScnFileOpen, 0);
    EXPECT_EQ(units().size(), 1u);
    EXPECT_EQ(pf::window_text(win), "NONAME.SCN");
    // A folder is no scenario file either.
    Cur().szScnFile = dir;
    EXPECT_EQ(ReadScnFile(win), 0);
}

// Which stage takes which line, when sections are missing or out of order.
struct LookAhead {
    const char* name;
    const char* body; // after the nine header lines
    std::vector<std::string> units, reserves;
    int num_obj;
};

// ReaderTest already brings in testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would add a second Test base.
class LookAheadTest : public ReaderTest, public ::testing::WithParamInterface<LookAhead> {};

TEST_P(LookAheadTest, EachStageTakesItsOwnRun) {
    const LookAhead& c = GetParam();
    ASSERT_EQ(read_bytes(crlf(kScnHeader + c.body)), 1);
    EXPECT_EQ(units(), c.units);
    EXPECT_EQ(reserves(), c.reserves);
    EXPECT_EQ(Cur().scn_file.num_obj, c.num_obj);
    EXPECT_EQ(pf::window_text(win), Cur().szScnFile);
}

// A stage that finds nothing of its own takes no line. In ObjectivesBeforeReserves the 7 line ends
// the reserves stage at once, the objectives stage takes it, and the group that follows is never
// loaded. Units are sorted as text, so 1.10 comes before 1.2, and names that differ only in case
// keep their file order. Groups are not sorted: the one of 07/02 stays ahead of 07/01.
INSTANTIATE_TEST_SUITE_P(
    Stages, LookAheadTest,
    ::testing::Values(
        LookAhead{"EndsAfterHeader", "", {}, {}, 0},
        LookAhead{"NoUnits", "2 1863 7 2 14 30 1 12 40 1 0\n    2.1.1\n7 1 2 3 0\n0\n", {},
                  {"07/02/1863 14:30 12,40 1 1 0", "  2.1.1"}, 1},
        LookAhead{"NoUnitsNoReserves", "7 1 2 3 0\n7 4 5 6 1\n0\n", {}, {}, 2},
        LookAhead{"ObjectivesBeforeReserves",
                  "1 1.1 1 1 1 1 1 0 1 1\n7 1 2 3 0\n2 1863 7 2 14 30 1 12 40 0 0\n0\n",
                  {"1.1        01 01 01 01 01 01,01 00"}, {}, 1},
        LookAhead{"UnitsInTextOrder",
                  "1 2.1 0 0 0 0 0 0 0 0\n1 1.5 0 0 0 0 0 0 0 0\n1 1.2 0 0 0 0 0 0 0 0\n"
                  "1 1.10 0 0 0 0 0 0 0 0\n0\n",
                  {"1.10       00 00 00 00 00 00,00 00", "1.2        00 00 00 00 00 00,00 00",
                   "1.5        00 00 00 00 00 00,00 00", "2.1        00 00 00 00 00 00,00 00"},
                  {}, 0},
        LookAhead{"UnitsSortLikeTheListWithoutRegardToCase",
                  "1 b.1 0 0 0 0 0 0 0 0\n1 Xy.1 1 0 0 0 0 0 0 0\n1 A.2 0 0 0 0 0 0 0 0\n"
                  "1 xY.1 1 0 0 0 0 0 0 0\n1 a.1 0 0 0 0 0 0 0 0\n1 XY.1 1 0 0 0 0 0 0 0\n"
                  "1 1.2.3.4.5.6 0 0 0 0 0 0 0 0\n1 1.2.3.4.5.5 0 0 0 0 0 0 0 0\n0\n",
                  {"1.2.3.4.5.5 00 00 00 00 00 00,00 00", "1.2.3.4.5.6 00 00 00 00 00 00,00 00",
                   "a.1        00 00 00 00 00 00,00 00", "A.2        00 00 00 00 00 00,00 00",
                   "b.1        00 00 00 00 00 00,00 00",
                   // equal but for case: in file order
                   "Xy.1       01 00 00 00 00 00,00 00", "xY.1       01 00 00 00 00 00,00 00",
                   "XY.1       01 00 00 00 00 00,00 00"},
                  {}, 0},
        LookAhead{"GroupsInFileOrder",
                  "2 1863 7 2 9 0 0 0 0 1 0\n    9.9\n2 1863 7 1 9 0 0 0 0 1 0\n    1.1\n0\n", {},
                  {"07/02/1863 09:00 0,0 0 1 0", "  9.9", "07/01/1863 09:00 0,0 0 1 0", "  1.1"},
                  0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReaderTest, EndOfFileRuleDropsALastLineWithoutLineEnd) {
    // The objective has no line end: it is not loaded.
    ASSERT_EQ(read_bytes(crlf(kScnHeader + "7 1 2 3 0\n") + "7 4 5 6 0"), 1);
    // Only the first 7 line ends in a line end, so one objective is left of the two. Member lines
    // follow another rule, see GroupCutShortByEndOfFileCountsItsMembers.
    EXPECT_EQ(Cur().scn_file.num_obj, 1);
    // A unit line without line end neither.
    ASSERT_EQ(read_bytes(crlf(kScnHeader) + "1 1.1 0 0 0 0 0 0 0 0"), 1);
    EXPECT_TRUE(units().empty());
}

// The file stops after three of the nine header lines. The read still returns 1 and the fields it
// reached are new, but the lists, the objective count and the caption are replaced only once the
// header is complete.
TEST_F(ReaderTest, FileEndingInHeaderKeepsListsAndCaption) {
    pf::lb_append(win, kIdUnits, "9.9        00 00 00 00 00 00,00 00");
    Cur().scn_file.num_obj = 3;
    ASSERT_EQ(read_bytes("1\r\nShort\r\n1900 2\r\n"), 1);
    EXPECT_EQ(Cur().ScnFileOpen, 1);
    EXPECT_EQ(Cur().scn_file.title, "Short");
    EXPECT_EQ(Cur().scn_file.year, 1900);
    EXPECT_EQ(Cur().scn_file.month, 2);
    EXPECT_EQ(Cur().scn_file.day, 1); // missing fields of a header line keep their values
    EXPECT_EQ(units().size(), 1u);
    EXPECT_EQ(Cur().scn_file.num_obj, 3);
    EXPECT_EQ(pf::window_text(win), "NONAME.SCN");
}

TEST_F(ReaderTest, NumbersOfTheFileReadAsPercentI) {
    // 010 is octal 8, 0x1F hexadecimal, "08" reads 0 and then 8, values wrap
    // modulo 2^16 (70000 -> 4464) and the flags modulo 2^32.
    std::string body = "1\nT\n010 0x1F 08 -3 70000\n";
    // The five numbers of the date line fill six fields, because "08" gives two. On the first unit
    // line the same thing uses up the fields one number early, so y comes from -1 and the final
    // 65535 is never read.
    ASSERT_EQ(read_bytes(body + "1 2 3\n1 2 3\n1 2 3 4\n1 2 3\n1 2\n1 2 3 4 5 6\n"
                                "1 1.1 010 0x10 08 9 0 4294967297 -1 65535\n"
                                "1 1.2 0 0 0 0 0 4294967304 0 0\n0\n"),
              1);
    EXPECT_EQ(Cur().scn_file.year, 8);
    EXPECT_EQ(Cur().scn_file.month, 31);
    EXPECT_EQ(Cur().scn_file.day, 0);
    EXPECT_EQ(Cur().scn_file.hour, 8);
    EXPECT_EQ(Cur().scn_file.minute, -3);
    // 70000 - 65536 = 4464.
    EXPECT_EQ(Cur().scn_file.first_side, 4464);
    // dir 8, loc 16, st 0 and fa 8 from "08", mv 9, flags 0, x 4294967297
    // wrapped to 1, y -1; the second unit's flags wrap to 8.
    EXPECT_EQ(units(), (std::vector<std::string>{"1.1        08 16 00 08 09 01,-1 00",
                                                 "1.2        00 00 00 00 00 00,00 08"}));
}

TEST_F(ReaderTest, ScanStopsAtFirstFieldThatDoesNotConvert) {
    // 77 marks the fields the scan must not reach. On the line "5 x 9" it stores 5, stops at the x
    // and never gets to the 9, so the last two keep 77.
    Cur().scn_file.inf_pts = Cur().scn_file.cav_pts = Cur().scn_file.art_pts = 77;
    std::string h = "1\nT\n1863 7 1 8 0 0 0 1 8\n5 x 9\n";
    ASSERT_EQ(read_bytes(h + "0 0 0\n0 0 0 0\n0 0 0\n0 0\n0 0 0 0 0 0\n"
                             "1 1.1 3 x 5 5 5 5 5 5\n2 1863 7\n7 4\n0\n"),
              1);
    EXPECT_EQ(Cur().scn_file.inf_pts, 5);
    EXPECT_EQ(Cur().scn_file.cav_pts, 77); // header fields keep their values
    EXPECT_EQ(Cur().scn_file.art_pts, 77);
    // Unit, reserve header and objective lines give 0 for missing fields.
    EXPECT_EQ(units(), std::vector<std::string>{"1.1        03 00 00 00 00 00,00 00"});
    // Only the year and month were given, so the day is listed as 00 and the count as 0.
    EXPECT_EQ(reserves(), std::vector<std::string>{"07/00/1863 00:00 0,0 0 0 0"});
    ASSERT_EQ(Cur().scn_file.num_obj, 1);
    EXPECT_EQ(Cur().scn_file.obj[0].x, 4);
    EXPECT_EQ(Cur().scn_file.obj[0].y, 0);
}

TEST_F(ReaderTest, LongLinesAreReadInPiecesOf99) {
    std::string title(120, 'T');
    // With "1 " before it and " 1" after it this makes a line of 2 + 95 + 2 = 99 characters, the
    // longest that still fits in one piece.
    std::string id(95, 'u');
    ASSERT_EQ(read_bytes(crlf("1\n" + std::string(85, 'A') + "\n1863 7 1 8 0 0 0 1 8\n10 20 30\n"
                              "10 20 30\n200 300 400 500\n0 0 0\n0 0\n0 0 0 0 0 0\n1 " + id +
                              " 1\n0\n")),
              1);
    EXPECT_EQ(Cur().scn_file.title, std::string(79, 'A')); // a title keeps 79 characters
    // The identifier is never cut, however long.
    ASSERT_EQ(units().size(), 1u);
    EXPECT_EQ(units()[0], id + " 01 00 00 00 00 00,00 00");

    // A header line of 120 characters counts as two lines and shifts the rest.
    ASSERT_EQ(read_bytes(crlf("1\n" + title + "\n1863 7 1 8 0 0 0 1 8\n")), 1);
    // The title line splits into 99 + 21 characters. The first piece is cut to 79 for the title,
    // the other 21 are taken as the date line and convert to nothing, and the real date line lands
    // on the points, which gives inf_pts 1863.
    EXPECT_EQ(Cur().scn_file.title, std::string(79, 'T'));
    EXPECT_EQ(Cur().scn_file.inf_pts, 1863); // the date line became line 4
}

// A CR is dropped only directly before the LF. The one between A and B stays in the title, and
// lines with either ending may be mixed in one file.
TEST_F(ReaderTest, LineEndsCrLfOrLfAndOtherCrIsData) {
    ASSERT_EQ(read_bytes("1\nA\rB\r\n1863 7 1 8 0 0 0 1 8\n10 20 30\r\n10 20 30\n"
                         "200 300 400 500\n0 0 0\n0 0\n0 0 0 0 0 0\r\n1 1.1 1\r\n0\n"),
              1);
    EXPECT_EQ(Cur().scn_file.title, "A\rB");
    EXPECT_EQ(units(), std::vector<std::string>{"1.1        01 00 00 00 00 00,00 00"});
}

TEST_F(ReaderTest, EightBitTextKeptByteForByte) {
    // Bytes such as 0x81 and 0x9D have no character in Windows-1252, so a detour through Unicode
    // could lose them. 0xFF equals EOF when it is held in a signed char, so a reader that mixed
    // the two up would stop here.
    std::string title = "Bataille \xE0 l'\x80\x81\x9D\xFF";
    std::string id = "\xC9.1";
    ASSERT_EQ(read_bytes(crlf("1\n" + title + "\n1863 7 1 8 0 0 0 1 8\n10 20 30\n10 20 30\n"
                              "200 300 400 500\n0 0 0\n0 0\n0 0 0 0 0 0\n1 " + id +
                              " 0 0 0 0 0 0 0 0\n2 1863 7 1 8 0 0 0 0 1 0\n    \x8D\xE9\n0\n")),
              1);
    EXPECT_EQ(Cur().scn_file.title, title);
    EXPECT_EQ(units()[0].substr(0, 3), id);
    EXPECT_EQ(reserves()[1], "  \x8D\xE9");
}

TEST_F(ReaderTest, ObjectivesOnlyFromTheRunAfterReserves) {
    std::string body = kScnHeader + "7 1 1 1 0\n7 2 2 2 1\n0\n7 9 9 9 9\n";
    ASSERT_EQ(read_bytes(crlf(body)), 1);
    // The 0 line ends the run, so a later 7 line belongs to the sections after it.
    ASSERT_EQ(Cur().scn_file.num_obj, 2); // the '7' line among the trailing sections is not one
    EXPECT_EQ(Cur().scn_file.obj[1].value, 2);
    EXPECT_EQ(Cur().scn_file.obj[1].side, 1);

    std::string many = kScnHeader;
    for (int i = 0; i < 25; ++i)
        many += "7 " + std::to_string(i) + " 0 0 0\n";
    ASSERT_EQ(read_bytes(crlf(many + "0\n")), 1);
    // The record holds at most 20 objectives. The first 20 of the 25 are kept, which is why the
    // last one has x 19, and the read still succeeds.
    EXPECT_EQ(Cur().scn_file.num_obj, 20);
    EXPECT_EQ(Cur().scn_file.obj[19].x, 19);
}

TEST_F(ReaderTest, MemberEntriesAlwaysBeginWithABlank) {
    // The count of 6 decides what is a member, not the look of the line, so the empty line and
    // "xx3.3" are taken too. Four leading blanks become two and three become one; with one or none
    // the entry gets two. A group entry starts with its date, so the first character tells the two
    // kinds apart in the list.
    std::string body = kScnHeader +
                       "2 1863 7 1 8 0 0 0 0 6 0\n    2.1.1\nxx3.3\n2.1.1\n\n x\n   ab\n0\n";
    ASSERT_EQ(read_bytes(crlf(body)), 1);
    EXPECT_EQ(reserves(), (std::vector<std::string>{"07/01/1863 08:00 0,0 0 6 0", "  2.1.1",
                                                    "  xx3.3", "  2.1.1", "  ", "  x", " ab"}));
}

TEST_F(ReaderTest, MemberLinesBeyondTheCountJoinTheGroupBefore) {
    // Save replaces every blank-led line of the reserve section, so the
    // reader lists them rather than letting them vanish unseen; the
    // objective and the group after them are loaded too.
    std::string body = kScnHeader + "1 1.1 0 0 0 0 0 0 0 0\n    stray\n"
                       "2 1863 7 1 8 0 0 0 0 1 0\n    1.1\n    1.2\n 1.3\n"
                       "2 1863 7 2 8 0 0 0 0 0 0\n7 1 2 3 0\n0\n";
    ASSERT_EQ(read_bytes(crlf(body)), 1);
    // The header announced one member, but the listed count is 3 because the two extra lines were
    // added to it. The line before the first group has no group to join and is not listed among
    // the reserves.
    EXPECT_EQ(reserves(), (std::vector<std::string>{"07/01/1863 08:00 0,0 0 3 0", "  1.1", "  1.2",
                                                    "  1.3", "07/02/1863 08:00 0,0 0 0 0"}));
    EXPECT_EQ(Cur().scn_file.num_obj, 1);
}

TEST_F(ReaderTest, GroupCutShortByEndOfFileCountsItsMembers) {
    // Three members announced, one present and one without line end.
    std::string body = crlf(kScnHeader + "2 1863 7 1 8 0 0 0 0 3 0\n    1.1\n") + "    1.2";
    ASSERT_EQ(read_bytes(body), 1);
    // Unlike a unit or objective line, the last member counts even without a line end. The listed
    // count is the 2 members found, not the 3 announced.
    EXPECT_EQ(reserves(), (std::vector<std::string>{"07/01/1863 08:00 0,0 0 2 0", "  1.1", "  1.2"}));
    // A negative count reads no member and is listed as 0.
    ASSERT_EQ(read_bytes(crlf(kScnHeader + "2 1863 7 1 8 0 0 0 0 -4 0\n7 1 1 1 1\n0\n")), 1);
    // Taken as 0, the count of -4 leaves the 7 line to the objectives stage instead of using it up
    // as a member.
    EXPECT_EQ(reserves(), std::vector<std::string>{"07/01/1863 08:00 0,0 0 0 0"});
    EXPECT_EQ(Cur().scn_file.num_obj, 1);
}

TEST_F(ReaderTest, ListsRepaintOnceWithRedrawSuspended) {
    std::string body = kScnHeader;
    for (int i = 0; i < 50; ++i)
        body += "1 " + std::to_string(i) + " 0 0 0 0 0 0 0 0\n";
    // Cleared directly before the read, so that repaints from the setup are not counted.
    hl.repaints.clear();
    ASSERT_EQ(read_bytes(crlf(body + "0\n")), 1);
    pf::Win units_list = pf::get_item(win, kIdUnits);
    // Exactly one: 50 would mean a repaint for each entry added, and 0 that the finished list was
    // never drawn.
    EXPECT_EQ(std::count(hl.repaints.begin(), hl.repaints.end(), units_list), 1);
    EXPECT_EQ(pf::lb_count(win, kIdUnits), 50);
}

} // namespace
