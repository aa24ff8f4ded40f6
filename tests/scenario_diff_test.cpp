// The differences of two scenarios as the editor reads them: each kind of
// change of each section, the matching of units, groups and objectives, the
// later lines as a text diff, and the pieces the editor uses one identifier
// at a time.
#include "support/scn_text.h"

#include "os/textfile.h"
#include "scenario/diff.h"
#include "scenario/line_diff.h"
#include "scenario/writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using qmtest::kScnHeader;

// The text is opened twice because ReadVersion takes two sources, each with its own reader and
// position. A failed read is reported without ending the test, so the caller still compares
// whatever v holds.
scn::Version read(const std::string& text) {
    pf::TextReader r1, r2;
    r1.open_memory(text);
    r2.open_memory(text);
    scn::SourceOf<pf::TextReader> s1(r1), s2(r2);
    scn::Version v;
    EXPECT_TRUE(scn::ReadVersion(s1, s2, v));
    return v;
}

// Each record as "section kind entry field old new line_a line_b".
std::vector<std::string> records(const std::string& a, const std::string& b) {
    std::vector<std::string> out;
    // The loop names a data member of the returned diff, which keeps that temporary alive until
    // the loop ends. A line number of 0 in the result means the record has no line on that side:
    // an added unit ends in "0,11", a removed one in "13,0".
    for (const scn::Change& c : scn::DiffVersions(read(a), read(b)).changes)
        out.push_back(std::string(scn::SectionName(c.section)) + " " + scn::KindName(c.kind) + " " +
                      c.entry + "|" + c.field + "|" + c.old_value + "|" + c.new_value + "|" +
                      std::to_string(c.line_a) + "," + std::to_string(c.line_b));
    return out;
}

// The lines qmscn diff prints for the known sections.
std::vector<std::string> described(const std::string& a, const std::string& b) {
    const scn::ScenarioDiff d = scn::DiffVersions(read(a), read(b));
    std::vector<std::string> out;
    // No step in the loop head: i jumps from the first record of one entry to the first of the
    // next, so that a unit with changed st, mv and flags gives one string from three records.
    for (std::size_t i = 0; i < d.changes.size();) {
        std::size_t n = scn::EntryRecords(d.changes, i);
        if (d.changes[i].section != scn::DiffSection::Later)
            out.push_back(scn::DescribeChanges(std::span(d.changes).subspan(i, n)));
        // This stands outside the condition so that records of later lines are stepped over too.
        // It relies on EntryRecords returning at least 1; with 0 the loop would never end.
        i += n;
    }
    return out;
}

using Lines = std::vector<std::string>;

TEST(ScenarioDiff, SameScenarioInAnotherFormHasNoDifference) {
    // Units in another order, numbers with leading zeros and extra blanks:
    // the editor shows the same lists.
    const std::string a = kScnHeader + "1 1.2 1 2 3 4 5 0 6 7\n1 1.1 0 0 0 0 0 8 0 0\n"
                                       "2 1863 7 2 14 30 1 12 40 1 0\n    3.1\n7 1 1 1 0\n0\n0\n";
    const std::string b = kScnHeader + "1 1.1 0 0 0 0 0 8 0 0\n1  1.2 01 2 3 4 5 0 6 7\n"
                                       "2 1863 7 2 14 30 1 12 40 1 0\n    3.1\n7 1 1 1 0\n0\n0\n";
    EXPECT_EQ(records(a, b), Lines{});
    EXPECT_EQ(records(a, a), Lines{});
}

TEST(ScenarioDiff, HeaderFieldsByName) {
    const std::string b = "1\nHarrow Creek\n1863 7 2 8 0 1 0 1 12\n10 20 30\n10 20 30\n"
                          "200 300 400 500\n0 0 0\n0 0\n0 0 0 0 0 5\n";
    // Header records have an empty entry, hence the bar straight after the kind. They come in file
    // order, with the same line on both sides.
    EXPECT_EQ(records(kScnHeader, b),
              (Lines{"header changed |title|Quillmoor|Harrow Creek|2,2", "header changed |day|1|2|3,3",
                     "header changed |first_side|0|1|3,3", "header changed |turns|8|12|3,3",
                     "header changed |hdr_tail[5]|0|5|9,9"}));
    // All five records share the empty entry and still give five strings: EntryRecords must not
    // join header fields the way it joins the fields of a unit.
    EXPECT_EQ(described(kScnHeader, b), (Lines{"title \"Quillmoor\" -> \"Harrow Creek\"", "day 1 -> 2",
                                               "first_side 0 -> 1", "turns 8 -> 12", "hdr_tail[5] 0 -> 5"}));
}

