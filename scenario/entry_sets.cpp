// Commands on several entries at once, and places that keep a set's shape.
#include "scenario/entry_sets.h"

#include "scenario/entries.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

namespace scn {
namespace {

// Masking with 1 rather than testing x % 2 == 1 gives the right parity for negative columns too,
// which a move can produce before the range check.
bool lowered(int x, bool odd_lower) { return ((x & 1) != 0) == odd_lower; }

// The bounds are those of the 16-bit fields that hold x and y, both ends included: 32767 passes,
// 32768 does not.
bool fits(long v) {
    return v >= std::numeric_limits<std::int16_t>::min() && v <= std::numeric_limits<std::int16_t>::max();
}
bool fits(Place p) { return fits(p.x) && fits(p.y); }

// Callers may pass indexes in any order and more than once. The erasing code needs them ascending
// and distinct, or an entry would be counted or erased twice.
void sort_unique(std::vector<int>& v) {
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
}

// Walks back over members to the nearest entry that is not one. A header's own index comes back
// unchanged; members with no header before them give -1.
int header_of(const pf::ListStore& r, int index) {
    while (index >= 0 && IsMemberEntry(r.at(index)))
        --index;
    return index;
}

// Changes the count of the header at `index` by `by`.
void recount(Document& d, int index, int by) {
    RSVHDR h{};
    ParseRsvHdr(d.reserves.at(index), h);
    h.count = static_cast<std::int16_t>(h.count + by);
    DocReplace(d, List::Reserves, index, FormatRsvHdr(h));
}

// The reserve entries a Del takes: each header with its members, each member
// alone; and the groups that lose members while they stay, with how many.
std::vector<std::pair<int, int>> reserve_erasures(const pf::ListStore& r, std::vector<int>& indexes) {
    // `indexes` must arrive sorted and without duplicates, and is replaced by the full list to
    // erase. With a header at 0 and members at 1 to 3, {1, 3} stays as it is and yields the pair
    // (0, -2), while {0, 2} grows to {0, 1, 2, 3} and yields no pair.
    std::vector<int> all;
    std::vector<std::pair<int, int>> shrunk;
    for (int i : indexes) {
        if (!IsMemberEntry(r.at(i))) {
            all.push_back(i);
            for (int m = i + 1; m < r.size() && IsMemberEntry(r.at(m)); ++m)
                all.push_back(m);
        }
    }
    // A group whose header is erased too needs no new count, so its members must not be recorded
    // as a loss.
    std::unordered_set<int> headers(indexes.begin(), indexes.end());
    for (int i : indexes) {
        if (!IsMemberEntry(r.at(i)))
            continue;
        all.push_back(i);
        const int h = header_of(r, i);
        if (h >= 0 && !headers.contains(h)) {
            // Ascending indexes bring the members of one group together, so comparing with the
            // last pair is enough to gather them all.
            if (!shrunk.empty() && shrunk.back().first == h)
                --shrunk.back().second;
            else
                shrunk.emplace_back(h, -1);
        }
    }
    // A member chosen along with its header was added by both loops; this drops the second copy.
    sort_unique(all);
    indexes = std::move(all);
    return shrunk;
}

std::optional<std::string> moved_entry(std::string_view entry, Place to) {
    if (!fits(to))
        return std::nullopt;
    return UnitEntryWithHex(entry, to.x, to.y);
}

} // namespace

Place KeepShape(Place p, Place from, Place to, bool odd_lower) {
    const int dx = to.x - from.x;
    int dy = to.y - from.y;
    // Over an even shift each column keeps its half-hex offset, so only an odd one needs
    // correcting. With odd columns lower, moving (2,3) to (3,3) takes its neighbour (3,3) to
    // (4,4): dy is 0 + 1 - 0. The remainder is compared with 0 because it is -1 for odd shifts to
    // the left.
    if (dx % 2 != 0)
        dy += (lowered(p.x, odd_lower) ? 1 : 0) - (lowered(from.x, odd_lower) ? 1 : 0);
    return {p.x + dx, p.y + dy};
}

std::optional<Place> TopLeft(std::span<const Place> places) {
    if (places.empty())
        return std::nullopt;
    return *std::min_element(places.begin(), places.end(), [](Place a, Place b) {
        return a.x != b.x ? a.x < b.x : a.y < b.y;
    });
}

std::vector<Place> UnitPlaces(const Document& d, std::span<const int> indexes) {
    std::vector<Place> out;
    out.reserve(indexes.size());
    for (int i : indexes) {
        const UnitView v = ReadUnitEntry(d.units.at(i));
        out.push_back({v.x, v.y});
    }
    return out;
}

std::vector<Place> EntryPlaces(std::span<const std::string> entries) {
    std::vector<Place> out;
    out.reserve(entries.size());
    for (const std::string& e : entries) {
        const UnitView v = ReadUnitEntry(e);
        out.push_back({v.x, v.y});
    }
    return out;
}

bool PlaceEntries(std::vector<std::string>& entries, Place to, bool odd_lower) {
    const std::vector<Place> places = EntryPlaces(entries);
    const std::optional<Place> from = TopLeft(places);
    if (!from)
        return true;
    // The moved entries are built aside, so a place out of range at any entry leaves the caller's
    // vector untouched.
    std::vector<std::string> out;
    out.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        std::optional<std::string> e = moved_entry(entries[i], KeepShape(places[i], *from, to, odd_lower));
        if (!e)
            return false;
        out.push_back(std::move(*e));
    }
    entries = std::move(out);
    return true;
}

