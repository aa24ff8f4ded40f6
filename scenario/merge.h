// The three-way merge of scenarios by the matching of the diff: a change
// made on one side is taken, the same change made on both is taken once,
// and two different changes to one header field, unit field, group field or
// objective are a conflict, which keeps ours. No window.
#pragma once

#include "scenario/diff.h"

#include <string>
#include <vector>

namespace scn {

// A conflict: what the base, ours and theirs hold (empty: none, or the
// entry is not there), and their file lines (0: none). Ours is kept.
struct Conflict {
    DiffSection section = DiffSection::Header;
    std::string entry, field;
    std::string base, ours, theirs;
    int line_base = 0, line_ours = 0, line_theirs = 0;
};

struct MergedScenario {
    Document doc;       // the merged known sections
    CopiedLines copied; // the merged lines Save copies (write with WriteScenarioWith)
    std::vector<Conflict> conflicts;
};

// Units of one identifier are matched by their place among that
// identifier's units, as the diff matches them; units added on both sides
// are kept once when they are the same and both when they differ. Groups
// are matched by their members; a group's members are merged one by one and
// its header field by field. Objectives are matched by hex. Ours's order is
// kept; what only theirs adds comes after it.
MergedScenario MergeVersions(const Version& base, const Version& ours, const Version& theirs);

// "unit 1.4.2 x,y: base 15,14, ours 16,14, theirs 17,14"
std::string DescribeConflict(const Conflict& c);

} // namespace scn
