// The Reserves entries as groups (a header and its members), and the
// matching of two versions' groups by their members' identifiers.
#pragma once

#include "scenario/liststore.h"

#include <string_view>
#include <vector>

namespace scn {

struct ReserveGroup {
    int header = -1;              // index of the header entry (-1: members before any header)
    std::string_view header_text; // empty for members before any header
    std::vector<int> members;     // indexes of the member entries
};

// The groups in list order. The texts point into `reserves`.
std::vector<ReserveGroup> GroupsOf(const pf::ListStore& reserves);

// For each group of `a`, the group of `b` it is matched with (-1: none).
// Groups with the same members (as a set of identifiers, counted) are
// matched first, those with the same header among them before the rest, in
// list order; then each group left of a, in order, with the group left of b
// that shares the most members with it (the first of equals), if any.
std::vector<int> MatchGroups(const pf::ListStore& ra, const std::vector<ReserveGroup>& a,
                             const pf::ListStore& rb, const std::vector<ReserveGroup>& b);

} // namespace scn