void EraseEntries(Document& d, List l, std::vector<int> indexes) {
    sort_unique(indexes);
    if (l == List::Reserves) {
        // The counts are changed while nothing has been erased yet, since the header indexes refer
        // to the list as it stands. The call also widens `indexes` to the members of erased
        // headers, which the loop below relies on.
        for (auto [header, by] : reserve_erasures(d.reserves, indexes))
            recount(d, header, by);
    }
    // Going from the highest index down keeps the lower ones still to come valid.
    for (auto i = indexes.rbegin(); i != indexes.rend(); ++i)
        DocErase(d, l, *i);
}

std::vector<int> PasteEntries(Document& d, const Pasted& p, int group) {
    std::vector<int> out;
    if (p.kind == ClipKind::Units) {
        // Units go in where they sort, so a later one can shift those added before it. Their tags
        // are collected and turned into indexes only once all are in.
        std::vector<EntryId> ids;
        ids.reserve(p.entries.size());
        for (const std::string& e : p.entries)
            ids.push_back(d.units.tag(DocAdd(d, List::Units, e)));
        return IndexesOf(d, List::Units, ids);
    }
    int at = d.reserves.size();
    int header = -1;
    if (p.kind == ClipKind::Members) {
        // `header` is set inside this test. The default group of -1, or a member with no header,
        // returns before anything is inserted.
        if (group < 0 || group >= d.reserves.size() || (header = header_of(d.reserves, group)) < 0)
            return out;
        // Stops just past the group's last member: with a header at 4 and members at 5 and 6, two
        // pasted members land at 7 and 8 and the count rises by 2.
        for (at = header + 1; at < d.reserves.size() && IsMemberEntry(d.reserves.at(at)); ++at) {
        }
    }
    for (const std::string& e : p.entries) {
        DocInsert(d, List::Reserves, at, e);
        out.push_back(at++);
    }
    // The header lies before the inserted members, so its index still holds. Pasted groups leave
    // `header` at -1 and skip this.
    if (header >= 0 && !p.entries.empty())
        recount(d, header, static_cast<int>(p.entries.size()));
    return out;
}

