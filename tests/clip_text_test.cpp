// Units and Reserves entries as clipboard text and back: pasted lines read
// as a file's lines are read, the refusals that name their line, and the
// units already in the scenario.
#include "os/textfile.h"
#include "scenario/clip_text.h"
#include "scenario/document.h"
#include "scenario/entries.h"
#include "scenario/reader.h"
#include "tests/support/scn_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

namespace {

using scn::ClipKind;

// Compares what copying and pasting produce with what the scenario reader makes of equivalent
// lines. Read puts list lines under a fixed header and parses them into a Document, and Texts and
// All then give a list's entries and row numbers. Copying goes from rows to file lines and on to
// UTF-8 or to a payload; pasting turns such text back into entries held in a Pasted, or into an
// error and no entries. The tests share only the constant kUnitLines, so their order does not
// matter.
scn::Document Read(const std::string& lists) {
    scn::Document d;
    ScnDefaults(d.scn_file);
    pf::TextReader r;
    const std::string file = qmtest::kScnHeader + lists; // the reader reads it in place
    r.open_memory(file);
    scn::SourceOf<pf::TextReader> in(r);
    // EXPECT and not ASSERT: a gtest ASSERT returns without a value, which a function returning a
    // Document cannot do. After a failed read the caller still gets the document as it then
    // stands.
    EXPECT_EQ(scn::ReadScenario(in, d), scn::ReadResult::Ok);
    return d;
}

std::vector<std::string> Texts(const pf::ListStore& s) {
    std::vector<std::string> out;
    for (int i = 0; i < s.size(); ++i) out.emplace_back(s.at(i));
    return out;
}

std::vector<int> All(const pf::ListStore& s) {
    std::vector<int> v(static_cast<std::size_t>(s.size()));
    // Fills in 0, 1, 2 and so on up to size - 1; an empty list gives an empty selection.
    std::iota(v.begin(), v.end(), 0);
    return v;
}

// Unit lines as a text editor may hold them: odd spacing, leading zeros, a
// number past the last field, an 8-bit letter, a CR LF.
const std::string kUnitLines = "1 B\xE9rard 01 02 3 4 5 0010 07 4096\n"
                               "1  Ames   1 2 3 4 5 6 7 8 9\r\n"
                               "1 Cole 0 0 0 0 0 -3 12\n";

TEST(ClipText, PastedUnitLinesGiveTheEntriesOpenGives) {
    const scn::Document opened = Read(kUnitLines);
    const std::string utf8 = scn::ClipPlainText(kUnitLines);
    ASSERT_NE(utf8.find("B\xC3\xA9rard"), std::string::npos); // UTF-8 on the clipboard
    // The blank lines put before and after the units, one of them holding only spaces, must yield
    // no entries and no error.
    const scn::Pasted p = scn::ReadPastedUnits("\n  \n" + utf8 + "\r\n");
    ASSERT_TRUE(p.ok()) << p.error;
    EXPECT_EQ(p.kind, ClipKind::Units);
    std::vector<std::string> pasted = p.entries;
    // Both sides are sorted because the list does not keep the file's order: B\xE9rard's line
    // comes first, yet the next test finds Ames in row 0. Only the set of entries is compared.
    std::sort(pasted.begin(), pasted.end());
    std::vector<std::string> read = Texts(opened.units);
    std::sort(read.begin(), read.end());
    EXPECT_EQ(pasted, read);
}

TEST(ClipText, CopiedUnitsAreTheLinesSaveWritesAndPasteBackExactly) {
    const scn::Document d = Read(kUnitLines);
    const std::vector<int> sel{0, 2};
    const std::string lines = scn::UnitLines(d, sel);
    // A unit is written with eight numbers after its name. Ames had nine, so the 9 is dropped;
    // Cole had seven, so a 0 is added at the end.
    EXPECT_EQ(lines, "1 Ames 1 2 3 4 5 6 7 8\n1 Cole 0 0 0 0 0 -3 12 0\n");
    const scn::Pasted p = scn::ReadPastedUnits(scn::ClipPlainText(lines));
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(p.entries, (std::vector<std::string>{std::string(d.units.at(0)), std::string(d.units.at(2))}));

    // Our own type carries the 8-bit lines and the kind.
    const std::string all = scn::UnitLines(d, All(d.units));
    // Starts as a kind the payload does not hold, so the check for Units below passes only if
    // ReadClipPayload sets it.
    ClipKind kind = ClipKind::Groups;
    std::string back;
    ASSERT_TRUE(scn::ReadClipPayload(scn::ClipPayload(ClipKind::Units, all), kind, back));
    EXPECT_EQ(kind, ClipKind::Units);
    EXPECT_EQ(back, all);
    // The payload keeps the accented letter as the single byte E9, which is not valid UTF-8 here,
    // so the text is read with false in place of the default used for plain text.
    const scn::Pasted q = scn::ReadPastedUnits(back, false);
    ASSERT_TRUE(q.ok());
    EXPECT_EQ(q.entries, Texts(d.units));
    // Bare unit lines are no payload, even though they would paste as plain text.
    EXPECT_FALSE(scn::ReadClipPayload("1 Ames 1 2 3 4 5 6 7 8\n", kind, back));
}

TEST(ClipText, TextWithALineOfAnotherKindPastesNothingAndNamesTheLine) {
    // Two characters and 97 more make 99, one above the limit of 98 that the message names.
    const std::string long_line = "1 " + std::string(97, 'x');
    struct Case {
        const char* name;
        std::string text;
        bool units; // pasted into the Units list, else Reserves
        std::string error;
    } cases[] = {
        {"member among units", "1 A 0 0 0 0 0 0 0 0\n\n  B\n", true, "Line 3 is not a unit line:   B"},
        {"header among units", "1 A 0 0 0 0 0 0 0 0\r\n2 1863 7 1 9 0 0 3 4 1 0\r\n", true,
         "Line 2 is not a unit line: 2 1863 7 1 9 0 0 3 4 1 0"},
        {"prose", "hello", true, "Line 1 is not a unit line: hello"},
        {"no 8-bit form", "1 A 0 0 0 0 0 0 0 0\n1 \xE4\xB8\x80 0 0 0 0 0 0 0 0\n", true,
         "Line 2 holds a character a scenario file cannot hold: 1 ? 0 0 0 0 0 0 0 0"},
        {"read as two lines", "1 A 0 0 0 0 0 0 0 0\n" + long_line + "\n", true,
         "Line 2 is longer than 98 characters: "},
        {"unit among groups", "2 1863 7 1 9 0 0 3 4 1 0\n  A\n1 A 0 0 0 0 0 0 0 0\n", false,
         "Line 3 is not a reserve line: 1 A 0 0 0 0 0 0 0 0"},
        {"header among members", "  A\n  B\n2 1863 7 1 9 0 0 3 4 1 0\n", false,
         "Line 3 is not a member line: 2 1863 7 1 9 0 0 3 4 1 0"},
    };
    for (const Case& c : cases) {
        const scn::Pasted p = c.units ? scn::ReadPastedUnits(c.text) : scn::ReadPastedReserves(c.text);
        EXPECT_FALSE(p.ok()) << c.name;
        // Pasting is all or nothing: the valid lines ahead of the bad one are not handed back
        // either.
        EXPECT_TRUE(p.entries.empty()) << c.name;
        // Only the start of the message is compared, so a case may leave out its tail, as the one
        // for the long line does after the colon.
        EXPECT_EQ(p.error.substr(0, c.error.size()), c.error) << c.name;
    }
}

TEST(ClipText, ReserveGroupsCopyAsSaveWritesThemAndPasteWithTheirCounts) {
    const scn::Document d = Read("2 1863 7 1 9 0 0 3 4 2 0\n  Ames\n  Cole\n"
                                 "2 1863 7 1 10 0 0 5 6 1 0\n Dent\n");
    ASSERT_EQ(d.reserves.size(), 5);
    // Rows 0 and 3 are the group lines; WithMembers adds the rows below each, 1 and 2 for the
    // first and 4 for the second.
    const std::vector<int> groups = scn::WithMembers(d.reserves, std::vector<int>{0, 3});
    EXPECT_EQ(groups, (std::vector<int>{0, 1, 2, 3, 4}));
    const std::string lines = scn::ReserveLines(d, groups);
    // The member line read without two blanks is written back as it was read.
    EXPECT_NE(lines.find("\n Dent\n"), std::string::npos);
    const scn::Pasted p = scn::ReadPastedReserves(scn::ClipPlainText(lines));
    ASSERT_TRUE(p.ok()) << p.error;
    EXPECT_EQ(p.kind, ClipKind::Groups);
    EXPECT_EQ(p.entries, Texts(d.reserves));

    // A group line's count is what follows it; member lines alone are members.
    const scn::Pasted g = scn::ReadPastedReserves("2 1863 7 1 9 0 0 3 4 5 0\n  Ames\n");
    ASSERT_TRUE(g.ok());
    const scn::Document one = Read("2 1863 7 1 9 0 0 3 4 1 0\n  Ames\n");
    EXPECT_EQ(g.entries, Texts(one.reserves));
    const scn::Pasted m = scn::ReadPastedReserves("\r\n  Ames\r\n Cole\r\n");
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.kind, ClipKind::Members);
    // The one blank before Cole becomes the two that a member entry has.
    EXPECT_EQ(m.entries, (std::vector<std::string>{"  Ames", "  Cole"}));
}

