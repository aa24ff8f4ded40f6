// The spatial index of the map: every counter, reserve marker and objective
// by hex, built once from the document and kept in step with it by its
// change notifications, keyed on entry ids. Finding what lies in a hex or a
// range of hexes costs the same however many units the scenario holds.
#pragma once

#include "map/hex.h"
#include "map/chunk_table.h"
#include "map/id_table.h"
#include "map/item.h"
#include "scenario/document.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace hexmap {

// Columns x0..x1 and rows y0..y1; empty when x1 < x0.
struct HexRange {
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    bool empty() const { return x1 < x0 || y1 < y0; }
    bool contains(Hex h) const { return h.x >= x0 && h.x <= x1 && h.y >= y0 && h.y <= y1; }
    bool operator==(const HexRange&) const = default;
};

class MapIndex {
public:
    // Hexes are kept in square chunks of 2^kChunkShift hexes a side.
    static constexpr int kChunkShift = 4;

    MapIndex() = default;
    MapIndex(const MapIndex&) = delete; // its id table points into its own items
    MapIndex& operator=(const MapIndex&) = delete;

    void build(const scn::Document& d);

    // What one change of the document changed on the map.
    struct Dirty {
        std::vector<Hex> hexes; // hexes to draw again (each at most once)
        bool all = false;       // everything (a list or the record was replaced)
        bool bounds = false;    // the smallest or largest x or y changed
    };
    Dirty apply(const scn::Document& d, const scn::DocChange& c);

    const Item* find(ItemRef r) const;
    // The items of hex h, the top one first: counters (the latest entry on
    // top), then reserve markers, then objectives.
    std::vector<const Item*> at(Hex h) const;
    // Every item whose hex lies in r, in no particular order.
    template <class Fn>
    void each_in(const HexRange& r, Fn&& fn) const;

    // Counters of each side and reserve markers in one chunk.
    struct ChunkInfo {
        int cx = 0, cy = 0; // chunk column and row: hexes cx << kChunkShift ...
        int counters[3] = {};
        int markers = 0;
    };
    template <class Fn>
    void each_chunk_in(const HexRange& r, Fn&& fn) const;

    // Where a counter's or marker's entry stands in its list now; -1 when it
    // is not there.
    int list_index(const scn::Document& d, const Item& it) const;

    // What the item shows as its name or arrival, read from its entry;
    // empty for an objective.
    std::string label(const scn::Document& d, const Item& it) const;

    // How often list_index had to walk a whole list (its shifts ran out):
    // the cost that stays rare.
    std::size_t walks() const { return walks_; }

    // The smallest and largest x and y of every item; empty when there is none.
    HexRange bounds() const;
    std::size_t counters() const { return counters_; }
    std::size_t markers() const { return markers_; }
    const std::vector<Item>& objectives() const { return objectives_; }

    // The id of an item's slot, for the id table.
    struct IdOf {
        const std::vector<Item>* items;
        std::uint64_t operator()(std::uint32_t slot) const { return (*items)[slot].id; }
    };

private:
    // An item of a chunk, with its hex: a chunk is searched without going
    // to its items.
    struct Cell {
        std::uint32_t slot;
        std::int16_t x, y;
        bool operator==(std::uint32_t s) const { return slot == s; }
    };
    struct Chunk {
        std::vector<Cell> cells;
        int counters[3] = {};
        int markers = 0;
    };
    // How list indexes moved since an item's index was last known: each
    // insertion or removal, in order.
    struct Shifts {
        std::vector<std::pair<int, int>> ops; // (index, +1 inserted / -1 removed)
        std::uint32_t base = 0;               // count of ops dropped before ops[0]
        std::uint32_t now() const { return base + static_cast<std::uint32_t>(ops.size()); }
    };
    // How many items stand at each value of one coordinate.
    struct Axis {
        std::vector<std::uint32_t> count = std::vector<std::uint32_t>(65536, 0);
        int lo = 1, hi = 0; // empty when hi < lo
        void add(int v);
        void remove(int v);
    };