bool MoveUnits(Document& d, std::span<const int> indexes, Place from, Place to, bool odd_lower) {
    const std::vector<Place> places = UnitPlaces(d, indexes);
    std::vector<std::string> moved;
    moved.reserve(indexes.size());
    for (std::size_t i = 0; i < indexes.size(); ++i) {
        std::optional<std::string> e =
            moved_entry(d.units.at(indexes[i]), KeepShape(places[i], from, to, odd_lower));
        if (!e)
            return false;
        moved.push_back(std::move(*e));
    }
    // Replacing starts only after every new place has passed the range check, and entries whose
    // text stays the same are left out.
    for (std::size_t i = 0; i < indexes.size(); ++i) {
        if (moved[i] != d.units.at(indexes[i]))
            DocReplace(d, List::Units, indexes[i], moved[i]);
    }
    return true;
}

UnitsCommon CommonOf(const Document& d, std::span<const int> indexes) {
    UnitsCommon c;
    bool first = true;
    // The first unit sets the field and a differing one empties it. An emptied field stays empty,
    // even if later units agree again.
    auto meet = [&first](std::optional<std::int16_t>& f, std::int16_t v) {
        if (first)
            f = v;
        else if (f && *f != v)
            f.reset();
    };
    // Both masks start with all bits set and lose some with each unit. Flags 6 and 3 leave 2 in
    // `flags_all`, and every bit but the lowest three in `flags_none`.
    c.flags_all = ~0;
    c.flags_none = ~0;
    for (int i : indexes) {
        const UnitView v = ReadUnitEntry(d.units.at(i));
        meet(c.dir, v.dir);
        meet(c.loc, v.loc);
        meet(c.st, v.st);
        meet(c.fa, v.fa);
        meet(c.mv, v.mv);
        meet(c.x, v.x);
        meet(c.y, v.y);
        c.flags_all &= v.flags;
        c.flags_none &= ~v.flags;
        first = false;
    }
    // With no units the starting masks would report every bit as both set and clear.
    if (first)
        c.flags_all = c.flags_none = 0;
    return c;
}

bool EditUnits(Document& d, std::span<const int> indexes, const UnitsEdit& e) {
    // Edits are gathered first and applied at the end, so that a false return leaves the document
    // unchanged.
    std::vector<std::pair<int, std::string>> changed;
    for (int i : indexes) {
        UNITREC u{};
        ParseUnitEntry(d.units.at(i), u);
        const UNITREC was = u;
        for (auto [f, v] : {std::pair{&UNITREC::dir, e.dir}, {&UNITREC::loc, e.loc}, {&UNITREC::st, e.st},
                            {&UNITREC::fa, e.fa}, {&UNITREC::mv, e.mv}})
            if (v)
                u.*f = *v;
        // A set x or y wins over its offset.
        const long x = e.x ? *e.x : u.x + static_cast<long>(e.move_x);
        const long y = e.y ? *e.y : u.y + static_cast<long>(e.move_y);
        if (!fits(x) || !fits(y))
            return false;
        u.x = static_cast<std::int16_t>(x);
        u.y = static_cast<std::int16_t>(y);
        // Clearing comes after setting, so a bit in both masks ends up cleared.
        u.flags = (u.flags | e.flags_set) & ~e.flags_clear;
        if (u.dir != was.dir || u.loc != was.loc || u.st != was.st || u.fa != was.fa || u.mv != was.mv ||
            u.x != was.x || u.y != was.y || u.flags != was.flags)
            changed.emplace_back(i, FormatUnitEntry(u));
    }
    for (auto& [i, text] : changed)
        DocReplace(d, List::Units, i, text);
    return true;
}

std::vector<int> IndexesOf(const Document& d, List l, std::span<const EntryId> ids) {
    std::unordered_set<EntryId> wanted(ids.begin(), ids.end());
    std::vector<int> out;
    // One pass over the list serves all ids: repeated ids give one index, and ids no longer in the
    // list give none.
    Entries(d, l).each([&](int index, std::string_view, std::uint64_t tag) {
        if (wanted.contains(tag))
            out.push_back(index);
    });
    return out;
}

} // namespace scn
