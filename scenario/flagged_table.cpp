// A flat table by entry id: linear probing from the id's home slot, and
// removal by moving the later slots of the run back, so that no slot is
// ever marked deleted and a lookup stops at the first free slot.
#include "scenario/flagged_table.h"

#include <algorithm>

namespace scn {

namespace {

// Room for n in four slots of five, so that the entries added after a whole
// check (it grows at seven in eight) do not make it grow at once.
std::size_t room_for(std::size_t n) { return std::max<std::size_t>(16, n + n / 4 + 1); }
bool full(std::size_t used, std::size_t slots) { return used + 1 > slots / 8 * 7; }

} // namespace

std::uint32_t FlaggedTable::pack(List list, RuleSet rules, std::size_t length) {
    const std::uint32_t l = list == List::Units ? 0 : 1;
    return (rules & 0x1FFFFu) | l << 17 | static_cast<std::uint32_t>(std::min(length, kLongest)) << 18;
}

std::size_t FlaggedTable::home(EntryId id) const {
    // Ids are given out one after the other, and the findings are told in
    // their order: neighbouring ids in neighbouring slots keep a walk over
    // them in the cache.
    return static_cast<std::size_t>(id % slots_.size());
}

std::size_t FlaggedTable::slot_of(EntryId id) const {
    if (slots_.empty()) return 0;
    for (std::size_t i = home(id);; i = i + 1 == slots_.size() ? 0 : i + 1) {
        if (slots_[i].id == id) return i;
        if (slots_[i].id == kFree) return slots_.size();
    }
}

bool FlaggedTable::find(EntryId id, Entry& out) const {
    const std::size_t i = slot_of(id);
    if (i >= slots_.size()) return false;
    const Slot& s = slots_[i];
    out.list = (s.bits >> 17 & 1) ? List::Reserves : List::Units;
    out.rules = s.bits & 0x1FFFFu;
    out.text = std::string_view(texts_).substr(s.at, s.bits >> 18);
    return true;
}

void FlaggedTable::set(EntryId id, List list, RuleSet rules, std::string_view text) {
    if (full(used_, slots_.size())) grow(room_for(std::max<std::size_t>(used_ * 2, 16)));
    if (dead_chars_ > 4096 && dead_chars_ > texts_.size() / 2) compact_texts();
    text = text.substr(0, kLongest);
    std::size_t i = home(id);
    while (slots_[i].id != id && slots_[i].id != kFree) i = i + 1 == slots_.size() ? 0 : i + 1;
    Slot& s = slots_[i];
    if (s.id == kFree) {
        ++used_;
    } else if ((s.bits >> 18) >= text.size()) {
        // The new text fits where the old one was.
        dead_chars_ += (s.bits >> 18) - text.size();
        texts_.replace(s.at, text.size(), text);
        s.bits = pack(list, rules, text.size());
        return;
    } else {
        dead_chars_ += s.bits >> 18;
    }
    s.id = id;
    s.at = static_cast<std::uint32_t>(texts_.size());
    s.bits = pack(list, rules, text.size());
    texts_.append(text);
}

void FlaggedTable::erase(EntryId id) {
    std::size_t i = slot_of(id);
    if (i >= slots_.size()) return;
    dead_chars_ += slots_[i].bits >> 18;
    --used_;
    const std::size_t n = slots_.size();
    // Later slots of the run that may stand in the freed one move back.
    for (std::size_t j = i + 1 == n ? 0 : i + 1; slots_[j].id != kFree; j = j + 1 == n ? 0 : j + 1) {
        const std::size_t h = home(slots_[j].id);
        // j's home lies cyclically in (i, j]: it stays.
        const bool stays = i <= j ? (i < h && h <= j) : (i < h || h <= j);
        if (stays) continue;
        slots_[i] = slots_[j];
        i = j;
    }
    slots_[i] = Slot{};
    if (used_ == 0) {
        texts_.clear();
        dead_chars_ = 0;
    }
}

void FlaggedTable::reserve(std::size_t n, std::size_t chars) {
    if (room_for(n) > slots_.size()) grow(room_for(n));
    // With room to spare, so that the texts of the next edits need no copy of them all.
    texts_.reserve(chars + chars / 8 + 4096);
}

void FlaggedTable::grow(std::size_t capacity) {
    pf::BigVector<Slot> old = std::move(slots_);
    slots_.assign(capacity, Slot{});
    for (const Slot& s : old) {
        if (s.id == kFree) continue;
        std::size_t i = home(s.id);
        while (slots_[i].id != kFree) i = i + 1 == slots_.size() ? 0 : i + 1;
        slots_[i] = s;
    }
}

void FlaggedTable::compact_texts() {
    pf::BigString kept;
    kept.reserve(texts_.size() - dead_chars_);
    for (Slot& s : slots_) {
        if (s.id == kFree) continue;
        const std::uint32_t at = static_cast<std::uint32_t>(kept.size());
        kept.append(texts_, s.at, s.bits >> 18);
        s.at = at;
    }
    texts_ = std::move(kept);
    dead_chars_ = 0;
}

void FlaggedTable::clear() {
    std::fill(slots_.begin(), slots_.end(), Slot{});
    texts_.clear();
    used_ = 0;
    dead_chars_ = 0;
}

void FlaggedTable::release() {
    // Swapped out: `= {}` would assign an empty list and keep the room.
    pf::BigVector<Slot>().swap(slots_);
    pf::BigString().swap(texts_);
    used_ = 0;
    dead_chars_ = 0;
}

} // namespace scn