TEST(ScenarioDiff, UnitsMatchedByIdentifier) {
    const std::string a = kScnHeader +
                          "1 1.1 1 2 5 3 4 0 15 14\n"  // moved
                          "1 1.2 1 2 5 3 4 0 10 10\n"  // moved and changed
                          "1 1.3 1 2 5 3 4 0 10 10\n"  // changed
                          "1 1.4 1 2 5 3 4 0 10 10\n"  // removed
                          "1 1.5 1 2 5 3 4 0 10 10\n"; // the same
    const std::string b = kScnHeader +
                          "1 1.5 1 2 5 3 4 0 10 10\n"
                          "1 1.0 1 1 1 1 1 0 1 1\n" // added
                          "1 1.3 1 2 4 3 2 9 10 10\n"
                          "1 1.2 1 2 4 3 4 0 11 10\n"
                          "1 1.1 1 2 5 3 4 0 16 14\n";
    EXPECT_EQ(records(a, b),
              (Lines{"units added 1.0|||1.0        01 01 01 01 01 01,01 00|0,11",
                     "units moved 1.1|x,y|15,14|16,14|10,14", "units moved 1.2|x,y|10,10|11,10|11,13",
                     "units changed 1.2|st|5|4|11,13", "units changed 1.3|st|5|4|12,12",
                     "units changed 1.3|mv|4|2|12,12", "units changed 1.3|flags|0|9|12,12",
                     "units removed 1.4||1.4        01 02 05 03 04 10,10 00||13,0"}));
    // A move and field changes of one unit share a sentence: the two records of 1.2 become "moved
    // 10,10 -> 11,10, st 5 -> 4". Without a move the sentence starts with "changed", as for 1.3.
    EXPECT_EQ(described(a, b), (Lines{"unit 1.0 added: 1.0        01 01 01 01 01 01,01 00",
                                      "unit 1.1 moved 15,14 -> 16,14", "unit 1.2 moved 10,10 -> 11,10, st 5 -> 4",
                                      "unit 1.3 changed st 5 -> 4, mv 4 -> 2, flags 0 -> 9",
                                      "unit 1.4 removed: 1.4        01 02 05 03 04 10,10 00"}));
}

// Several units of one identifier are matched in list order (text order).
TEST(ScenarioDiff, UnitsOfOneIdentifierMatchedInListOrder) {
    const std::string a = kScnHeader + "1 2.1 1 0 0 0 0 0 1 1\n1 2.1 2 0 0 0 0 0 2 2\n";
    const std::string b = kScnHeader + "1 2.1 1 0 0 0 0 0 1 1\n1 2.1 2 0 0 0 0 0 3 2\n1 2.1 3 0 0 0 0 0 4 4\n";
    // The first pair is equal and gives nothing, the second differs in x alone, and the third unit
    // of b has no partner left, so it is added. The number after # is the place among units of
    // that identifier.
    EXPECT_EQ(described(a, b), (Lines{"unit 2.1 #2 moved 2,2 -> 3,2",
                                      "unit 2.1 #3 added: 2.1        03 00 00 00 00 04,04 00"}));
    // Identifiers that differ only in case are different units.
    const std::string c = kScnHeader + "1 A 1 0 0 0 0 0 1 1\n1 a 2 0 0 0 0 0 2 2\n";
    // The two lines also swap places, so pairing by line, or without regard to case, would set A
    // against a. Matched properly, one change is left: y of A from 1 to 5.
    const std::string d = kScnHeader + "1 a 2 0 0 0 0 0 2 2\n1 A 1 0 0 0 0 0 1 5\n";
    EXPECT_EQ(described(c, d), (Lines{"unit A moved 1,1 -> 1,5"}));
}

