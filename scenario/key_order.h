// The checker's findings in their listed order, with the place of each:
// sorted blocks of keys and a Fenwick tree over the block sizes, so that
// inserting, erasing, finding a key's place and the key at a place all stay
// fast, and touch few cache lines, for millions of findings. Keys are
// kept in eight bytes each.
#pragma once

#include "scenario/check_rules.h"

#include <cstdint>
#include <span>
#include <vector>

namespace scn {

// A key in eight bytes that order as the keys do: the rule, the subject and
// the item, which must be below 2^56 (entry ids are counted from 1; lines
// and slots are small).
using PackedKey = std::uint64_t;
constexpr std::uint64_t kItemMask = (std::uint64_t{1} << 56) - 1;
static_assert(kRuleCount <= 32, "a packed key holds the rule in five bits");
constexpr PackedKey Pack(const Key& k) {
    return std::uint64_t{static_cast<std::uint8_t>(k.rule)} << 59 |
           std::uint64_t{static_cast<std::uint8_t>(k.subject)} << 56 | (k.item & kItemMask);
}
constexpr Key Unpack(PackedKey p) {
    return {static_cast<Rule>(p >> 59), static_cast<Subject>((p >> 56) & 7), p & kItemMask};
}

class KeyOrder {
public:
    int size() const { return size_; }
    bool contains(const Key& k) const;
    // Keys before k.
    int rank(const Key& k) const;
    Key at(int place) const; // place must be valid
    // False when k is there already / is not there.
    bool insert(const Key& k);
    bool erase(const Key& k);
    void clear();
    // The order becomes `keys`, which must be sorted and without repeats.
    void assign(std::span<const PackedKey> keys);

    template <class Fn>
    void each(Fn&& fn) const {
        for (const std::vector<PackedKey>& b : blocks_)
            for (PackedKey k : b)
                fn(Unpack(k));
    }

private:
    static constexpr std::size_t kBlock = 128;

    // The block that holds k, or would: the first whose last key is not below k.
    std::size_t block_of(PackedKey k) const;
    int before(std::size_t block) const; // keys in the blocks before it
    void add(std::size_t block, int delta);
    void rebuild();

    std::vector<std::vector<PackedKey>> blocks_;
    std::vector<PackedKey> last_; // last key of each block, searched as one array
    std::vector<int> fen_;  // Fenwick tree over block sizes, 1-based
    int size_ = 0;
};

} // namespace scn
