// Scenario files of any size for the benchmarks and tests: a fixed header,
// unit lines in a scattered order, reserve groups of two members,
// objectives, and lines after them, all with CR LF. The same options give
// the same bytes on every run.
#pragma once

#include <filesystem>
#include <string>

namespace qmtest {

struct ScenarioShape {
    std::string title = "Harrow Creek";
    int units = 0;

    // How unit number i is named.
    enum class Names {
        Spread,   // "<1 + i % 2>.<1 + i / 2 % 50>.<1 + i / 100>": two sides of 50 divisions
        Numbered, // "1.<1 + i / 1000>.<i % 1000>": every name its own
    } names = Names::Spread;
    // The flags and position ending each unit line.
    enum class Fields {
        Drawn,     // flags 0-63, x and y 0-98, drawn from the generator
        OnMap,     // no flags, x 1-60 and y 1-40, drawn from the generator
        FromIndex, // no flags, x = i % 99 and y = i % 77
    } fields = Fields::Drawn;
    // Seeds the generator that shuffles the units and draws their fields.
    unsigned seed = 12345;

    int groups = 0;
    // The side of the group members, named "<side>.<group>.1" and ".2"; a
    // side no unit is of makes members the checker reports.
    int member_side = 2;
    int objectives = 0; // "7 <o> 15 100 0"
    int trailing = 0;   // "<t % 7> <t> trailing section line"
    std::string tail = ""; // written last, as it is
};

// Writes the scenario to path, line by line, so that making it adds nothing
// to the peak memory of what is measured; false when it could not be written.
bool WriteScenarioFile(const std::filesystem::path& path, const ScenarioShape& shape);

// The scenario in dir/name, written the first time it is asked for in this
// process; later calls only return the path.
std::string ScenarioFileOnce(const std::filesystem::path& dir, const std::string& name,
                             const ScenarioShape& shape);

} // namespace qmtest