TEST(ScenarioDiff, ReserveGroupsMatchedByMembers) {
    const std::string a = kScnHeader +
                          "2 1863 7 2 14 30 1 12 40 2 0\n    3.1\n    3.2\n" // arrival, place, numbers
                          "2 1863 7 3 9 0 0 5 5 2 0\n    4.1\n    4.2\n"     // a member added, one removed
                          "2 1863 7 4 9 0 0 6 6 1 0\n    5.1\n";            // removed
    const std::string b = kScnHeader +
                          "2 1863 7 1 8 0 0 1 1 1 0\n    6.1\n"               // added
                          "2 1863 7 3 9 0 0 5 5 2 0\n    4.3\n    4.1\n"
                          "2 1863 7 3 15 30 2 13 40 2 1\n    3.2\n    3.1\n";  // members in another order
    // A matched group is named here by the first member in b that a has too: 4.1 although b lists
    // 4.3 first, and 3.2 although a lists 3.1 first. Member records carry the member's own line
    // (15 for 4.2), field records the lines of the two group headers (10,15). The same members in
    // another order give one "order" record with both full lists.
    EXPECT_EQ(records(a, b),
              (Lines{"reserves added 6.1|||07/01/1863 08:00 1,1 0 1 0: 6.1|0,10",
                     "reserves removed 4.1|member|4.2||15,0", "reserves added 4.1|member||4.3|0,13",
                     "reserves changed 3.2|arrival|07/02/1863 14:30|07/03/1863 15:30|10,15",
                     "reserves changed 3.2|place|12,40|13,40|10,15", "reserves changed 3.2|prot|1|2|10,15",
                     "reserves changed 3.2|rsv_q|0|1|10,15", "reserves changed 3.2|order|3.1, 3.2|3.2, 3.1|10,15",
                     "reserves removed 5.1||07/04/1863 09:00 6,6 0 1 0: 5.1||16,0"}));
    // Index 3, because the added group 6.1 is string 0 and the two member records of group 4.1
    // stay separate as strings 1 and 2. The five field records of group 3.2 are joined into this
    // one.
    EXPECT_EQ(described(a, b)[3], "group 3.2 changed arrival 07/02/1863 14:30 -> 07/03/1863 15:30, place "
                                  "12,40 -> 13,40, prot 1 -> 2, rsv_q 0 -> 1, order 3.1, 3.2 -> 3.2, 3.1");
    EXPECT_EQ(described(a, b)[1], "group 4.1 member 4.2 removed");
}

// Groups of the same members: the one whose header is unchanged is matched
// with its own, whatever their order.
TEST(ScenarioDiff, GroupsOfTheSameMembersMatchedByHeaderFirst) {
    const std::string a = kScnHeader + "2 1863 7 2 14 30 1 12 40 1 0\n    3.1\n2 1863 7 5 9 0 0 5 5 1 0\n    3.1\n";
    const std::string b = kScnHeader + "2 1863 7 5 9 0 0 5 5 1 0\n    3.1\n2 1863 7 2 14 30 1 12 41 1 0\n    3.1\n";
    // The group of July 5 is the same in both and is paired first, which leaves the two of July 2
    // for each other. Pairing in file order would instead report new arrivals and places for both
    // groups.
    EXPECT_EQ(described(a, b), (Lines{"group 3.1 changed place 12,40 -> 12,41"}));
}

