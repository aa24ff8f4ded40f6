// The sample army and the sample scenario agree: every unit and reserve
// member of sample.scn is an element of main.oob, with its strength digit.
#include "harness.h"

#include "editor/files.h"
#include "oob/parser.h"
#include "os/textfile.h"
#include "scenario/entries.h"
#include "editor/mainview.h"
#include "editor/state.h"
#include "scenario/scnfile.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

namespace {

// Cross-checks the two sample files. One test sorts the army file's lines into kinds and requires
// all of them to occur; the other lists both sides of the army by id, opens the scenario in the
// editor and looks up its units and reserve members in that list.
class OobExamples : public Harness {};

// Binary mode keeps any carriage returns. A file that cannot be opened gives an empty string,
// which then fails the checks on the counts.
std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(OobExamples, SampleArmyUsesEveryLineKind)
{
    const std::string text = Slurp(QM_EXAMPLES "/main.oob");
    std::map<std::string, int> kinds;
    std::istringstream in(text);
    std::string line;
    std::getline(in, line); // opening line
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // For a line of blanks the search returns npos; min turns that into the line's length, so
        // substr gives "" instead of throwing.
        const std::string t = line.substr(std::min(line.size(), line.find_first_not_of(" \t")));
        // The order matters: a U or C in the first column of the untrimmed line counts as "word",
        // so the kinds U and C come from indented lines. Empty lines count as "plain".
        if (t == "Begin" || t == "End")
            ++kinds[t];
        else if (!line.empty() && (line[0] == 'U' || line[0] == 'C'))
            ++kinds["word"];
        else if (t.size() > 1 && t[1] == ' ' && std::string("BCDLSU").find(t[0]) != std::string::npos)
            ++kinds[t.substr(0, 1)];
        else
            ++kinds["plain"];
        // Counted on top of the line's own kind.
        if (line.find('\t') != std::string::npos)
            ++kinds["tab"];
    }
    for (const char* k : {"Begin", "End", "word", "B", "C", "D", "L", "S", "U", "plain", "tab"})
        EXPECT_GT(kinds[k], 0) << k;
    EXPECT_EQ(kinds["Begin"], kinds["End"]);

    // Every name fits its column, so each tail starts at position 54, where
    // Add Unit reads the type letter.
    for (int side : {1, 2})
        for (const std::string& e : ListOob(text, side).entries)
            EXPECT_TRUE(e.size() == 54 || (e[53] == ' ' && e[54] != ' ')) << e;
}

TEST_F(OobExamples, SampleScenarioUnitsComeFromTheSampleArmy)
{
    const std::string army = Slurp(QM_EXAMPLES "/main.oob");
    std::map<std::string, std::string> listed; // OOB id -> entry
    for (int side : {1, 2})
        for (const std::string& e : ListOob(army, side).entries)
            listed[e.substr(0, e.find(' '))] = e;

    // The temporary stream closes at the end of this statement, so the settings are on disk before
    // Start().
    std::ofstream(ini) << "[QMW]\ndir=" << dir.string() << "\noob=" << QM_EXAMPLES "/main.oob\n";
    Start();
    const std::string cwd = pf::current_dir();
    ASSERT_EQ(OnOpenFile(Cur().hwndMain, QM_EXAMPLES "/sample.scn"), 1);
    pf::change_dir(cwd);
    EXPECT_TRUE(hl.boxes.empty());

    const int units = pf::lb_count(Cur().hwndMain, kIdUnits);
    // Keeps the loop below from passing on an empty or nearly empty list.
    EXPECT_GT(units, 40);
    for (int i = 0; i < units; ++i) {
        UNITREC u{};
        ParseUnitEntry(ListText(kIdUnits, i), u);
        // Must come before the lookup by [], which would insert an empty entry for an unknown id.
        ASSERT_EQ(listed.count(u.name), 1u) << u.name;
        const std::string& e = listed[u.name];
        // The tail holds the type letter at 54 and the strength digit at 56: "S 4" gives '4' - 48
        // = 4. A shorter entry has no digit and counts as 0.
        const int digit = e.size() > 56 ? static_cast<signed char>(e[56]) - 48 : 0;
        EXPECT_EQ(u.st, digit) << u.name;
    }
    int members = 0;
    for (int i = 0; i < pf::lb_count(Cur().hwndMain, kIdReserves); ++i) {
        const std::string e = ListText(kIdReserves, i);
        if (!IsMemberEntry(e))
            continue;
        ++members;
        // The id follows a two-character prefix.
        EXPECT_EQ(listed.count(e.substr(2)), 1u) << e;
    }
    EXPECT_GT(members, 10);
}

} // namespace
