// The order-of-battle outline parser: line kinds, numbering, entries.
#include "oob/parser.h"

#include "oob_worked.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Feeds outline text to ListOob and compares the entries it returns, some to the character and
// most in the short form made by Brief. The large table covers line kinds and numbering, and
// separate tests cover long lines, wide ids, counter overflow and the sample army. ListOobFrom is
// also driven directly with FailingReader, whose read errors ListOob on a string in memory would
// not produce. ReadFile returns an empty string for a file it cannot open, so callers check for
// that.
std::string ReadFile(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// Removes spaces only; a tab or a line end left in an entry stays visible.
std::string RTrim(std::string s)
{
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

// "id|indented name|tail" of an entry laid out in its fixed columns.
std::string Brief(const std::string& e)
{
    // The id fills positions 0 to 11, the name 13 to 52 and the tail starts at 54, with single
    // spaces at 12 and 53. A misplaced entry comes back in brackets, so it cannot match an
    // expected value. Leading spaces of the name are kept because they show the level, and the
    // tail is not trimmed, so "L " keeps its space.
    if (e.size() < 54 || e[12] != ' ' || e[53] != ' ')
        return "not in columns: [" + e + "]";
    return RTrim(e.substr(0, 12)) + "|" + RTrim(e.substr(13, 40)) + "|" + e.substr(54);
}

// Also checks that text from memory gives no read error, so the table below needs no check of its
// own.
std::vector<std::string> Briefs(std::string_view text, int side)
{
    const OobListing l = ListOob(text, side);
    EXPECT_FALSE(l.read_error);
    std::vector<std::string> out;
    for (const auto& e : l.entries)
        out.push_back(Brief(e));
    return out;
}

TEST(OobParser, SmallOutlineMatchesToTheCharacter)
{
    // Both files must give the same entries, so CR LF line ends may leave no trace.
    for (const char* file : {"oob_worked.oob", "oob_worked_crlf.oob"}) {
        SCOPED_TRACE(file);
        const std::string text = ReadFile(std::string(QM_TEST_DATA) + "/" + file);
        ASSERT_FALSE(text.empty());
        const OobListing s1 = ListOob(text, 1);
        const OobListing s2 = ListOob(text, 2);
        EXPECT_EQ(s1.entries, kWorkedSide1);
        EXPECT_EQ(s2.entries, kWorkedSide2);
        // An entry is 54 characters plus its tail: "Army" makes 58, an empty tail 54, and "S 4 1 2
        // 3 4 5" with its 13 characters 67.
        const std::vector<std::size_t> len1 = {58, 54, 61, 67, 67, 54};
        ASSERT_EQ(s1.entries.size(), len1.size());
        for (std::size_t i = 0; i < len1.size(); ++i)
            EXPECT_EQ(s1.entries[i].size(), len1[i]) << i;
        ASSERT_EQ(s2.entries.size(), 2u);
        EXPECT_EQ(s2.entries[0].size(), 58u);
        EXPECT_EQ(s2.entries[1].size(), 54u);
    }
}

// One outline and the entries expected for one side. The text begins with an opening line, which
// is not an element unless it is too long for one read.
struct Case {
    const char* what;
    std::string text;
    int side;
    std::vector<std::string> expect; // Brief() of each entry
};

// Begin goes one level down and End one level up, and each element raises the counter of its
// level. In the first numbered case A is 1, B and B2 below it are 1.1 and 1.2, and C below B2 is
// 1.2.1. End clears the counter of the level it leaves, so the next Begin starts from 1 again. A
// level skipped by two Begin lines shows as 0, as in 1.0.1, while zeros at the end of an id are
// left out.
TEST(OobParser, LineKindsAndNumbering)
{
    // Side 1 lists top-level elements 1 and 3 with all below them, side 2 lists 2 and 4, and the
    // fifth and sixth appear on neither side. For S and U the tail ends before the seventh space,
    // and a double space counts as two: in "U 6  2 2 3 1 Charlie Reg" that is the space before
    // Charlie. The last character of a line is taken as its line end, so without one "Union Army"
    // loses its y and "End" becomes an element named "En". The NUL case gives its length of 6,
    // because a plain literal would stop at the NUL.
    const std::vector<Case> cases = {
        {"empty file", "", 1, {}},
        {"opening line only", "Head\n", 1, {}},
        {"opening line without line end", "Head", 1, {}},
        {"an element at level k has k numbers", "H\nA\nBegin\nB\nB2\nBegin\nC\nEnd\nEnd\n", 1,
         {"1|A|", "1.1| B|", "1.2| B2|", "1.2.1|  C|"}},
        {"the side not listed is still counted", "H\nAlpha\nX\nBegin\nY\nZ\nEnd\n", 2,
         {"2|X|", "2.1| Y|", "2.2| Z|"}},
        {"side 1 owns the 1st and 3rd top-level elements", "H\na\nb\nc\nd\ne\nBegin\nf\nEnd\ng\n", 1,
         {"1|a|", "3|c|"}},
        {"side 2 owns the 2nd and 4th", "H\na\nb\nc\nd\ne\nBegin\nf\nEnd\ng\n", 2, {"2|b|", "4|d|"}},
        {"End at level 1 and below, then back to level 1",
         "H\nA\nEnd\nX\nEnd\nY\nBegin\nBegin\nZ\n", 1, {"1|A|", "1|Z|"}},
        {"level 6 counts nothing and keeps the indentation",
         "H\nA\nBegin\nB\nBegin\nC\nBegin\nD\nBegin\nE\nF\nBegin\nG\nEnd\nH\n", 1,
         {"1|A|", "1.1| B|", "1.1.1|  C|", "1.1.1.1|   D|", "1.1.1.1.1|    E|",
          "1.1.1.1.2|    F|", "1.1.1.1.2|    G|", "1.1.1.1.3|    H|"}},
        {"deep levels take the indentation of the last counted element",
         "H\nA\nBegin\nBegin\nBegin\nBegin\nBegin\nX\n", 1, {"1|A|", "1|X|"}},
        {"two Begin lines in a row", "H\nA\nBegin\nBegin\nX\n", 1, {"1|A|", "1.0.1|  X|"}},
        {"Begin and End indented by spaces and tabs", "H\nA\n \tBegin\n\tB\n\t End\nX\nY\n", 1,
         {"1|A|", "1.1| B|", "3|Y|"}},
        {"Begin followed by a space is an element", "H\nBegin \nBegin\nX\n", 1,
         {"1|Begin|", "1.1| X|"}},
        {"B token before Begin and End", "H\nA\nB Begin\nX\nB End\nY\n", 1, {"1|A|", "1.1| X|"}},
        {"CR LF line ends", "H\r\nA\r\nBegin\r\nB\r\nEnd\r\nX\r\nC x\r\n", 1,
         {"1|A|", "1.1| B|", "3|C|x"}},
        {"a lone CR is data", "H\nA\rB\n", 1, {"1|A\rB|"}},
        {"blank lines are elements", "H\nA\nBegin\n\n  \t\nEnd\n", 1, {"1|A|", "1.1||", "1.2||"}},
        {"word line", "H\nCorps of Engineers\n", 1, {"1|Corps|of Engineers"}},
        {"word line keeps a second space in its tail", "H\nUnion  Army\n", 1, {"1|Union| Army"}},
        {"a tab does not end the first word", "H\nUnion\tArmy Corps\n", 1,
         {"1|Union\tArmy|Corps"}},
        {"C and a space at position 0 is still a word line", "H\nC Corps\n", 1, {"1|C|Corps"}},
        {"indented C and a letter is a plain line", "H\n Corps of Engineers\n", 1,
         {"1|Corps of Engineers|"}},
        {"word line without a space: all name, no tail", "H\nUnion\nX\nU\n", 1,
         {"1|Union|", "3|U|"}},
        {"B C D tokens", "H\nA\nBegin\n B Brigade\n\tC Corps\n  D Division\n", 1,
         {"1|A|", "1.1| Brigade|", "1.2| Corps|", "1.3| Division|"}},
        {"D and two spaces keeps the second", "H\nD  Division\n", 1, {"1| Division|"}},
        {"a token letter followed by a tab is no token", "H\nB\tBrigade\n", 1, {"1|B\tBrigade|"}},
        {"a lower-case letter is no token", "H\ns 1 2 3 4 5 6 x\n", 1, {"1|s 1 2 3 4 5 6 x|"}},
        {"L token", "H\nL 3 2 1 Alpha\n", 1, {"1|Alpha|L 3 2 1"}},
        {"L token skips the character after its tail", "H\n L 3 2 1xAlpha\n", 1,
         {"1|Alpha|L 3 2 1"}},
        {"L token with nothing after its tail", "H\nL 3 2 1\n", 1, {"1||L 3 2 1"}},
        {"short L token: empty name, tail to the line end", "H\nL 3 2\nX\n L \n", 1,
         {"1||L 3 2", "3||L "}},
        {"S token", "H\nS 4 1 2 3 4 5 Bravo\n", 1, {"1|Bravo|S 4 1 2 3 4 5"}},
        {"U token counts single spaces only", "H\n U 6  2 2 3 1 Charlie Reg\n", 1,
         {"1|Charlie Reg|U 6  2 2 3 1"}},
        {"S token with fewer than seven spaces", "H\nS 1 2 3\nX\n\tU 6 2\n", 1,
         {"1||S 1 2 3", "3||U 6 2"}},
        {"last line without line end: word line", "H\nUnion Army", 1, {"1|Union|Arm"}},
        {"last line without line end: End is an element", "H\nA\nBegin\nEnd", 1,
         {"1|A|", "1.1| En|"}},
        {"last line without line end: S and L tokens", "H\nL 3 2\nX\nS 1 2", 1,
         {"1||L 3 2", "3||S 1 "}},
        {"8-bit text is kept byte for byte", "H\nCaf\xE9 \x81\x8D\xFF\n", 1,
         {"1|Caf\xE9|\x81\x8D\xFF"}},
        {"a NUL byte is data", std::string("H\nA\0B\n", 6), 1, {std::string("1|A\0B|", 6)}},
    };
    // EXPECT rather than ASSERT, so one failing case does not hide those after it.
    for (const auto& c : cases)
        EXPECT_EQ(Briefs(c.text, c.side), c.expect) << c.what;
}

TEST(OobParser, EmptyTailGivesFiftyFourCharacters)
{
    // The indentation is taken out of the 40 name columns, so entries on three different levels
    // all have the same length: 13 + 40 + 1 = 54.
    const OobListing l = ListOob("H\nA\nBegin\nB\nBegin\n C Name\nEnd\nEnd\n", 1);
    ASSERT_EQ(l.entries.size(), 3u);
    for (const auto& e : l.entries)
        EXPECT_EQ(e.size(), 54u) << e;
}

TEST(OobParser, LongLinesAreReadInPieces)
{
    const std::string x250(250, 'x');
    const OobListing s1 = ListOob("H\n" + x250 + "\n", 1);
    // The rest of the long line becomes element 2, which belongs to the other side, so a second
    // listing is needed to see it.
    const OobListing s2 = ListOob("H\n" + x250 + "\n", 2);
    // 199 characters, the last shown as a space; no padding, nothing cut.
    ASSERT_EQ(s1.entries.size(), 1u);
    // The two spaces at the end are the one that replaces the 199th character and the separator
    // before the empty tail.
    EXPECT_EQ(s1.entries[0], "1" + std::string(12, ' ') + std::string(198, 'x') + "  ");
    // The remaining 51 characters and the line end are the next element.
    ASSERT_EQ(s2.entries.size(), 1u);
    // 250 - 199 = 51 characters remain, still more than the 40 name columns, so again there is no
    // padding.
    EXPECT_EQ(s2.entries[0], "2" + std::string(12, ' ') + std::string(51, 'x') + "  ");

    // A piece that happens to be "End" plus the line end is an End line.
    const OobListing e = ListOob("H\nA\nBegin\n" + std::string(199, 'y') + "End\nB\n", 1);
    ASSERT_EQ(e.entries.size(), 2u);
    EXPECT_EQ(Brief(e.entries[0]), "1|A|");
    // The id padded to 12 columns, the separator and one space of indentation for level 2.
    EXPECT_EQ(e.entries[1].substr(0, 14), "1.1           ");
}

TEST(OobParser, LongOpeningLineGivesItsRestToTheOutline)
{
    // The opening line is read with a smaller limit than the others: 99 of the 150 characters go
    // with it, and 51 are left as element 1. A, B and C then become 2, 3 and 4, so side 1 lists
    // the H's and B.
    const OobListing l = ListOob(std::string(150, 'H') + "\nA\nB\nC\n", 1);
    ASSERT_EQ(l.entries.size(), 2u);
    EXPECT_EQ(l.entries[0], "1" + std::string(12, ' ') + std::string(51, 'H') + "  ");
    EXPECT_EQ(Brief(l.entries[1]), "3|B|");
}

TEST(OobParser, NothingIsCutByBufferSizes)
{
    // A tail of 150 characters.
    const std::string t(150, 't');
    // The tail starts at its usual column however long it is, and comes through complete.
    const OobListing a = ListOob("H\nUnion " + t + "\n", 1);
    ASSERT_EQ(a.entries.size(), 1u);
    EXPECT_EQ(a.entries[0].size(), 54u + 150u);
    EXPECT_EQ(a.entries[0].substr(54), t);

    // An id of 13 characters moves the rest one column to the right.
    std::string text = "H\nA\n";
    // Ten elements on each of levels 2 to 5 make the last id 1.10.10.10.10, one character more
    // than its 12 columns.
    for (int level = 2; level <= 5; ++level) {
        text += "Begin\n";
        for (int i = 1; i <= 10; ++i)
            text += "E" + std::to_string(i) + "\n";
    }
    const OobListing b = ListOob(text, 1);
    ASSERT_FALSE(b.entries.empty());
    // After the id come the separator and four spaces of indentation. The name is still padded to
    // 40 columns (4 + 3 + 33), so the whole entry is 55 characters long instead of 54.
    EXPECT_EQ(b.entries.back(), "1.10.10.10.10     E10" + std::string(33, ' ') + " ");
}

TEST(OobParser, CountersAreSixteenBitSigned)
{
    // 32768 elements under element 1: the counter wraps as a 16-bit number.
    std::string text = "H\nA\nBegin\n";
    for (int i = 0; i < 32768; ++i)
        text += "x\n";
    const OobListing l = ListOob(text, 1);
    // Element 1 itself plus its 32768 children. Index 0 holds the parent, so index n holds child
    // n, and the last child is the first to pass 32767.
    ASSERT_EQ(l.entries.size(), 32769u);
    EXPECT_EQ(l.entries[32767].substr(0, 7), "1.32767");
    EXPECT_EQ(l.entries[32768].substr(0, 8), "1.-32768");
}

// A reader that fails after `good` lines, to check how a read error ends
// the listing.
struct FailingReader {
    std::vector<std::string> lines;
    // The number of lines delivered before the failure. A value above the size of lines means that
    // the input ends normally.
    std::size_t good;
    std::size_t next = 0;
    bool failed = false;
    // Ignores the length limit passed in, so the lines given to it should be short and carry their
    // own line ends.
    bool read_line(std::string& out, std::size_t)
    {
        // Tested before the end of the lines, so that a failure due at this point is not reported
        // as a normal end.
        if (next >= good) {
            failed = true;
            return false;
        }
        if (next >= lines.size())
            return false;
        out = lines[next++];
        return true;
    }
    // read_line returns false for the end and for a failure alike; this tells the two apart.
    bool error() const { return failed; }
};

TEST(OobParser, ReadErrorEndsTheListingWithWhatWasRead)
{
    // The first five lines arrive and the read of "D" fails. The entries up to C have already been
    // handed to the callback and stay valid, while the result false reports the error.
    FailingReader r{{"H\n", "A\n", "Begin\n", "B\n", "C\n", "D\n"}, 5};
    std::vector<std::string> got;
    EXPECT_FALSE(ListOobFrom(r, 1, [&](const std::string& e) { got.push_back(Brief(e)); }));
    EXPECT_EQ(got, (std::vector<std::string>{"1|A|", "1.1| B|", "1.2| C|"}));

    // Fails on the opening line, before there is an element to hand over.
    FailingReader opening{{"H\n", "A\n"}, 0};
    got.clear();
    EXPECT_FALSE(ListOobFrom(opening, 1, [&](const std::string& e) { got.push_back(e); }));
    EXPECT_TRUE(got.empty());

    // The control case: the lines run out before the limit of 99, so the result is true.
    FailingReader fine{{"H\n", "A\n"}, 99};
    got.clear();
    EXPECT_TRUE(ListOobFrom(fine, 1, [&](const std::string& e) { got.push_back(e); }));
    EXPECT_EQ(got.size(), 1u);
}

TEST(OobParser, SampleArmyUsesEveryLevelAndBothSides)
{
    const std::string text = ReadFile(std::string(QM_EXAMPLES) + "/main.oob");
    ASSERT_FALSE(text.empty());
    const OobListing u = ListOob(text, 1);
    const OobListing r = ListOob(text, 2);
    EXPECT_FALSE(u.read_error);
    EXPECT_GT(u.entries.size() + r.entries.size(), 300u);
    for (const OobListing* l : {&u, &r}) {
        int deepest = 0;
        for (const auto& e : l->entries) {
            const std::string id = e.substr(0, e.find(' '));
            // The level is one more than the number of dots, so 1.2.3 gives 3.
            deepest = std::max(deepest, 1 + static_cast<int>(std::count(id.begin(), id.end(), '.')));
        }
        // Five is also the upper limit, since level 6 adds no number to the id.
        EXPECT_EQ(deepest, 5);
    }
    EXPECT_EQ(Brief(u.entries.front()), "1|Union|Army of the Harrow");
    EXPECT_EQ(Brief(r.entries.front()), "2|Confederate|Army of the Vale");
}

} // namespace
