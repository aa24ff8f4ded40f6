// The checker's identifiers and the entries that carry each, in one flat
// table of 20-byte slots found by linear probing, with the identifiers end
// to end in one buffer. An identifier carried once (nearly all of them)
// keeps its entry in its slot; only those carried more often have a list
// of their own.
#pragma once

#include "os/big_alloc.h"
#include "scenario/document.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace scn {

class IdentTable {
public:
    struct Use {
        EntryId id;
        List list;
    };
    using Group = std::vector<Use>; // in the order they came

    int count(std::string_view ident) const;
    Group uses(std::string_view ident) const; // empty when none carries it
    // The same without a copy, valid until the table changes; `one` holds
    // the entry of an identifier carried once.
    std::span<const Use> uses(std::string_view ident, Use& one) const;
    void add(std::string_view ident, Use u);  // at the end of its group
    void remove(std::string_view ident, EntryId id);

    // Empty, with room for n identifiers. The slot an identifier of hash h
    // wants is home(h): identifiers put in that order fill the table in order.
    // A slot keeps 32 bits of the hash, and home() looks at no more.
    void reset(std::size_t n);
    std::size_t home(std::size_t hash) const {
        return slots_.empty() ? 0 : short_hash(hash) % slots_.size();
    }
    std::size_t slot_count() const { return slots_.size(); }
    // A new identifier with its entries, `hash` its TextHash.
    void put(std::string_view ident, std::size_t hash, const Group& g);
    void release(); // empty, and the room given back

private:
    static constexpr std::uint64_t kReserveBit = std::uint64_t{1} << 63; // `first` is a Reserves entry
    // 20 bytes: the entry is kept in two halves, so that no field needs
    // more than four bytes' alignment.
    struct Slot {
        std::uint32_t hash = 0;  // short_hash of its TextHash
        std::uint32_t at = 0;    // of the identifier in names_
        std::uint32_t bits = 0;  // its length (8 bits) and how many carry it (24 above); 0: free
        std::uint32_t first_low = 0, first_high = 0; // the entry that carries it, while one does
        std::uint64_t first() const { return std::uint64_t{first_high} << 32 | first_low; }
        Use use() const {
            return {first() & ~kReserveBit, (first() & kReserveBit) ? List::Reserves : List::Units};
        }
        void set_first(std::uint64_t v) {
            first_low = static_cast<std::uint32_t>(v);
            first_high = static_cast<std::uint32_t>(v >> 32);
        }
    };
    static std::uint32_t short_hash(std::size_t hash) {
        return static_cast<std::uint32_t>(hash ^ hash >> 32);
    }
    std::size_t find(std::string_view ident, std::size_t hash) const; // its slot, or slots_.size()
    std::size_t free_slot(std::uint32_t hash) const; // hash: a slot's short_hash
    void insert(std::string_view ident, std::size_t hash, std::uint32_t count, Use first);
    void erase_slot(std::size_t i);
    void grow(std::size_t capacity);
    void compact_names();
    std::string_view name(const Slot& s) const { return std::string_view(names_).substr(s.at, s.bits & 0xFF); }
    static std::uint32_t count_of(const Slot& s) { return s.bits >> 8; }

    pf::BigVector<Slot> slots_;
    pf::BigString names_;
    std::size_t used_ = 0;
    std::size_t dead_chars_ = 0;
    // The groups of identifiers carried more than once, by their place in names_.
    std::unordered_map<std::uint32_t, Group> shared_;
};

} // namespace scn
