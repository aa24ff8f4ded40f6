// Lengths of the lines Save writes, and the refusal of lines that the reader
// would split.
#include "scenario/saved_line.h"

#include "scenario/entries.h"
#include "scenario/lines.h"
#include "os/parts.h"

#include <algorithm>
#include <vector>

namespace scn {
namespace {

// "1 " and eight numbers after the identifier, each after a blank: seven
// 16-bit ones of at most six characters ("-32768") and the 32-bit flags of
// at most eleven.
constexpr std::size_t kUnitLineBeyondName = 2 + 7 * 7 + 12;

constexpr std::size_t kShownNameMax = 19;

} // namespace

std::size_t UnitLineLength(std::string_view entry) {
    UNITREC u{};
    ParseUnitEntry(entry, u);
    std::string line;
    AppendUnitLine(line, u);
    return line.size() - 1;
}

bool UnitLineFits(std::string_view entry) {
    if (UnitName(entry).size() + kUnitLineBeyondName <= kMaxLineLength)
        return true;
    return UnitLineLength(entry) <= kMaxLineLength;
}

std::string_view MemberLine(const Document& d, EntryId id, std::string_view entry,
                            std::string& scratch) {
    if (!d.notes.member_lines.empty()) {
        auto it = d.notes.member_lines.find(id);
        if (it != d.notes.member_lines.end() && it->second.size() <= kMaxLineLength &&
            MemberEntryOf(it->second) == entry)
            return it->second;
    }
    scratch.assign("  ");
    scratch.append(entry);
    return scratch;
}

namespace {

// Units of a list walked on one thread at least.
constexpr int kPartUnits = 1 << 16;

// The first unit whose line is too long, the list walked in parts on
// threads of their own.
std::optional<LongLine> first_long_unit(const pf::ListStore& units) {
    const int parts = std::clamp(units.size() / kPartUnits, 1, pf::part_threads());
    std::vector<std::optional<LongLine>> found(static_cast<std::size_t>(parts));
    pf::run_parts(parts, [&](int p) {
        std::optional<LongLine>& first = found[static_cast<std::size_t>(p)];
        units.each_part(p, parts, [&](int i, std::string_view e, std::uint64_t) {
            if (!first && !UnitLineFits(e))
                first = LongLine{List::Units, i, std::string(UnitName(e)), UnitLineLength(e)};
        });
    });
    for (std::optional<LongLine>& f : found)
        if (f)
            return std::move(f);
    return std::nullopt;
}

} // namespace

std::optional<LongLine> FirstLongLine(const Document& d) {
    // The lists are walked block by block, with no index lookup per entry.
    if (std::optional<LongLine> found = first_long_unit(d.units))
        return found;
    std::optional<LongLine> found;
    std::string scratch;
    d.reserves.each([&](int i, std::string_view e, std::uint64_t tag) {
        // Header lines hold ten 16-bit numbers: never too long.
        if (found || !IsMemberEntry(e) || e.size() + 2 <= kMaxLineLength)
            return;
        std::size_t length = MemberLine(d, tag, e, scratch).size();
        if (length > kMaxLineLength)
            found = LongLine{List::Reserves, i, std::string(MemberName(e)), length};
    });
    return found;
}

std::string ShownName(std::string_view name) {
    if (name.size() <= kShownNameMax)
        return std::string(name);
    return std::string(name.substr(0, kShownNameMax - 3)) + "...";
}

std::string LongLineMessage(const LongLine& l) {
    return "Could not save: the line of " +
           std::string(l.list == List::Units ? "unit " : "reserve member ") + ShownName(l.name) +
           " would be longer than 98 characters, which is read back as two lines.";
}

} // namespace scn
