// A flat hash table from entry ids (never 0) to 32-bit slots of an array
// that holds each slot's id (keyed by KeyOf(slot)): linear probing, erasure
// by shifting back, four bytes a cell. Ids are dense (the document counts
// them out), so they are their own hash: a run of ids fills a run of cells.
#pragma once

#include <cstdint>
#include <vector>

namespace hexmap {

template <class KeyOf>
class IdTable {
public:
    static constexpr std::uint32_t kNone = 0xffffffffu;

    explicit IdTable(KeyOf key) : key_(key) {}

    // Room for n ids, at most three cells in four in use.
    void reserve(std::size_t n) {
        std::size_t cap = 16;
        while (cap * 3 < n * 4) cap *= 2;
        if (cap <= cells_.size()) return;
        std::vector<std::uint32_t> old = std::move(cells_);
        cells_.assign(cap, kNone);
        size_ = 0;
        for (std::uint32_t s : old)
            if (s != kNone) put(key_(s), s);
    }
    // The slot, whose id must already be `id`, is added.
    void put(std::uint64_t id, std::uint32_t slot) {
        if ((size_ + 1) * 4 > cells_.size() * 3) reserve(cells_.empty() ? 16 : cells_.size() * 3 / 2);
        const std::size_t mask = cells_.size() - 1;
        for (std::size_t i = home(id);; i = (i + 1) & mask) {
            if (cells_[i] == kNone) {
                cells_[i] = slot;
                ++size_;
                return;
            }
            if (key_(cells_[i]) == id) {
                cells_[i] = slot;
                return;
            }
        }
    }
    std::uint32_t find(std::uint64_t id) const {
        if (cells_.empty() || id == 0) return kNone;
        const std::size_t mask = cells_.size() - 1;
        for (std::size_t i = home(id);; i = (i + 1) & mask) {
            if (cells_[i] == kNone) return kNone;
            if (key_(cells_[i]) == id) return cells_[i];
        }
    }
    // Call while the slot still holds `id`.
    bool erase(std::uint64_t id) {
        if (cells_.empty() || id == 0) return false;
        const std::size_t mask = cells_.size() - 1;
        std::size_t i = home(id);
        while (cells_[i] == kNone || key_(cells_[i]) != id) {
            if (cells_[i] == kNone) return false;
            i = (i + 1) & mask;
        }
        // Shift later cells of the run back so that no probe stops early:
        // cell j may move to i when its home is not in (i, j].
        for (std::size_t j = (i + 1) & mask; cells_[j] != kNone; j = (j + 1) & mask) {
            const std::size_t h = home(key_(cells_[j]));
            const bool between = i <= j ? (h > i && h <= j) : (h > i || h <= j);
            if (!between) {
                cells_[i] = cells_[j];
                i = j;
            }
        }
        cells_[i] = kNone;
        --size_;
        return true;
    }
    std::size_t size() const { return size_; }
    void clear() {
        cells_.clear();
        size_ = 0;
    }

private:
    std::size_t home(std::uint64_t id) const { return static_cast<std::size_t>(id) & (cells_.size() - 1); }

    KeyOf key_;
    std::vector<std::uint32_t> cells_;
    std::size_t size_ = 0;
};

} // namespace hexmap
