// Commands on several Units or Reserves entries at once: each makes its
// changes through the document's change path, so that one history step
// records them all. Places move keeping the shape of a set on the hex grid.
// No window.
#pragma once

#include "scenario/clip_text.h"
#include "scenario/document.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace scn {

struct Place {
    int x = 0, y = 0;
    bool operator==(const Place&) const = default;
};

// Where `p` goes when the set it belongs to moves so that the unit at `from`
// lands on `to`: the columns shift by to.x - from.x, and across an odd
// number of columns the rows are corrected for the columns that sit half a
// hex lower (odd ones when `odd_lower`, else even ones), so that every unit
// keeps its place relative to the others on the screen.
Place KeepShape(Place p, Place from, Place to, bool odd_lower);
// The top-left place of a set: the least x, then the least y. nullopt for
// an empty set.
std::optional<Place> TopLeft(std::span<const Place> places);
// The places of Units entries `indexes` (or of unit entries).
std::vector<Place> UnitPlaces(const Document& d, std::span<const int> indexes);
std::vector<Place> EntryPlaces(std::span<const std::string> entries);

// Unit entries moved so that their top-left one lands on `to`, keeping the
// shape. False, with nothing changed, when a place would not fit the file's
// numbers.
bool PlaceEntries(std::vector<std::string>& entries, Place to, bool odd_lower);

// Del Units: erases Units entries, or Reserves entries (a header takes its
// members with it; a member alone lowers its group's count), `indexes` in
// any order.
void EraseEntries(Document& d, List l, std::vector<int> indexes);

// Paste Units: adds pasted entries. Units go where they sort; groups at the
// end of Reserves; members after the last member of the group that holds
// Reserves entry `group` (its header or a member), raising its count.
// Returns the indexes of the entries added, ascending; empty when nothing
// could be added (members with no group).
std::vector<int> PasteEntries(Document& d, const Pasted& p, int group = -1);

// Move Units: Units entries `indexes` moved so that the unit at `from` lands
// on `to`, keeping the shape. False, with nothing changed, when a place
// would not fit the file's numbers.
bool MoveUnits(Document& d, std::span<const int> indexes, Place from, Place to, bool odd_lower);

// What Edit Units changes: each field set holds its new value; x and y are
// either set or moved by an offset.
struct UnitsEdit {
    std::optional<std::int16_t> dir, loc, st, fa, mv;
    std::optional<std::int16_t> x, y;
    int move_x = 0, move_y = 0;
    std::int32_t flags_set = 0, flags_clear = 0; // bits every unit gets, and loses
};
// The values the units share: a field is nullopt where they differ; of the
// flags, the bits set in all and the bits set in none.
struct UnitsCommon {
    std::optional<std::int16_t> dir, loc, st, fa, mv, x, y;
    std::int32_t flags_all = 0, flags_none = 0;
};
UnitsCommon CommonOf(const Document& d, std::span<const int> indexes);
// Edit Units OK: each unit's changed fields, the others as they were; a unit
// left as it was is not touched. False, with nothing changed, when a moved
// place would not fit the file's numbers.
bool EditUnits(Document& d, std::span<const int> indexes, const UnitsEdit& e);

// The indexes of the entries of list `l` whose identities are in `ids`,
// ascending.
std::vector<int> IndexesOf(const Document& d, List l, std::span<const EntryId> ids);

} // namespace scn