TEST(ClipText, UnitsAlreadyInTheScenarioAreCountedAndCanBeSkipped) {
    const scn::Document d = Read("1 Ames 0 0 0 0 0 0 0 0\n1 Cole 0 0 0 0 0 0 0 0\n"
                                 "2 1863 7 1 9 0 0 3 4 1 0\n  Dent\n");
    scn::Pasted u = scn::ReadPastedUnits("1 Cole 1 1 1 1 1 1 1 1\n1 Bree 0 0 0 0 0 0 0 0\n1 Ames 0 0 0 0 0 0 0 0\n");
    ASSERT_TRUE(u.ok());
    // Cole and Ames count although Cole's numbers differ from the scenario's: units are matched by
    // name, not by the whole entry.
    EXPECT_EQ(scn::CountPresent(d, u), 2);
    EXPECT_EQ(scn::PresentMessage(2), "2 of the pasted units are already in this scenario.");
    scn::SkipPresent(d, u);
    ASSERT_EQ(u.entries.size(), 1u);
    EXPECT_EQ(UnitName(u.entries[0]), "Bree");

    // In Reserves the members count; a group whose every member is skipped goes.
    scn::Pasted r = scn::ReadPastedReserves("2 1863 7 1 9 0 0 3 4 2 0\n  Dent\n  Ames\n"
                                            "2 1863 7 1 9 0 0 3 4 1 0\n  Dent\n"
                                            "2 1863 7 1 9 0 0 8 8 0 0\n");
    ASSERT_TRUE(r.ok());
    // The two are both Dent lines, so a repeated name counts each time. Ames is in the scenario's
    // Units list but not in its Reserves, and is not counted.
    EXPECT_EQ(scn::CountPresent(d, r), 2);
    scn::SkipPresent(d, r);
    // The first group loses Dent and its count drops from 2 to 1. The second goes with its only
    // member, while the third stays because it had no members to skip.
    const scn::Document kept = Read("2 1863 7 1 9 0 0 3 4 1 0\n  Ames\n2 1863 7 1 9 0 0 8 8 0 0\n");
    EXPECT_EQ(r.entries, Texts(kept.reserves));
}

} // namespace
