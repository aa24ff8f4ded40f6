// Sorted blocks of keys with a Fenwick tree over their sizes.
#include "scenario/key_order.h"

#include <algorithm>

namespace scn {

// A key above every last key falls to the last block, so insert can append it there. With no
// blocks the result is 0, which indexes nothing, so callers test for an empty order first.
std::size_t KeyOrder::block_of(PackedKey k) const {
    auto it = std::lower_bound(last_.begin(), last_.end(), k);
    std::size_t b = static_cast<std::size_t>(it - last_.begin());
    return b == blocks_.size() && b > 0 ? b - 1 : b;
}

// Each step drops the lowest set bit of i: for block 6 it adds fen_[6] (blocks 4 and 5) and
// fen_[4] (blocks 0 to 3).
int KeyOrder::before(std::size_t block) const {
    int sum = 0;
    for (std::size_t i = block; i > 0; i -= i & (~i + 1))
        sum += fen_[i];
    return sum;
}

void KeyOrder::add(std::size_t block, int delta) {
    for (std::size_t i = block + 1; i < fen_.size(); i += i & (~i + 1))
        fen_[i] += delta;
}

// Linear in the number of blocks: each node is complete when reached and hands its sum to its
// parent. No block may be empty, since back() is taken of each.
void KeyOrder::rebuild() {
    fen_.assign(blocks_.size() + 1, 0);
    last_.clear();
    for (std::size_t b = 0; b < blocks_.size(); ++b) {
        last_.push_back(blocks_[b].back());
        fen_[b + 1] += static_cast<int>(blocks_[b].size());
        const std::size_t up = (b + 1) + ((b + 1) & (~(b + 1) + 1));
        if (up < fen_.size())
            fen_[up] += fen_[b + 1];
    }
}

bool KeyOrder::contains(const Key& key) const {
    if (blocks_.empty())
        return false;
    const PackedKey k = Pack(key);
    const std::vector<PackedKey>& b = blocks_[block_of(k)];
    return std::binary_search(b.begin(), b.end(), k);
}

int KeyOrder::rank(const Key& key) const {
    if (blocks_.empty())
        return 0;
    const PackedKey k = Pack(key);
    const std::size_t b = block_of(k);
    const std::vector<PackedKey>& keys = blocks_[b];
    return before(b) + static_cast<int>(std::lower_bound(keys.begin(), keys.end(), k) - keys.begin());
}

Key KeyOrder::at(int place) const {
    // The Fenwick tree is walked down to the block that holds the place.
    std::size_t pos = 0;
    int left = place;
    // The largest power of two that is still an index of the tree, or 1. With block sizes 128, 100
    // and 50, place 230 starts at step 2, takes fen_[2] = 228, and ends at block 2, index 2.
    std::size_t step = 1;
    while (step * 2 < fen_.size())
        step *= 2;
    for (; step; step /= 2)
        if (pos + step < fen_.size() && fen_[pos + step] <= left) {
            pos += step;
            left -= fen_[pos];
        }
    // pos counts the blocks wholly before the place, which makes it the zero-based index of the
    // block wanted.
    return Unpack(blocks_[pos][static_cast<std::size_t>(left)]);
}

bool KeyOrder::insert(const Key& key) {
    const PackedKey k = Pack(key);
    if (blocks_.empty()) {
        blocks_.push_back({k});
        size_ = 1;
        rebuild();
        return true;
    }
    const std::size_t b = block_of(k);
    std::vector<PackedKey>& keys = blocks_[b];
    auto it = std::lower_bound(keys.begin(), keys.end(), k);
    if (it != keys.end() && *it == k)
        return false;
    keys.insert(it, k);
    ++size_;
    // The 257th key splits a block into 128 and 129 keys. Later blocks then move up by one, so the
    // tree and last_ are rebuilt rather than adjusted.
    if (keys.size() > 2 * kBlock) {
        std::vector<PackedKey> upper(keys.begin() + kBlock, keys.end());
        keys.resize(kBlock);
        blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(b) + 1, std::move(upper));
        rebuild();
        return true;
    }
    // The new key may have gone in at the end of the last block, and block_of searches last_.
    last_[b] = keys.back();
    add(b, 1);
    return true;
}

bool KeyOrder::erase(const Key& key) {
    if (blocks_.empty())
        return false;
    const PackedKey k = Pack(key);
    const std::size_t b = block_of(k);
    std::vector<PackedKey>& keys = blocks_[b];
    auto it = std::lower_bound(keys.begin(), keys.end(), k);
    if (it == keys.end() || *it != k)
        return false;
    keys.erase(it);
    --size_;
    // An emptied block has no last key to search by, so it goes at once.
    if (keys.empty()) {
        blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(b));
        rebuild();
        return true;
    }
    last_[b] = keys.back();
    add(b, -1);
    return true;
}

void KeyOrder::clear() {
    blocks_.clear();
    last_.clear();
    // The unused entry 0 stays, keeping fen_ one longer than blocks_.
    fen_.assign(1, 0);
    size_ = 0;
}

void KeyOrder::assign(std::span<const PackedKey> keys) {
    clear();
    size_ = static_cast<int>(keys.size());
    // Blocks start at half the size that splits them, leaving room for inserts: 300 keys give 128,
    // 128 and 44.
    for (std::size_t i = 0; i < keys.size(); i += kBlock) {
        const std::span<const PackedKey> block = keys.subspan(i, std::min(kBlock, keys.size() - i));
        blocks_.emplace_back(block.begin(), block.end());
    }
    rebuild();
}

} // namespace scn
