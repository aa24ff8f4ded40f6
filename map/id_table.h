// A flat hash table from entry ids (never 0) to 32-bit slots: linear
// probing, erasure by shifting back, so millions of ids cost one array.
#pragma once

#include <cstdint>
#include <vector>

namespace hexmap {

class IdTable {
public:
    void reserve(std::size_t n);
    void put(std::uint64_t id, std::uint32_t slot); // adds or replaces
    bool erase(std::uint64_t id);
    // kNone when absent.
    std::uint32_t find(std::uint64_t id) const;
    std::size_t size() const { return size_; }
    void clear();

    static constexpr std::uint32_t kNone = 0xffffffffu;

private:
    struct Cell {
        std::uint64_t id = 0; // 0: empty
        std::uint32_t slot = 0;
    };
    std::size_t home(std::uint64_t id) const;
    void grow();

    std::vector<Cell> cells_;
    std::size_t size_ = 0;
};

} // namespace hexmap
