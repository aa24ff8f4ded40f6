// The three-way merge of scenarios: what is taken from each side, what is a
// conflict and which value a conflict keeps, checked on the file Save writes.
#include "support/scn_text.h"

#include "os/textfile.h"
#include "scenario/merge.h"
#include "scenario/writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using qmtest::kScnHeader;

// Runs the three texts of a case, base, ours and theirs, through the whole path: read turns each
// into a Version, MergeVersions joins them, and WriteScenarioWith makes text of the result again.
// The test compares that text and the described conflicts with what the case expects. ReadVersion
// takes two sources, so read opens two readers on the same text, and reading from one does not
// move the other.
scn::Version read(const std::string& text) {
    pf::TextReader r1, r2;
    r1.open_memory(text);
    r2.open_memory(text);
    scn::SourceOf<pf::TextReader> s1(r1), s2(r2);
    scn::Version v;
    EXPECT_TRUE(scn::ReadVersion(s1, s2, v));
    return v;
}

struct Merged {
    std::string file;
    std::vector<std::string> conflicts;
};

// The order of the arguments matters: o is the base, a is ours and b is theirs. Swapping a and b
// would change which value a conflict keeps.
Merged merge(const std::string& o, const std::string& a, const std::string& b) {
    const scn::MergedScenario m = scn::MergeVersions(read(o), read(a), read(b));
    scn::StringSink out;
    EXPECT_EQ(scn::WriteScenarioWith(m.doc, m.copied, out), scn::WriteResult::Ok);
    Merged r{out.out, {}};
    for (const scn::Conflict& c : m.conflicts)
        r.conflicts.push_back(scn::DescribeConflict(c));
    return r;
}

// The turns, last on the third line, are 12 here where the base has 8. kRenamed changes only the
// title, and kBoth carries both changes, as a merge of the two should.
const std::string kHead2 = "1\nQuillmoor\n1863 7 1 8 0 0 0 1 12\n10 20 30\n10 20 30\n"
                           "200 300 400 500\n0 0 0\n0 0\n0 0 0 0 0 0\n";
const std::string kRenamed = "1\nHarrow\n1863 7 1 8 0 0 0 1 8\n10 20 30\n10 20 30\n"
                             "200 300 400 500\n0 0 0\n0 0\n0 0 0 0 0 0\n";
const std::string kBoth = "1\nHarrow\n1863 7 1 8 0 0 0 1 12\n10 20 30\n10 20 30\n"
                          "200 300 400 500\n0 0 0\n0 0\n0 0 0 0 0 0\n";

const std::string kU = "1 1.1 1 2 5 3 4 0 10 10\n1 1.2 1 2 5 3 4 0 20 20\n";
// The number before the place 12 40 is printed after it in a conflict: this group reads
// "07/02/1863 14:30 12,40 1 2 0". The 2 is the member count and has to match the indented lines
// below.
const std::string kG = "2 1863 7 2 14 30 1 12 40 2 0\n    3.1\n    3.2\n";
const std::string kO = "7 1 1 100 0\n7 2 2 50 0\n";
const std::string kT = "0\nA\nB\nC\n";

struct Case {
    const char* name;
    std::string o, a, b, merged;
    std::vector<std::string> conflicts;
};

// GoogleTest finds this by the type's namespace and prints the name of a failing case instead of
// its raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class MergeCases : public ::testing::TestWithParam<Case> {};

TEST_P(MergeCases, FileAndConflicts) {
    const Case& c = GetParam();
    const Merged m = merge(c.o, c.a, c.b);
    EXPECT_EQ(m.file, c.merged);
    EXPECT_EQ(m.conflicts, c.conflicts);
}

// Stays below kU, kG, kO and kT: constants of one file are built in the order they are defined,
// and joining strings that are not built yet is undefined.
const std::string kBase = kScnHeader + kU + kG + kO + kT;

