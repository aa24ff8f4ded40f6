// Line-by-line differences of two texts and the three-way merge of three,
// for the lines of a scenario file that the editor does not interpret.
#pragma once

#include <string>
#include <vector>

namespace scn {

// For each line of `a`, the line of `b` it is kept as (-1: removed), from a
// shortest edit script; the kept lines of a and b stand in the same order.
std::vector<int> MatchLines(const std::vector<std::string>& a, const std::vector<std::string>& b);

// One stretch of a three-way merge: lines of the base, ours and theirs from
// these indexes on, `o_n`, `a_n` and `b_n` of them.
struct MergeChunk {
    int o = 0, o_n = 0, a = 0, a_n = 0, b = 0, b_n = 0;
    bool conflict = false; // both sides changed it, differently
};

struct LineMerge {
    std::vector<std::string> lines; // ours where a chunk is in conflict
    std::vector<MergeChunk> conflicts;
};

// Merges the lines of base `o` with ours `a` and theirs `b`: a stretch that
// one side changed takes that side's lines, one both changed alike is taken
// once, one both changed differently keeps ours and is a conflict.
LineMerge MergeLines(const std::vector<std::string>& o, const std::vector<std::string>& a,
                     const std::vector<std::string>& b);

} // namespace scn