TEST(ScenarioDiff, ObjectivesMatchedByHex) {
    const std::string a = kScnHeader + "7 1 1 100 0\n7 2 2 50 0\n7 3 3 10 1\n";
    const std::string b = kScnHeader + "7 4 4 5 1\n7 2 2 60 1\n7 1 1 100 0\n";
    // Value and side are separate records of one entry, which the description below joins. The
    // removed 3,3 comes before the added 4,4, although 4,4 stands first in b.
    EXPECT_EQ(records(a, b), (Lines{"objectives changed 2,2|value|50|60|11,11",
                                    "objectives changed 2,2|side|0|1|11,11",
                                    "objectives removed 3,3||value 10, side 1||12,0",
                                    "objectives added 4,4|||value 5, side 1|0,10"}));
    EXPECT_EQ(described(a, b), (Lines{"objective 2,2 changed value 50 -> 60, side 0 -> 1",
                                      "objective 3,3 removed: value 10, side 1",
                                      "objective 4,4 added: value 5, side 1"}));
    // Several on one hex are matched in their order.
    EXPECT_EQ(described(kScnHeader + "7 5 5 1 0\n7 5 5 2 0\n", kScnHeader + "7 5 5 1 0\n7 5 5 3 0\n7 5 5 4 0\n"),
              (Lines{"objective 5,5 #2 changed value 2 -> 3", "objective 5,5 #3 added: value 4, side 0"}));
}

TEST(ScenarioDiff, LaterLinesAsUnifiedTextDiff) {
    std::string a = kScnHeader + "7 1 1 1 0\n";
    std::string b = a;
    for (int i = 1; i <= 12; ++i) {
        a += "line " + std::to_string(i) + "\n";
        b += i == 2 ? "line two\n" : i == 11 ? "" : "line " + std::to_string(i) + "\n";
    }
    // Without a line end, this last line calls for the "No newline" marker in the unified diff.
    b += "end";
    const scn::ScenarioDiff d = scn::DiffVersions(read(a), read(b));
    EXPECT_EQ(d.unified, (Lines{"@@ -11,5 +11,5 @@", " line 1", "-line 2", "+line two", " line 3", " line 4",
                                " line 5", "@@ -18,5 +18,5 @@", " line 8", " line 9", " line 10",
                                "-line 11", " line 12", "+end", "\\ No newline at end of file"}));
    EXPECT_EQ(records(a, b), (Lines{"later removed ||line 2||12,0", "later added |||line two|0,12",
                                    "later removed ||line 11||21,0", "later added |||end|0,22"}));
}

// Blank-led lines before the first group belong to no group: Save copies
// them where they stand, and they are compared as lines.
TEST(ScenarioDiff, LinesBetweenUnitsAndGroupsAreLaterLines) {
    const std::string a = kScnHeader + "1 1.1 0 0 0 0 0 0 0 0\n  note\n2 1863 7 2 14 30 1 12 40 0 0\n0\n";
    const std::string b = kScnHeader + "1 1.1 0 0 0 0 0 0 0 0\n  other\n2 1863 7 2 14 30 1 12 40 0 0\n0\n";
    const scn::ScenarioDiff d = scn::DiffVersions(read(a), read(b));
    EXPECT_EQ(d.unified, (Lines{"@@ -11,1 +11,1 @@", "-  note", "+  other"}));
}