// Every conflict here keeps ours, a removal included. Units merge field by field, but x and y
// count as one place. An objective is taken whole: value 150 on our side and side 1 on theirs
// conflict, though the fields differ. A unit added alike on both sides appears once; two different
// lines for 1.4 both stay, ours first, without a conflict. A group's count follows its merged
// members: ours lists three, theirs drops 3.1, and the result has 2.
INSTANTIATE_TEST_SUITE_P(
    Scenario, MergeCases,
    ::testing::Values(
        Case{"nothing changed", kBase, kBase, kBase, kBase, {}},
        Case{"header fields on each side", kBase, kRenamed + kU + kG + kO + kT, kHead2 + kU + kG + kO + kT,
             kBoth + kU + kG + kO + kT, {}},
        Case{"header field both ways", kBase, kHead2 + kU + kG + kO + kT,
             "1\nQuillmoor\n1863 7 1 8 0 0 0 1 9\n10 20 30\n10 20 30\n200 300 400 500\n0 0 0\n0 0\n0 0 0 0 0 0\n" +
                 kU + kG + kO + kT,
             kHead2 + kU + kG + kO + kT, {"turns: base 8, ours 12, theirs 9"}},
        Case{"different units and fields of one unit",
             kBase,
             kScnHeader + "1 1.1 1 2 5 3 4 0 11 10\n1 1.2 1 2 5 3 4 0 20 20\n" + kG + kO + kT,
             kScnHeader + "1 1.1 1 2 4 3 4 0 10 10\n1 1.2 1 2 5 3 4 7 20 20\n" + kG + kO + kT,
             kScnHeader + "1 1.1 1 2 4 3 4 0 11 10\n1 1.2 1 2 5 3 4 7 20 20\n" + kG + kO + kT, {}},
        Case{"one unit moved to two hexes", kBase,
             kScnHeader + "1 1.1 1 2 5 3 4 0 11 10\n1 1.2 1 2 5 3 4 0 20 20\n" + kG + kO + kT,
             kScnHeader + "1 1.1 1 2 5 3 4 0 12 10\n1 1.2 1 2 5 3 4 0 20 20\n" + kG + kO + kT,
             kScnHeader + "1 1.1 1 2 5 3 4 0 11 10\n1 1.2 1 2 5 3 4 0 20 20\n" + kG + kO + kT,
             {"unit 1.1 x,y: base 10,10, ours 11,10, theirs 12,10"}},
        Case{"removed on one side, changed on the other", kBase,
             kScnHeader + "1 1.2 1 2 5 3 4 0 20 20\n" + kG + kO + kT,
             kScnHeader + "1 1.1 9 2 5 3 4 0 10 10\n1 1.2 1 2 5 3 4 0 21 20\n" + kG + kO + kT,
             kScnHeader + "1 1.2 1 2 5 3 4 0 21 20\n" + kG + kO + kT,
             {"unit 1.1: base 1.1        01 02 05 03 04 10,10 00, ours none, theirs 1.1        09 02 05 03 04 10,10 00"}},
        Case{"units added on both sides", kBase,
             kScnHeader + kU + "1 1.3 1 1 1 1 1 0 1 1\n1 1.4 1 1 1 1 1 0 1 1\n" + kG + kO + kT,
             kScnHeader + kU + "1 1.3 1 1 1 1 1 0 1 1\n1 1.4 2 2 2 2 2 0 2 2\n" + kG + kO + kT,
             kScnHeader + kU + "1 1.3 1 1 1 1 1 0 1 1\n1 1.4 1 1 1 1 1 0 1 1\n1 1.4 2 2 2 2 2 0 2 2\n" + kG + kO +
                 kT,
             {}},
        Case{"a group's header and members on each side", kBase,
             kScnHeader + kU + "2 1863 7 3 14 30 1 12 40 3 0\n    3.1\n    3.2\n    3.3\n" + kO + kT,
             kScnHeader + kU + "2 1863 7 2 14 30 1 15 40 1 0\n    3.2\n" + kO + kT,
             kScnHeader + kU + "2 1863 7 3 14 30 1 15 40 2 0\n    3.2\n    3.3\n" + kO + kT, {}},
        Case{"members in the order of the side that changed them", kBase, kBase,
             kScnHeader + kU + "2 1863 7 2 14 30 1 12 40 3 0\n    3.0\n    3.2\n    3.1\n" + kO + kT,
             kScnHeader + kU + "2 1863 7 2 14 30 1 12 40 3 0\n    3.0\n    3.2\n    3.1\n" + kO + kT, {}},
        Case{"a group's place both ways, a group added on each side", kBase,
             kScnHeader + kU + "2 1863 7 2 14 30 1 13 40 2 0\n    3.1\n    3.2\n2 1863 7 5 8 0 0 1 1 1 0\n    4.1\n" +
                 kO + kT,
             kScnHeader + kU + "2 1863 7 2 14 30 1 14 40 2 0\n    3.1\n    3.2\n2 1863 7 6 8 0 0 1 1 1 0\n    5.1\n" +
                 kO + kT,
             kScnHeader + kU + "2 1863 7 2 14 30 1 13 40 2 0\n    3.1\n    3.2\n2 1863 7 5 8 0 0 1 1 1 0\n    4.1\n" +
                 "2 1863 7 6 8 0 0 1 1 1 0\n    5.1\n" + kO + kT,
             {"group 3.1 place: base 12,40, ours 13,40, theirs 14,40"}},
        Case{"a group removed on one side, changed on the other", kBase, kScnHeader + kU + kO + kT,
             kScnHeader + kU + "2 1863 7 2 14 30 9 12 40 2 0\n    3.1\n    3.2\n" + kO + kT, kScnHeader + kU + kO + kT,
             {"group 3.1: base 07/02/1863 14:30 12,40 1 2 0: 3.1, 3.2, ours none, theirs 07/02/1863 14:30 12,40 9 2 0: "
              "3.1, 3.2"}},
        Case{"objectives by hex", kBase, kScnHeader + kU + kG + "7 1 1 150 0\n7 2 2 50 0\n" + kT,
             kScnHeader + kU + kG + "7 1 1 100 0\n7 3 3 5 1\n" + kT,
             kScnHeader + kU + kG + "7 1 1 150 0\n7 3 3 5 1\n" + kT, {}},
        Case{"one objective both ways", kBase, kScnHeader + kU + kG + "7 1 1 150 0\n7 2 2 50 0\n" + kT,
             kScnHeader + kU + kG + "7 1 1 100 1\n7 2 2 50 0\n" + kT,
             kScnHeader + kU + kG + "7 1 1 150 0\n7 2 2 50 0\n" + kT,
             {"objective 1,1: base value 100, side 0, ours value 150, side 0, theirs value 100, side 1"}},
        Case{"later lines on each side", kBase, kScnHeader + kU + kG + kO + "0\nA2\nB\nC\n",
             kScnHeader + kU + kG + kO + "0\nA\nB\nC\nD\n", kScnHeader + kU + kG + kO + "0\nA2\nB\nC\nD\n", {}},
        Case{"later lines both ways", kBase, kScnHeader + kU + kG + kO + "0\nours\nB\nC\n",
             kScnHeader + kU + kG + kO + "0\ntheirs\nB\nC\n", kScnHeader + kU + kG + kO + "0\nours\nB\nC\n",
             {"later lines 18: base A, ours ours, theirs theirs"}}),
    [](const ::testing::TestParamInfo<Case>& i) {
        std::string n = i.param.name;
        // GoogleTest allows only letters, digits and underscores in these names, so "nothing
        // changed" becomes nothing_changed. Names must also stay unique after this, so two cases
        // may not differ in punctuation alone. The cast is needed because isalnum is undefined for
        // a negative char.
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

} // namespace
