// What the map reads from the list entries, and the one edit it makes to
// them: a new hex, with every other byte of the entry left as it was.
#pragma once

#include "map/item.h"
#include "scenario/entries.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hexmap {

// The fields of a unit entry, read by the entry's own parser (missing
// fields are 0); `id` points into the entry.
using UnitFields = UnitView;
inline UnitFields ReadUnitFields(std::string_view entry) { return ReadUnitEntry(entry); }

// The side of an identifier: that of its first number in the order of
// battle (1 and 3 the Union, 2 and 4 the Rebs); any other is Other.
Side SideOfId(std::string_view id);
// The identifier's last part: what follows its last point.
std::string_view LastPart(std::string_view id);

// The counter of a unit entry, or the marker of a reserve header entry.
Item CounterOf(std::string_view entry, std::uint64_t id);
Item MarkerOf(std::string_view entry, std::uint64_t id, Side side);
// What a counter shows as its name (the identifier's last part), or a
// marker as its arrival ("MM/DD HH:MM").
std::string CounterLabel(std::string_view unit_entry);
std::string MarkerLabel(std::string_view header_entry);

// The entry with its map hex set to x,y: the unit entry's "x,y" field or
// the header entry's, written as its formatter writes it; nothing else of
// the entry changes. nullopt when the entry holds no such field.
inline std::optional<std::string> UnitEntryAt(std::string_view entry, int x, int y) {
    return UnitEntryWithHex(entry, x, y);
}
inline std::optional<std::string> HeaderEntryAt(std::string_view entry, int x, int y) {
    return RsvHdrWithHex(entry, x, y);
}

} // namespace hexmap
