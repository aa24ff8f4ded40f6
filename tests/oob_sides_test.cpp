// Both sides of an order-of-battle file as one listing, and the checker's
// index and the map's names made from it.
#include "oob/sides.h"

#include "map/oob_names.h"
#include "oob/oob_index.h"
#include "os/textfile.h"
#include "scenario/check_rules.h"
#include "tests/support/file_faults.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Compares the listing of both sides, from memory and from a file, with the two single-side
// listings, then checks the names and the checker's index built from the same elements. ReadFile
// and Entries supply the raw text and the expected entries. The failure test feeds missing files
// and injected read faults to all three readers, which must report failure, and OobNames must also
// drop what it held before.
std::string ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

std::vector<std::string> Entries(std::string_view text, int side) { return ListOob(text, side).entries; }

TEST(OobSides, SideOneThenSideTwoEachAsItsOwnListingGivesIt) {
    const std::string path = QM_EXAMPLES "/main.oob";
    const std::string text = ReadFile(path);
    std::vector<std::string> want = Entries(text, 1);
    const std::vector<std::string> two = Entries(text, 2);
    // Without these two checks the comparison below could pass on empty listings.
    ASSERT_FALSE(want.empty());
    ASSERT_FALSE(two.empty());
    want.insert(want.end(), two.begin(), two.end());

    std::vector<std::string> in_memory, from_file;
    ListOobSidesOf(text, [&](const OobElement& el) {
        // The blank after the id makes the match exact: "1.1 " does not fit an entry that starts
        // with "1.10".
        EXPECT_EQ(el.entry.rfind(el.id + " ", 0), 0u) << el.entry;
        in_memory.push_back(el.entry);
    });
    EXPECT_TRUE(ListOobSides(path, [&](const OobElement& el) { from_file.push_back(el.entry); }));
    EXPECT_EQ(in_memory, want);
    EXPECT_EQ(from_file, want);
}

// Sides 1 and 3 are listed as side 1; an element below the fifth level
// repeats the id above it, and the first of the two stands in both indexes.
TEST(OobSides, NamesAndTheCheckersIndexHoldTheSameElements) {
    const std::string text = "Opening\n"
                             "Union\nBegin\n L 9 6 5 Maj. Gen. Stroud\n Signal Corps\n"
                             " Begin\n  A\n  Begin\n   B\n   Begin\n    U 5 4 2 5 2 1 Fifth  \n"
                             "    Begin\n     U 3 1 1 1 1 1 Sixth\n    End\n   End\n  End\n End\nEnd\n"
                             "Confederate\nReserve\n";
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "qm-oob-sides.oob";
    std::ofstream(file, std::ios::binary) << text;

    hexmap::OobNames names;
    ASSERT_TRUE(names.load_file(file.string()));
    scn::OobIndex index;
    ASSERT_TRUE(ReadOobIndex(file.string(), index));
    std::filesystem::remove(file);

    struct Case {
        const char* id;
        const char* name;
        char type;
        int strength;
    };
    const Case cases[] = {
        {"1", "Union", 'W', -1},
        {"1.1", "Maj. Gen. Stroud", 'L', 9},
        {"1.2", "Signal Corps", 'W', -1},
        {"1.2.1", "A", 'W', -1},
        {"1.2.1.1", "B", 'W', -1},
        {"1.2.1.1.1", "Fifth", 'U', 5},
        {"2", "Confederate", 'W', -1},
        {"3", "Reserve", 'W', -1},
    };
    for (const Case& c : cases) {
        const hexmap::OobInfo* info = names.find(c.id);
        ASSERT_NE(info, nullptr) << c.id;
        EXPECT_EQ(info->name, c.name) << c.id;
        EXPECT_EQ(info->type, c.type) << c.id;
        EXPECT_EQ(index.strength(c.id), c.strength) << c.id;
        // Only the L, S and U lines are units; the others are headings.
        const std::int8_t* st = index.find(c.id);
        ASSERT_NE(st, nullptr) << c.id;
        EXPECT_EQ(*st == scn::OobIndex::kHeading, c.type == 'W') << c.id;
    }
    EXPECT_EQ(names.size(), std::size(cases));
    EXPECT_EQ(index.size(), std::size(cases));

    hexmap::OobNames from_memory;
    from_memory.load(text);
    EXPECT_EQ(from_memory.size(), std::size(cases));
}

// A file that cannot be opened, or whose read fails partway, gives no
// names at all and no index for the checker.
TEST(OobSides, AnUnreadableFileGivesNothing) {
    const std::string path = QM_EXAMPLES "/main.oob";
    hexmap::OobNames names;
    names.load(ReadFile(path));
    ASSERT_GT(names.size(), 0u);
    EXPECT_FALSE(names.load_file(path + ".missing"));
    EXPECT_EQ(names.size(), 0u);
    scn::OobIndex index;
    EXPECT_FALSE(ReadOobIndex(path + ".missing", index));

    for (long after : {0L, 2000L}) {
        names.load(ReadFile(path));
        int seen = 0;
        qmtest::file_faults().read_after = after;
        const bool listed = ListOobSides(path, [&](const OobElement&) { ++seen; });
        const bool loaded = names.load_file(path);
        const bool indexed = ReadOobIndex(path, index);
        qmtest::file_faults() = pf::FileFaults{};
        EXPECT_FALSE(listed) << after;
        EXPECT_EQ(seen > 0, after > 0) << after;
        EXPECT_FALSE(loaded) << after;
        EXPECT_EQ(names.size(), 0u) << after;
        EXPECT_FALSE(indexed) << after;
    }
}

} // namespace
