// A flat hash table from entry ids (never 0) to 32-bit slots of an array
// that holds each slot's id (keyed by KeyOf(slot)): linear probing, four
// bytes a cell. Ids are dense (the document counts them out), so they are
// their own hash: a run of ids fills a run of cells, each at its home. An
// erased cell is marked, not filled by shifting (the runs are long), and
// the marks are cleared when they grow many.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace hexmap {

template <class KeyOf>
class IdTable {
public:
    static constexpr std::uint32_t kNone = 0xffffffffu;
    static constexpr std::uint32_t kErased = 0xfffffffeu;

    explicit IdTable(KeyOf key) : key_(key) {}

    // Room for n ids, at most three cells in four in use (erased ones counted).
    void reserve(std::size_t n) {
        std::size_t cap = 16;
        while (cap * 3 < n * 4) cap *= 2;
        if (cap <= cells_.size() && erased_ == 0) return;
        cap = std::max(cap, cells_.size());
        std::vector<std::uint32_t> old = std::move(cells_);
        cells_.assign(cap, kNone);
        size_ = erased_ = 0;
        for (std::uint32_t s : old)
            if (s != kNone && s != kErased) put(key_(s), s);
    }
    // The slot, whose id must already be `id`, is added.
    void put(std::uint64_t id, std::uint32_t slot) {
        if ((size_ + erased_ + 1) * 4 > cells_.size() * 3) reserve(cells_.empty() ? 16 : (size_ + 1) * 2);
        const std::size_t mask = cells_.size() - 1;
        std::size_t free = kNoCell;
        for (std::size_t i = home(id);; i = (i + 1) & mask) {
            const std::uint32_t c = cells_[i];
            if (c == kNone) {
                if (free == kNoCell) {
                    free = i;
                } else {
                    --erased_;
                }
                cells_[free] = slot;
                ++size_;
                return;
            }
            if (c == kErased) {
                if (free == kNoCell) free = i;
            } else if (key_(c) == id) {
                cells_[i] = slot;
                return;
            }
        }
    }
    std::uint32_t find(std::uint64_t id) const {
        if (cells_.empty() || id == 0) return kNone;
        const std::size_t mask = cells_.size() - 1;
        for (std::size_t i = home(id);; i = (i + 1) & mask) {
            const std::uint32_t c = cells_[i];
            if (c == kNone) return kNone;
            if (c != kErased && key_(c) == id) return c;
        }
    }
    // Call while the slot still holds `id`.
    bool erase(std::uint64_t id) {
        if (cells_.empty() || id == 0) return false;
        const std::size_t mask = cells_.size() - 1;
        for (std::size_t i = home(id);; i = (i + 1) & mask) {
            const std::uint32_t c = cells_[i];
            if (c == kNone) return false;
            if (c != kErased && key_(c) == id) {
                cells_[i] = kErased;
                --size_;
                ++erased_;
                return true;
            }
        }
    }
    std::size_t size() const { return size_; }
    void clear() {
        cells_.clear();
        size_ = erased_ = 0;
    }

private:
    std::size_t home(std::uint64_t id) const { return static_cast<std::size_t>(id) & (cells_.size() - 1); }

    static constexpr std::size_t kNoCell = ~std::size_t(0);

    KeyOf key_;
    std::vector<std::uint32_t> cells_;
    std::size_t size_ = 0, erased_ = 0;
};

} // namespace hexmap
