// What the map shows: counters (the Units entries), reserve markers (the
// Reserves headers) and objectives (the record's), each in one hex.
#pragma once

#include <cstdint>

namespace hexmap {

// Also the order in a hex from the bottom up: counters lie over reserve
// markers, which lie over objectives.
enum class ItemKind : std::uint8_t { Objective = 0, Reserve = 1, Counter = 2 };

enum class Side : std::uint8_t { Union = 0, Reb = 1, Other = 2 };

// Status marks shown on a counter.
enum : std::uint8_t { kMarkRout = 1, kMarkDisrupt = 2, kMarkOutAmmo = 4 };

// Which item: entries by their document id, objectives by their slot.
struct ItemRef {
    ItemKind kind = ItemKind::Counter;
    std::uint64_t id = 0;
    bool operator==(const ItemRef&) const = default;
};

struct Item {
    std::uint64_t id = 0; // entry id, or objective slot
    // Where the entry stood in its list when last known (see MapIndex).
    mutable std::int32_t hint = -1;
    mutable std::uint32_t epoch = 0;
    std::int16_t x = 0, y = 0;
    std::int16_t value = 0; // counter: strength; reserve: members; objective: value
    ItemKind kind = ItemKind::Counter;
    Side side = Side::Other;
    std::int8_t loc = -1;  // counter: the side its place lies toward, -1 the centre
    std::int8_t dir = -1;  // counter: the side it faces, -1 none
    std::uint8_t marks = 0;
    // Labels (a counter's identifier, a marker's arrival) are read from the
    // entries when drawn: a million items stay small.

    ItemRef ref() const { return {kind, id}; }
};

} // namespace hexmap
