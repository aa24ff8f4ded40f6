// The checker's entries with findings, by entry id: which list each is in,
// the rules it breaks and its text. One flat table of 16-byte slots found by
// linear probing, and the texts end to end in one buffer, so that a million
// entries take a few large blocks rather than a million small ones (which
// the heap keeps once they are freed).
#pragma once

#include "os/big_alloc.h"
#include "scenario/check_rules.h"
#include "scenario/document.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace scn {

class FlaggedTable {
public:
    struct Entry {
        List list;
        RuleSet rules;
        std::string_view text; // valid until the table next changes
    };

    // False when `id` has no entry; else its entry in `out`.
    bool find(EntryId id, Entry& out) const;
    // Puts the entry in, or replaces what `id` had. `text` may not point
    // into the table.
    void set(EntryId id, List list, RuleSet rules, std::string_view text);
    void erase(EntryId id);
    std::size_t size() const { return used_; }
    // Room for `n` entries of `chars` characters in all without growing.
    void reserve(std::size_t n, std::size_t chars = 0);
    void clear();   // keeps the room
    void release(); // gives the room back

private:
    static constexpr EntryId kFree = ~EntryId{0};
    struct Slot {
        EntryId id = kFree;
        std::uint32_t at = 0;   // of the text in texts_
        std::uint32_t bits = 0; // rules (17 bits), list (1), text length (14 above them)
    };
    static_assert(kRuleCount <= 17, "the rules take 17 bits of a slot");
    static constexpr std::size_t kLongest = (1u << 14) - 1; // entries hold at most 99 characters
    static std::uint32_t pack(List list, RuleSet rules, std::size_t length);
    std::size_t home(EntryId id) const;
    std::size_t slot_of(EntryId id) const; // its slot, or slots_.size()
    void grow(std::size_t capacity);
    void compact_texts();

    pf::BigVector<Slot> slots_;
    pf::BigString texts_;
    std::size_t used_ = 0;
    std::size_t dead_chars_ = 0; // texts no slot points to any more
};

} // namespace scn