// What the editor's window does on an edit, for one identifier, gives the
// records the whole diff gives for it.
TEST(ScenarioDiff, OneIdentifierAtATimeAgreesWithTheWhole) {
    std::string a = kScnHeader, b = kScnHeader;
    // Identifiers repeat after 97 * 3 = 291 steps, so i = 291 to 299 reuse those of 0 to 8 and the
    // matching of several units of one name is tested as well.
    for (int i = 0; i < 300; ++i) {
        const std::string id = "1." + std::to_string(i % 97) + "." + std::to_string(i % 3);
        a += "1 " + id + " 1 2 3 4 5 0 " + std::to_string(i % 40) + " 7\n";
        // b lacks the unit when i is a multiple of 11, and has mv 6 instead of 5 when i is a
        // multiple of 7. Multiples of 13 add a further unit, so at i = 143 the original is dropped
        // and another takes its identifier.
        if (i % 11 != 0)
            b += "1 " + id + " 1 2 3 4 " + std::to_string(5 + (i % 7 == 0)) + " 0 " + std::to_string(i % 40) + " 7\n";
        if (i % 13 == 0)
            b += "1 " + id + " 6 6 6 6 6 0 1 1\n";
    }
    const scn::Version va = read(a), vb = read(b);
    std::vector<scn::Change> whole;
    scn::DiffUnits(va.doc, vb.doc, whole);
    ASSERT_FALSE(whole.empty());
    const scn::UnitIndex ia(va.doc.units), ib(vb.doc.units);
    // The index counts units, not identifiers: 300 units under 291 names.
    EXPECT_EQ(ia.size(), 300u);
    std::vector<scn::Change> one_by_one;
    std::vector<std::string> ids;
    // Comparing with the last name alone is enough if the records of one identifier stand together
    // in whole. Were they split, the name would be taken twice and the size check below would
    // fail.
    for (const scn::Change& c : whole)
        if (ids.empty() || ids.back() != c.entry)
            ids.push_back(c.entry);
    for (const std::string& id : ids) {
        // Gathers the units of one identifier in the order the index gives them. The list position
        // says nothing about the file line, so the line is looked up in the notes through the
        // unit's tag.
        auto side = [&](const scn::Version& v, const scn::UnitIndex& ix) {
            std::vector<scn::UnitAt> out;
            for (int i : ix.named(id))
                out.push_back({v.doc.units.at(i), v.doc.notes.line_of(v.doc.units.tag(i))});
            return out;
        };
        scn::DiffUnitGroup(id, side(va, ia), side(vb, ib), one_by_one);
    }
    // This must stop the test on a mismatch, because the loop below uses one index for both
    // vectors.
    ASSERT_EQ(one_by_one.size(), whole.size());
    for (std::size_t i = 0; i < whole.size(); ++i) {
        EXPECT_EQ(one_by_one[i].entry, whole[i].entry);
        EXPECT_EQ(one_by_one[i].field, whole[i].field);
        EXPECT_EQ(one_by_one[i].new_value, whole[i].new_value);
        EXPECT_EQ(one_by_one[i].line_a, whole[i].line_a);
        EXPECT_EQ(one_by_one[i].occurrence, whole[i].occurrence);
    }
    EXPECT_EQ(ia.named("9.9"), std::vector<int>{});
}

// A list edited in place is no longer in text order: the units are still
// matched by identifier.
TEST(ScenarioDiff, UnitsEditedInPlaceOutOfOrder) {
    std::string a = kScnHeader, b = kScnHeader;
    for (int i = 0; i < 200; ++i) {
        a += "1 1." + std::to_string(i) + " 1 2 3 4 5 0 1 1\n";
        b += "1 1." + std::to_string(i) + " 1 2 3 4 " + (i % 50 ? "5" : "6") + " 0 1 1\n";
    }
    const scn::Version va = read(a);
    scn::Version vb = read(b);
    // The list is in text order, where "1.150" comes before "1.50", so its position is not 150 and
    // has to be looked up. at(0) throws if the unit is missing.
    const int at = scn::UnitIndex(vb.doc.units).named("1.150").at(0);
    ASSERT_TRUE(scn::DocReplace(vb.doc, scn::List::Units, at, "2.0        01 02 03 04 05 01,01 00"));
    std::vector<scn::Change> got;
    scn::DiffUnits(va.doc, vb.doc, got);
    Lines seen;
    for (const scn::Change& c : got)
        seen.push_back(c.entry + " " + scn::KindName(c.kind) + " " + c.field + " " + c.new_value);
    // The four multiples of 50 have mv 6 in b, but 1.150 was overwritten by 2.0, so it counts as
    // removed and 2.0 as added. The blanks after "removed" separate an empty field and an empty
    // new value.
    EXPECT_EQ(seen, (Lines{"1.0 changed mv 6", "1.100 changed mv 6", "1.150 removed  ", "1.50 changed mv 6",
                           "2.0 added  2.0        01 02 03 04 05 01,01 00"}));
}

