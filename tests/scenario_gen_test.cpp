// The generated scenarios the benchmarks measure: each shape reads back as
// a whole scenario with what was asked for, and the same shape gives the
// same bytes.
#include "os/textfile.h"
#include "scenario/document.h"
#include "scenario/entries.h"
#include "scenario/reader.h"
#include "support/files.h"
#include "support/scenario_gen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace {

using qmtest::ScenarioShape;

// Writes scenario files from ScenarioShape values into a scratch folder, then checks them in two
// ways: as a Document loaded through ReadFile and as raw bytes. The Document shows the units, the
// reserves and the objective run; the bytes show the line count, the line ends and whether a shape
// repeats itself. ReadFile sets the defaults before it reads, and it uses EXPECT because ASSERT
// cannot stand in a function that returns a value.
scn::Document ReadFile(const std::string& path) {
    scn::Document d;
    ScnDefaults(d.scn_file);
    pf::TextReader r;
    EXPECT_TRUE(r.open(path));
    scn::SourceOf<pf::TextReader> in(r);
    EXPECT_EQ(scn::ReadScenario(in, d), scn::ReadResult::Ok);
    return d;
}

std::string Lf(std::string s) {
    s.erase(std::remove(s.begin(), s.end(), '\r'), s.end());
    return s;
}

TEST(ScenarioGen, EachShapeReadsBackWithItsUnitsGroupsAndLines) {
    struct Case {
        ScenarioShape shape;
        int tail_lines;    // lines of shape.tail
        int objective_run; // objective lines the reader sees, the tail's included
    };
    // In the third case the objective comes from the tail: only the first of its three lines
    // starts with 7, so the run is 1.
    const Case cases[] = {
        {{.units = 1200, .groups = 120, .objectives = 20, .trailing = 300}, 0, 20},
        {{.title = "Bench",
          .units = 2100,
          .names = ScenarioShape::Names::Numbered,
          .fields = ScenarioShape::Fields::FromIndex,
          .seed = 7,
          .groups = 100,
          .trailing = 50},
         0, 0},
        {{.units = 1000,
          .fields = ScenarioShape::Fields::OnMap,
          .groups = 100,
          .member_side = 4,
          .tail = "7 5 15 100 0\r\n0\r\n0\r\n"},
         3, 1},
    };
    qmtest::ScratchDir dir("qm-gen");
    for (const Case& c : cases) {
        const ScenarioShape& s = c.shape;
        SCOPED_TRACE(s.title + " " + std::to_string(s.units));
        const std::string path = (dir.path() / "s.scn").string();
        ASSERT_TRUE(qmtest::WriteScenarioFile(path, s));
        const scn::Document d = ReadFile(path);
        EXPECT_EQ(d.scn_file.title, s.title);
        ASSERT_EQ(d.units.size(), s.units);
        // A set drops duplicates, so its size equals the unit count only when no two units share a
        // name.
        std::set<std::string> names;
        for (int i = 0; i < d.units.size(); ++i) names.insert(std::string(UnitName(d.units.at(i))));
        EXPECT_EQ(names.size(), static_cast<std::size_t>(s.units)) << "every unit its own name";
        // Each group gives three entries, its header and two members, so index 1 is the first
        // member of the first group.
        EXPECT_EQ(d.reserves.size(), 3 * s.groups);
        const std::string member = "  " + std::to_string(s.member_side) + ".0.1";
        EXPECT_EQ(d.reserves.at(1), member);
        EXPECT_EQ(d.notes.objective_run, c.objective_run);
        // The reader stops after the objectives; the lines after them are counted in the bytes.
        const std::string bytes = qmtest::ReadBytes(path);
        const auto lines = std::count(bytes.begin(), bytes.end(), '\n');
        // Nine header lines, then three lines for each group. The first case gives 9 + 1200 + 360
        // + 20 + 300 + 0 = 1889.
        EXPECT_EQ(lines, 9 + s.units + 3 * s.groups + s.objectives + s.trailing + c.tail_lines);
        // Dropping every CR and putting one before each LF changes the bytes if a line ends in a
        // bare LF or a CR stands anywhere else.
        EXPECT_EQ(qmtest::Crlf(Lf(bytes)), bytes) << "every line ends in CR LF";
    }
}

TEST(ScenarioGen, TheSameShapeGivesTheSameBytesAndAnotherSeedOthers) {
    qmtest::ScratchDir dir("qm-gen");
    ScenarioShape shape{.units = 500, .groups = 10, .trailing = 10};
    ASSERT_TRUE(qmtest::WriteScenarioFile(dir.path() / "a.scn", shape));
    ASSERT_TRUE(qmtest::WriteScenarioFile(dir.path() / "b.scn", shape));
    // Only the seed changes here, so any difference in the third file comes from it.
    shape.seed = 99;
    ASSERT_TRUE(qmtest::WriteScenarioFile(dir.path() / "c.scn", shape));
    const std::string a = qmtest::ReadBytes(dir.path() / "a.scn");
    EXPECT_EQ(a, qmtest::ReadBytes(dir.path() / "b.scn"));
    EXPECT_NE(a, qmtest::ReadBytes(dir.path() / "c.scn"));
}

TEST(ScenarioGen, AFolderThatIsNotThereIsAFailureNotACrash) {
    EXPECT_FALSE(qmtest::WriteScenarioFile("/nonexistent-qm-folder/s.scn", ScenarioShape{.units = 3}));
}

} // namespace
