// A scenario object in the form `qmscn dump` prints, read back into a
// record and the Units and Reserves entries, each entry checked to read
// back from the file as itself.
#pragma once

#include "scenario/scnfile.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

// Where the object is wrong: its JSON path ("units[17]", "objectives[2].x")
// and what is wrong there.
struct JsonFault {
    std::string path;
    std::string what;
};

// The scenario as the object gives it, in Windows-1252. Units are in the
// object's order; `unit_order` lists their indexes in the Units list's
// order (letters without regard to case, equal texts as given).
struct LoadedScenario {
    SCNFILE record{};
    std::vector<std::string> units;
    std::vector<std::size_t> unit_order;
    std::vector<std::string> reserves;
};

// Reads `j` into `out`. False with the first fault found: a key missing or
// unknown, a value of the wrong kind, a number outside its 16-bit field, a
// title longer than the record holds, a unit or member whose line would be
// longer than 98 characters or would not read back as the entry, a group
// header whose count is not the number of members after it, a member that
// does not begin with a blank, more than 20 objectives.
bool ScenarioFromJson(const nlohmann::json& j, LoadedScenario& out, JsonFault& fault);
