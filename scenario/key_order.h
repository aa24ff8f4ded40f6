// The checker's findings in their listed order, with the place of each:
// sorted blocks of keys and a Fenwick tree over the block sizes, so that
// inserting, erasing, finding a key's place and the key at a place all stay
// fast, and touch few cache lines, for millions of findings.
#pragma once

#include "scenario/check_rules.h"

#include <span>
#include <vector>

namespace scn {

class KeyOrder {
public:
    int size() const { return size_; }
    bool contains(const Key& k) const;
    // Keys before k.
    int rank(const Key& k) const;
    const Key& at(int place) const; // place must be valid
    // False when k is there already / is not there.
    bool insert(const Key& k);
    bool erase(const Key& k);
    void clear();
    // The order becomes `keys`, which must be sorted and without repeats.
    void assign(std::span<const Key> keys);

    template <class Fn>
    void each(Fn&& fn) const {
        for (const std::vector<Key>& b : blocks_)
            for (const Key& k : b)
                fn(k);
    }

private:
    static constexpr std::size_t kBlock = 128;

    // The block that holds k, or would: the first whose last key is not below k.
    std::size_t block_of(const Key& k) const;
    int before(std::size_t block) const; // keys in the blocks before it
    void add(std::size_t block, int delta);
    void rebuild();

    std::vector<std::vector<Key>> blocks_;
    std::vector<Key> last_; // last key of each block, searched as one array
    std::vector<int> fen_;  // Fenwick tree over block sizes, 1-based
    int size_ = 0;
};

} // namespace scn
