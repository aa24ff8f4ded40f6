// The identifier table: linear probing from the hash's home slot, removal by
// moving the later slots of the run back, names compacted once half of
// their buffer is dead.
#include "scenario/ident_table.h"

#include "scenario/check_rules.h"

#include <algorithm>

namespace scn {

namespace {

// Room for n in four slots of five, so that the entries added after a whole
// check (it grows at seven in eight) do not make it grow at once.
std::size_t room_for(std::size_t n) { return std::max<std::size_t>(16, n + n / 4 + 1); }
// Dividing first rounds down: 16 slots take 14 entries, and no slots at all count as full, so the
// first insert allocates. The free slots this leaves are what ends the probing loops.
bool full(std::size_t used, std::size_t slots) { return used + 1 > slots / 8 * 7; }

} // namespace

// An absent identifier gives slots_.size(), which for an empty table is the 0 returned at once.
// Callers test for `i >= slots_.size()`.
std::size_t IdentTable::find(std::string_view ident, std::size_t hash) const {
    if (slots_.empty()) return 0;
    const std::size_t n = slots_.size();
    const std::uint32_t h = short_hash(hash);
    for (std::size_t i = h % n;; i = i + 1 == n ? 0 : i + 1) {
        const Slot& s = slots_[i];
        if (s.bits == 0) return n;
        // Comparing hashes first spares most reads of names_. The name still decides, as two
        // identifiers can share the 32 bits.
        if (s.hash == h && name(s) == ident) return i;
    }
}

// Needs a table with at least one free slot, or the loop would not end. It does not look for an
// equal identifier.
std::size_t IdentTable::free_slot(std::uint32_t hash) const {
    const std::size_t n = slots_.size();
    std::size_t i = hash % n;
    while (slots_[i].bits != 0) i = i + 1 == n ? 0 : i + 1;
    return i;
}

int IdentTable::count(std::string_view ident) const {
    const std::size_t i = find(ident, TextHash{}(ident));
    return i < slots_.size() ? static_cast<int>(count_of(slots_[i])) : 0;
}

IdentTable::Group IdentTable::uses(std::string_view ident) const {
    Use one{};
    const std::span<const Use> all = uses(ident, one);
    return Group(all.begin(), all.end());
}

std::span<const IdentTable::Use> IdentTable::uses(std::string_view ident, Use& one) const {
    const std::size_t i = find(ident, TextHash{}(ident));
    if (i >= slots_.size()) return {};
    const Slot& s = slots_[i];
    // A single use is not in shared_, so it is unpacked into the caller's `one`, which must live
    // as long as the span.
    if (count_of(s) == 1) {
        one = s.use();
        return {&one, 1};
    }
    return shared_.at(s.at);
}

// The caller must know that the identifier is absent. `count` is at least 1, which keeps bits from
// reading as a free slot.
void IdentTable::insert(std::string_view ident, std::size_t hash, std::uint32_t count, Use first) {
    if (full(used_, slots_.size())) grow(room_for(std::max<std::size_t>(used_ * 2, 16)));
    ident = ident.substr(0, 0xFF);
    Slot& s = slots_[free_slot(short_hash(hash))];
    s.hash = short_hash(hash);
    s.at = static_cast<std::uint32_t>(names_.size());
    // Length below, count above: 5 characters carried by 2 entries give 5 + 2 * 256 = 517.
    s.bits = static_cast<std::uint32_t>(ident.size()) | count << 8;
    s.set_first(first.id | (first.list == List::Reserves ? kReserveBit : 0));
    names_.append(ident);
    ++used_;
}

void IdentTable::add(std::string_view ident, Use u) {
    const std::size_t hash = TextHash{}(ident);
    const std::size_t i = find(ident, hash);
    if (i >= slots_.size()) {
        insert(ident, hash, 1, u);
        return;
    }
    Slot& s = slots_[i];
    const std::uint32_t n = count_of(s);
    // The second use moves the first out of the slot into a new group. The slot's own copy is not
    // read while the count is above one.
    if (n == 1)
        shared_[s.at] = {s.use(), u};
    else
        shared_[s.at].push_back(u);
    s.bits = (s.bits & 0xFF) | (n + 1) << 8;
}

void IdentTable::remove(std::string_view ident, EntryId id) {
    const std::size_t i = find(ident, TextHash{}(ident));
    if (i >= slots_.size()) return;
    Slot& s = slots_[i];
    const std::uint32_t n = count_of(s);
    if (n == 1) {
        if ((s.first() & ~kReserveBit) == id) erase_slot(i);
        return;
    }
    Group& g = shared_[s.at];
    auto at = std::find_if(g.begin(), g.end(), [id](const Use& u) { return u.id == id; });
    if (at == g.end()) return;
    g.erase(at);
    // Back to one use, the entry returns to the slot and the group goes, so that a group exists
    // just for counts above one. `g` dangles after the erase.
    if (g.size() == 1) {
        s.set_first(g.front().id | (g.front().list == List::Reserves ? kReserveBit : 0));
        shared_.erase(s.at);
    }
    s.bits = (s.bits & 0xFF) | (n - 1) << 8;
}

void IdentTable::erase_slot(std::size_t i) {
    dead_chars_ += slots_[i].bits & 0xFF;
    --used_;
    const std::size_t n = slots_.size();
    for (std::size_t j = i + 1 == n ? 0 : i + 1; slots_[j].bits != 0; j = j + 1 == n ? 0 : j + 1) {
        const std::size_t h = slots_[j].hash % n; // its home
        // A slot stays when its home lies after the hole, up to j, going round the end. With 16
        // slots, the hole at 14 and j at 1, home 15 or 0 stays, while home 14 moves back, since a
        // lookup from 14 would stop at the hole.
        const bool stays = i <= j ? (i < h && h <= j) : (i < h || h <= j);
        if (stays) continue;
        slots_[i] = slots_[j];
        i = j;
    }
    slots_[i] = Slot{};
    // Only after the slot is freed, so that the removed name is not copied along.
    if (dead_chars_ > 4096 && dead_chars_ > names_.size() / 2) compact_names();
}

// Slots keep their hash and their place in names_, so neither the names nor the keys of shared_
// change.
void IdentTable::grow(std::size_t capacity) {
    pf::BigVector<Slot> old = std::move(slots_);
    slots_.assign(capacity, Slot{});
    for (const Slot& s : old)
        if (s.bits != 0) slots_[free_slot(s.hash)] = s;
}

void IdentTable::compact_names() {
    pf::BigString kept;
    kept.reserve(names_.size() - dead_chars_);
    // Groups are keyed by the name's place, which changes here. A separate map is needed because
    // one name's new place may be another's old one.
    std::unordered_map<std::uint32_t, Group> shared;
    for (Slot& s : slots_) {
        if (s.bits == 0) continue;
        const auto at = static_cast<std::uint32_t>(kept.size());
        kept.append(names_, s.at, s.bits & 0xFF);
        if (count_of(s) > 1) shared.emplace(at, std::move(shared_.at(s.at)));
        s.at = at;
    }
    names_ = std::move(kept);
    shared_ = std::move(shared);
    dead_chars_ = 0;
}

void IdentTable::reset(std::size_t n) {
    slots_.assign(room_for(n), Slot{});
    names_.clear();
    shared_.clear();
    used_ = 0;
    dead_chars_ = 0;
}

void IdentTable::put(std::string_view ident, std::size_t hash, const Group& g) {
    if (g.empty()) return;
    // Taken before insert appends the name, as this is the place the slot will record and the key
    // its group must have.
    const std::uint32_t at = static_cast<std::uint32_t>(names_.size());
    insert(ident, hash, static_cast<std::uint32_t>(g.size()), g.front());
    if (g.size() > 1) shared_[at] = g;
}

// The table can be used again afterwards: lookups find nothing, and the next insert allocates
// slots.
void IdentTable::release() {
    // Swapped out: `= {}` would assign an empty list and keep the room.
    pf::BigVector<Slot>().swap(slots_);
    pf::BigString().swap(names_);
    std::unordered_map<std::uint32_t, Group>().swap(shared_);
    used_ = 0;
    dead_chars_ = 0;
}

} // namespace scn
