/*
 * A linear-probing hash table from ids to slots, each cell holding both. Id 0 marks an empty cell,
 * so it can never be stored. At most half the cells are in use, which leaves every probe an empty
 * cell to stop at.
 */
#include "map/id_table.h"

namespace hexmap {

std::size_t IdTable::home(std::uint64_t id) const {
    // Ids are mostly consecutive: mix them so runs do not cluster.
    std::uint64_t h = id * 0x9E3779B97F4A7C15ull;
    // The mask works as a remainder because the size is a power of two.
    return static_cast<std::size_t>(h >> 20) & (cells_.size() - 1);
}

void IdTable::reserve(std::size_t n) {
    // Twice n cells at least: n of 10 gives 32. The table never shrinks.
    std::size_t cap = 16;
    while (cap < n * 2) cap *= 2;
    if (cap <= cells_.size()) return;
    std::vector<Cell> old = std::move(cells_);
    cells_.assign(cap, Cell{});
    // put counts the cells again, and the new size is large enough that it does not grow
    // meanwhile.
    size_ = 0;
    for (const Cell& c : old)
        if (c.id) put(c.id, c.slot);
}

void IdTable::grow() { reserve(cells_.empty() ? 8 : cells_.size()); }

void IdTable::put(std::uint64_t id, std::uint32_t slot) {
    if (id == 0) return;
    // Checked before the search, so replacing a slot can also grow the table.
    if ((size_ + 1) * 2 > cells_.size()) grow();
    const std::size_t mask = cells_.size() - 1;
    for (std::size_t i = home(id);; i = (i + 1) & mask) {
        if (cells_[i].id == id) {
            cells_[i].slot = slot;
            return;
        }
        if (cells_[i].id == 0) {
            cells_[i] = {id, slot};
            ++size_;
            return;
        }
    }
}

std::uint32_t IdTable::find(std::uint64_t id) const {
    if (cells_.empty() || id == 0) return kNone;
    const std::size_t mask = cells_.size() - 1;
    for (std::size_t i = home(id);; i = (i + 1) & mask) {
        if (cells_[i].id == id) return cells_[i].slot;
        if (cells_[i].id == 0) return kNone;
    }
}

bool IdTable::erase(std::uint64_t id) {
    if (cells_.empty() || id == 0) return false;
    const std::size_t mask = cells_.size() - 1;
    std::size_t i = home(id);
    while (cells_[i].id != id) {
        if (cells_[i].id == 0) return false;
        i = (i + 1) & mask;
    }
    // Shift later cells of the run back so that no probe stops early.
    for (std::size_t j = (i + 1) & mask; cells_[j].id != 0; j = (j + 1) & mask) {
        const std::size_t h = home(cells_[j].id);
        // Cell j may move to i when its home is not in (i, j].
        const bool between = i <= j ? (h > i && h <= j) : (h > i || h <= j);
        if (!between) {
            cells_[i] = cells_[j];
            i = j;
        }
    }
    cells_[i] = Cell{};
    --size_;
    return true;
}

void IdTable::clear() {
    cells_.clear();
    size_ = 0;
}

} // namespace hexmap