    static std::uint32_t chunk_key(int x, int y);
    // An item in the items, the ids and the coordinates, not yet in a chunk.
    std::uint32_t store(const Item& it, int hint, std::uint32_t epoch);
    // A stored item in the ids, the counts and the coordinates.
    void count(std::uint32_t slot);
    void read_counters(const pf::ListStore& s, std::uint32_t epoch);
    void count_in(Chunk& c, std::uint32_t slot);
    // Items stored one after another and not yet in chunks: their slots
    // from `first` on, a compact copy of the hex and kind of each (the passes
    // that put them into chunks read these, not the items), and the chunks
    // they span.
    struct Where {
        std::int16_t x, y;
        std::uint8_t counter, side;
    };
    struct Loaded {
        std::uint32_t first = 0;
        std::vector<Where> where;
        int cx0 = 1 << 20, cy0 = 1 << 20, cx1 = -(1 << 20), cy1 = -(1 << 20);
        void note(const Item& it);
    };
    // Puts stored items into their chunks.
    void bucket(const Loaded& in);
    void add(const Item& it, int hint, std::uint32_t epoch, Dirty* dirty);
    void remove(std::uint32_t slot, Dirty* dirty);
    void replace(std::uint32_t slot, const Item& now, Dirty* dirty);
    void load_list(const scn::Document& d, scn::List l);
    void load_objectives(const SCNFILE& s, std::vector<Item>& out) const;
    void set_objectives(const SCNFILE& s, Dirty* dirty);
    void log_shift(scn::List l, int index, int delta);
    Side group_side(const pf::ListStore& s, int header) const;
    void refresh_group_above(const scn::Document& d, int index, Dirty* dirty);
    void apply_units(const scn::Document& d, const scn::DocChange& c, Dirty& dirty);
    void apply_reserves(const scn::Document& d, const scn::DocChange& c, Dirty& dirty);
    void resync(const scn::Document& d, scn::List l) const;
    static void touch(Dirty* dirty, Hex h) {
        if (dirty) touch_hex(*dirty, h);
    }
    static void touch_hex(Dirty& dirty, Hex h);

    std::vector<Item> items_; // counters and markers; dead cells have id 0
    std::vector<std::uint32_t> free_;
    IdTable<IdOf> ids_{IdOf{&items_}};
    ChunkTable<Chunk> chunks_;
    std::vector<Item> objectives_;
    mutable Shifts shifts_[2]; // Units, Reserves
    Axis xs_, ys_;
    std::size_t counters_ = 0, markers_ = 0;
    mutable std::size_t walks_ = 0;
};

template <class Fn>
void MapIndex::each_in(const HexRange& r, Fn&& fn) const {
    if (r.empty()) return;
    for (const Item& o : objectives_)
        if (r.contains({o.x, o.y})) fn(o);
    auto visit = [&](const Chunk& c) {
        // A chunk's items lie anywhere among the items: ask for them a few ahead.
        constexpr std::size_t kAhead = 8;
        const std::size_t n = c.cells.size();
        for (std::size_t k = 0; k < n; ++k) {
            if (k + kAhead < n) __builtin_prefetch(&items_[c.cells[k + kAhead].slot]);
            if (r.contains({c.cells[k].x, c.cells[k].y})) fn(items_[c.cells[k].slot]);
        }
    };
    const int cx0 = r.x0 >> kChunkShift, cx1 = r.x1 >> kChunkShift;
    const int cy0 = r.y0 >> kChunkShift, cy1 = r.y1 >> kChunkShift;
    const double cells = double(cx1 - cx0 + 1) * double(cy1 - cy0 + 1);
    if (cells > double(chunks_.size())) {
        chunks_.each([&](std::uint32_t, const Chunk& c) { visit(c); });
        return;
    }
    for (int cx = cx0; cx <= cx1; ++cx)
        for (int cy = cy0; cy <= cy1; ++cy) {
            const std::uint32_t at = chunks_.find(chunk_key(cx << kChunkShift, cy << kChunkShift));
            if (at != decltype(chunks_)::kNone) visit(chunks_.at(at));
        }
}

template <class Fn>
void MapIndex::each_chunk_in(const HexRange& r, Fn&& fn) const {
    if (r.empty()) return;
    const int cx0 = r.x0 >> kChunkShift, cx1 = r.x1 >> kChunkShift;
    const int cy0 = r.y0 >> kChunkShift, cy1 = r.y1 >> kChunkShift;
    chunks_.each([&](std::uint32_t key, const Chunk& c) {
        const int cx = static_cast<std::int16_t>(key >> 16), cy = static_cast<std::int16_t>(key & 0xffff);
        if (cx < cx0 || cx > cx1 || cy < cy0 || cy > cy1 || c.cells.empty()) return;
        ChunkInfo info;
        info.cx = cx;
        info.cy = cy;
        for (int k = 0; k < 3; ++k) info.counters[k] = c.counters[k];
        info.markers = c.markers;
        fn(info);
    });
}

} // namespace hexmap