// The lines Save copies, read on their own, and written in place of an old
// file's: the same file as Save merging with that file.
TEST(CopiedLines, ReadAndWrittenAsSaveCopiesThem) {
    const std::string long_line(150, 'x');
    struct Case {
        const char* name;
        std::string file;
        scn::CopiedLines expected;
    };
    const Case cases[] = {
        {"new scenario", kScnHeader + "0\n0\n", {{}, {"0\n", "0\n"}, 0, 10}},
        {"no line end at the end", kScnHeader + "7 1 1 1 0\nSECTION\nlast", {{}, {"SECTION\n", "last"}, 0, 11}},
        {"a long line joined", kScnHeader + "2 1863 7 2 14 30 1 12 40 0 0\n" + long_line + "\n0\n",
         {{}, {long_line + "\n", "0\n"}, 0, 11}},
        {"orphan members", kScnHeader + "1 1.1 0 0 0 0 0 0 0 0\n  a\n  b\n2 1863 7 2 14 30 1 12 40 1 0\n    m\n0\n",
         {{"  a\n", "  b\n"}, {"0\n"}, 11, 15}},
        {"short file", "1\nT\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scn::Version v = read(c.file);
        EXPECT_EQ(v.copied.between, c.expected.between);
        EXPECT_EQ(v.copied.after, c.expected.after);
        EXPECT_EQ(v.copied.between_line, c.expected.between_line);
        EXPECT_EQ(v.copied.after_line, c.expected.after_line);
        // The merge takes its copied lines from this fresh reader, while WriteScenarioWith uses
        // those already held in v.copied; both outputs must be equal byte for byte, including a
        // missing last line end.
        pf::TextReader old;
        old.open_memory(c.file);
        scn::SourceOf<pf::TextReader> old_lines(old);
        scn::StringSink merged, with;
        ASSERT_EQ(scn::WriteScenario(v.doc, &old_lines, merged), scn::WriteResult::Ok);
        ASSERT_EQ(scn::WriteScenarioWith(v.doc, v.copied, with), scn::WriteResult::Ok);
        EXPECT_EQ(with.out, merged.out);
    }
}

TEST(LineDiff, MatchesAShortestEditScript) {
    const Lines a{"a", "b", "c", "a", "b", "b", "a"}, b{"c", "b", "a", "b", "a", "c"};
    // m gives for each line of a the index of its partner in b, or -1. Several answers are equally
    // short here ("baba" and "cbba" both have four lines), so the test checks the properties of
    // the match and not one fixed result.
    const std::vector<int> m = scn::MatchLines(a, b);
    int kept = 0, last = -1;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (m[i] >= 0) {
            // Strictly rising indices mean that no pairs cross and no line of b is used twice;
            // last starts at -1 so that index 0 is accepted.
            EXPECT_GT(m[i], last);
            EXPECT_EQ(a[i], b[static_cast<std::size_t>(m[i])]);
            last = m[i];
            ++kept;
        }
    EXPECT_EQ(kept, 4); // the longest common subsequence
    EXPECT_EQ(scn::MatchLines({}, b), std::vector<int>{});
    EXPECT_EQ(scn::MatchLines(a, {}), std::vector<int>(a.size(), -1));
}

TEST(LineDiff, ThreeWayMerge) {
    struct Case {
        const char* name;
        Lines o, a, b, merged;
        std::size_t conflicts;
    };
    // o is the common base. Where both sides changed the same place differently, the merge keeps
    // the text of a and counts a conflict, even if a merely removed the line. The same change on
    // both sides is taken once, without a conflict.
    const Case cases[] = {
        {"one side each", {"1", "2", "3", "4", "5"}, {"1", "two", "3", "4", "5"}, {"1", "2", "3", "4", "five"},
         {"1", "two", "3", "4", "five"}, 0},
        {"the same on both", {"1", "2"}, {"1", "x", "2"}, {"1", "x", "2"}, {"1", "x", "2"}, 0},
        {"both differently", {"1", "2", "3"}, {"1", "ours", "3"}, {"1", "theirs", "3"}, {"1", "ours", "3"}, 1},
        {"removed and changed", {"1", "2", "3"}, {"1", "3"}, {"1", "changed", "3"}, {"1", "3"}, 1},
        {"added at the end", {"1"}, {"1", "a"}, {"1"}, {"1", "a"}, 0},
        {"from nothing", {}, {"a"}, {"b"}, {"a"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const scn::LineMerge m = scn::MergeLines(c.o, c.a, c.b);
        EXPECT_EQ(m.lines, c.merged);
        EXPECT_EQ(m.conflicts.size(), c.conflicts);
    }
}

} // namespace
