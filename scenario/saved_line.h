// The lines Save writes for the Units and Reserves entries, and the longest
// line the reader (and the game) takes whole: one of more characters is read
// back as two lines.
#pragma once

#include "scenario/document.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace scn {

constexpr std::size_t kMaxLineLength = 98; // characters before the line end

// Length, without its line end, of the unit line Save writes for `entry`.
std::size_t UnitLineLength(std::string_view entry);
// UnitLineLength(entry) <= kMaxLineLength, without building the line when
// the identifier is short enough for any numbers.
bool UnitLineFits(std::string_view entry);

// The member line Save writes for Reserves entry `id` holding `entry`,
// without its line end: the line as it was read when it did not begin with
// two blanks, the entry is still the one read from it and the line fits;
// otherwise two blanks and the entry. Points into `d` or into `scratch`.
std::string_view MemberLine(const Document& d, EntryId id, std::string_view entry,
                            std::string& scratch);

// An entry whose line would be too long.
struct LongLine {
    List list = List::Units;
    int index = 0;          // in its list
    std::string name;       // its identifier
    std::size_t length = 0; // of the line, without its line end
};
// The first such entry: units first, then reserve members.
std::optional<LongLine> FirstLongLine(const Document& d);

// "Could not save: the line of unit ... would be longer than 98 characters,
// which is read back as two lines."
std::string LongLineMessage(const LongLine& l);

// An identifier as messages show it: long ones cut, with "...".
std::string ShownName(std::string_view name);

} // namespace scn
