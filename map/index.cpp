/*
 * Keeps the counters, reserve markers and objectives of a document findable by id, by hex and by
 * place in their list. build reads the whole document; after that apply takes one change at a
 * time, with the document already changed, and returns the hexes to draw again. Counters and
 * markers live in numbered slots that the id table and the chunks refer to, while two axes count
 * coordinates to give the bounds. List positions are not updated on every edit: each item has a
 * hint and the epoch it was right at, and list_index replays the logged shifts since then or walks
 * the list once.
 */
#include "map/index.h"

#include "map/entry_fields.h"
#include "os/parts.h"
#include "scenario/entries.h"

#include <algorithm>
#include <iterator>
#include <tuple>

namespace hexmap {

using Ids = IdTable<MapIndex::IdOf>;
using scn::ChangeKind;
using scn::List;

namespace {

constexpr std::size_t kMaxShifts = 1024; // then indexes are found again by one walk of the list

// apply_units and apply_reserves use shifts_[0] and shifts_[1] directly, so these two numbers must
// agree with them.
int ListNo(List l) { return l == List::Units ? 0 : 1; }

// The same drawing, labels aside (the changes of entries compare those).
bool SameLook(const Item& a, const Item& b) {
    return a.kind == b.kind && a.side == b.side && a.loc == b.loc && a.dir == b.dir && a.marks == b.marks &&
           a.x == b.x && a.y == b.y && a.value == b.value;
}

// Used as an index into a chunk's counters, so the values of Side must fit that array.
int SideNo(Side s) { return static_cast<int>(s); }

} // namespace

// ---- coordinates ------------------------------------------------------------

void MapIndex::Axis::add(int v) {
    // Counts start at coordinate -32768, so the offset maps the 16-bit range to 0..65535. The ends
    // can move only when a value appears for the first time.
    if (count[static_cast<std::size_t>(v + 32768)]++ == 0) {
        if (hi < lo) {
            lo = hi = v;
        } else {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    }
}

void MapIndex::Axis::remove(int v) {
    // While another item shares the coordinate, the ends stay as they are.
    if (--count[static_cast<std::size_t>(v + 32768)] != 0) return;
    // The one value left is gone: lo above hi marks an empty axis, which add and bounds test for.
    if (lo == hi) {
        lo = 1;
        hi = 0;
        return;
    }
    // The scan stops without a range check, because the other end still has a count. With items at
    // 3, 7 and 9, removing 3 moves lo up to 7.
    if (v == lo)
        while (count[static_cast<std::size_t>(lo + 32768)] == 0) ++lo;
    if (v == hi)
        while (count[static_cast<std::size_t>(hi + 32768)] == 0) --hi;
}

HexRange MapIndex::bounds() const {
    // Items enter and leave both axes together, so testing one for emptiness is enough.
    if (xs_.hi < xs_.lo) return {};
    return {xs_.lo, ys_.lo, xs_.hi, ys_.hi};
}

// ---- items ------------------------------------------------------------------

std::uint32_t MapIndex::chunk_key(int x, int y) {
    // The shift rounds down for negative coordinates too, so a chunk does not straddle zero
    // unevenly. The column part takes the upper 16 bits and the row part the lower: x = -1, y = 0
    // gives 0xffff0000.
    return (static_cast<std::uint32_t>(x >> kChunkShift) & 0xffffu) << 16 |
           (static_cast<std::uint32_t>(y >> kChunkShift) & 0xffffu);
}

void MapIndex::touch_hex(Dirty& dirty, Hex h) {
    // A move within one hex touches it twice; the search keeps it in the list once.
    if (std::find(dirty.hexes.begin(), dirty.hexes.end(), h) == dirty.hexes.end()) dirty.hexes.push_back(h);
}

std::uint32_t MapIndex::store(const Item& it, int hint, std::uint32_t epoch) {
    std::uint32_t slot;
    // Freed slots are used first. Growing items_ instead may move every item, so pointers from
    // find and at must not be kept across an insertion.
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
        items_[slot] = it;
    } else {
        slot = static_cast<std::uint32_t>(items_.size());
        items_.push_back(it);
    }
    Item& in = items_[slot];
    in.hint = hint;
    in.epoch = epoch;
    count(slot);
    return slot;
}

void MapIndex::count(std::uint32_t slot) {
    const Item& it = items_[slot];
    // The item must already be in its slot, since the table reads ids through the slots when it
    // probes.
    ids_.put(it.id, slot);
    ++(it.kind == ItemKind::Counter ? counters_ : markers_);
    xs_.add(it.x);
    ys_.add(it.y);
}

void MapIndex::count_in(Chunk& c, std::uint32_t slot) {
    const Item& it = items_[slot];
    // The cell repeats the coordinates so that at can scan a chunk without reading the items;
    // replace has to keep the copy in step.
    c.cells.push_back({slot, it.x, it.y});
    if (it.kind == ItemKind::Counter)
        ++c.counters[SideNo(it.side)];
    else
        ++c.markers;
}

void MapIndex::add(const Item& it, int hint, std::uint32_t epoch, Dirty* dirty) {
    const std::uint32_t slot = store(it, hint, epoch);
    count_in(chunks_.at(chunks_.get(chunk_key(it.x, it.y))), slot);
    touch(dirty, {it.x, it.y});
}

void MapIndex::Loaded::note(const Item& it) {
    where.push_back({it.x, it.y, it.kind == ItemKind::Counter, static_cast<std::uint8_t>(it.side)});
    // Widens the box of chunks the load covers, from which bucket sizes its grid.
    const int cx = it.x >> kChunkShift, cy = it.y >> kChunkShift;
    cx0 = std::min(cx0, cx);
    cx1 = std::max(cx1, cx);
    cy0 = std::min(cy0, cy);
    cy1 = std::max(cy1, cy);
}

void MapIndex::bucket(const Loaded& in) {
    const std::uint32_t n = static_cast<std::uint32_t>(in.where.size());
    if (n == 0) return;
    const std::size_t w = std::size_t(in.cx1 - in.cx0 + 1), h = std::size_t(in.cy1 - in.cy0 + 1);
    // The grid costs memory for empty chunks as well, so it must be small or no larger than the
    // item count. 500 items over 100 by 100 chunks exceed the limit of 4096 and go one by one;
    // 20000 items over the same area use the grid.
    if (w * h > std::max<std::size_t>(4096, n)) { // spread thin: chunk by chunk
        for (std::uint32_t s = in.first; s < in.first + n; ++s)
            count_in(chunks_.at(chunks_.get(chunk_key(items_[s].x, items_[s].y))), s);
        return;
    }
    // The chunks as a grid: counted first, each chunk then sized once and
    // filled through a cursor, with one table lookup a chunk.
    auto cell = [&](const Where& p) {
        // Row by row, counted from the lowest chunk, so negative chunk numbers also give an index
        // from 0.
        return std::size_t((p.y >> kChunkShift) - in.cy0) * w + std::size_t((p.x >> kChunkShift) - in.cx0);
    };
    std::vector<std::uint32_t> count(w * h, 0);
    for (const Where& p : in.where) ++count[cell(p)];
    std::vector<Cell*> cursor(w * h, nullptr);
    std::vector<Chunk*> chunk(w * h, nullptr);
    for (std::size_t g = 0; g < count.size(); ++g) {
        if (!count[g]) continue;
        const int cx = in.cx0 + int(g % w), cy = in.cy0 + int(g / w);
        // Shifting back gives the first hex of the chunk, which chunk_key turns into the same key.
        // All chunks are made before any pointer is taken, because adding one may move the others.
        chunks_.get(chunk_key(cx << kChunkShift, cy << kChunkShift));
    }
    // The table is complete: its chunks stay where they are from here on.
    for (std::size_t g = 0; g < count.size(); ++g) {
        if (!count[g]) continue;
        const int cx = in.cx0 + int(g % w), cy = in.cy0 + int(g / w);
        Chunk& c = chunks_.at(chunks_.find(chunk_key(cx << kChunkShift, cy << kChunkShift)));
        // Units are loaded before Reserves, so a chunk may already hold counters; the new cells go
        // after them.
        const std::size_t had = c.cells.size();
        c.cells.resize(had + count[g]);
        cursor[g] = c.cells.data() + had;
        chunk[g] = &c;
    }
    for (std::uint32_t k = 0; k < n; ++k) {
        const Where& p = in.where[k];
        const std::size_t g = cell(p);
        *cursor[g]++ = {in.first + k, p.x, p.y};
        // Entry k of where belongs to slot first + k, which holds because the load filled its
        // slots without gaps.
        Chunk& c = *chunk[g];
        if (p.counter)
            ++c.counters[p.side];
        else
            ++c.markers;
    }
}

void MapIndex::remove(std::uint32_t slot, Dirty* dirty) {
    Item& it = items_[slot];
    const std::uint32_t ci = chunks_.find(chunk_key(it.x, it.y));
    if (ci != decltype(chunks_)::kNone) {
        Chunk& c = chunks_.at(ci);
        // The last cell takes the place of the removed one, so cells have no lasting order; at
        // sorts its result for that reason.
        auto pos = std::find(c.cells.begin(), c.cells.end(), slot);
        if (pos != c.cells.end()) {
            *pos = c.cells.back();
            c.cells.pop_back();
        }
        if (it.kind == ItemKind::Counter)
            --c.counters[SideNo(it.side)];
        else
            --c.markers;
    }
    if (it.kind == ItemKind::Counter)
        --counters_;
    else
        --markers_;
    xs_.remove(it.x);
    ys_.remove(it.y);
    touch(dirty, {it.x, it.y});
    // The table finds the cell by reading the id in the slot, so this must come before the item is
    // blanked. The blank item is also what resync skips by its id of 0.
    ids_.erase(it.id);
    it = Item{};
    free_.push_back(slot);
}

void MapIndex::replace(std::uint32_t slot, const Item& now, Dirty* dirty) {
    Item& was = items_[slot];
    // Also spares the drawing when a header's side is worked out again and comes out the same. A
    // change of label alone ends here, so the callers compare labels themselves.
    if (SameLook(was, now)) return;
    touch(dirty, {was.x, was.y});
    touch(dirty, {now.x, now.y});
    // In place: the id, and with it the slot, stays.
    const std::uint32_t from = chunk_key(was.x, was.y), to = chunk_key(now.x, now.y);
    // The item must already be filed in its chunk: the lookup result is used without a test.
    Chunk& old_chunk = chunks_.at(chunks_.find(from));
    if (was.kind == ItemKind::Counter)
        --old_chunk.counters[SideNo(was.side)];
    else
        --old_chunk.markers;
    // Within one chunk the cell stays and is rewritten below; across chunks it is taken out here
    // and added to the new one.
    if (from != to) {
        auto pos = std::find(old_chunk.cells.begin(), old_chunk.cells.end(), slot);
        if (pos != old_chunk.cells.end()) {
            *pos = old_chunk.cells.back();
            old_chunk.cells.pop_back();
        }
    }
    if (was.x != now.x) {
        xs_.remove(was.x);
        xs_.add(now.x);
    }
    if (was.y != now.y) {
        ys_.remove(was.y);
        ys_.add(now.y);
    }
    // An item made from entry text does not know its place in the list, so the old hint and epoch
    // are carried over.
    const std::int32_t hint = was.hint;
    const std::uint32_t epoch = was.epoch;
    was = now;
    was.hint = hint;
    was.epoch = epoch;
    // get may add a chunk and so move the others; old_chunk must not be used from here on.
    Chunk& c = chunks_.at(chunks_.get(to));
    if (from != to) {
        c.cells.push_back({slot, now.x, now.y});
    } else {
        for (Cell& cell : c.cells)
            if (cell.slot == slot) cell = {slot, now.x, now.y};
    }
    if (now.kind == ItemKind::Counter)
        ++c.counters[SideNo(now.side)];
    else
        ++c.markers;
}

const Item* MapIndex::find(ItemRef r) const {
    // An objective's id is its position in objectives_, so it does not go through the id table.
    if (r.kind == ItemKind::Objective)
        return r.id < objectives_.size() ? &objectives_[static_cast<std::size_t>(r.id)] : nullptr;
    const std::uint32_t s = ids_.find(r.id);
    // Both lists share one id table, so an id of the other kind is found as well and has to be
    // turned away.
    if (s == Ids::kNone || items_[s].kind != r.kind) return nullptr;
    return &items_[s];
}

std::vector<const Item*> MapIndex::at(Hex h) const {
    std::vector<const Item*> out;
    const std::uint32_t ci = chunks_.find(chunk_key(h.x, h.y));
    if (ci != decltype(chunks_)::kNone)
        for (const Cell& cell : chunks_.at(ci).cells)
            if (cell.x == h.x && cell.y == h.y) out.push_back(&items_[cell.slot]);
    for (const Item& o : objectives_)
        if (o.x == h.x && o.y == h.y) out.push_back(&o);
    // Higher kinds come first. Within a kind, counters 4 and 9 come as 9, 4, but objectives 0 and
    // 2 as 0, 2, so the result does not depend on the order of the cells.
    std::sort(out.begin(), out.end(), [](const Item* a, const Item* b) {
        if (a->kind != b->kind) return a->kind > b->kind;
        return a->kind == ItemKind::Objective ? a->id < b->id : a->id > b->id;
    });
    return out;
}

// ---- building ---------------------------------------------------------------

namespace {

// The side of a member entry's identifier.
Side MemberSide(std::string_view m) { return SideOfId(MemberName(m)); }

} // namespace

Side MapIndex::group_side(const pf::ListStore& s, int header) const {
    // A header at the end of the list, or one followed by another header, has no members and gets
    // Side::Other.
    if (header + 1 >= s.size()) return Side::Other;
    const std::string_view m = s.at(header + 1);
    return IsMemberEntry(m) ? MemberSide(m) : Side::Other;
}

// Reads a counter from each Units entry into the items after those stored
// so far, entry i into the i-th; reading the entries is most of a build, so
// a long list is read on a few threads, each its own run of blocks.
void MapIndex::read_counters(const pf::ListStore& s, std::uint32_t epoch) {
    const std::size_t first = items_.size();
    // Sized before the threads start: each then writes its own items and nothing moves under them.
    items_.resize(first + std::size_t(s.size()));
    auto read = [&](int part, int parts) {
        s.each_part(part, parts, [&](int i, std::string_view text, std::uint64_t id) {
            Item& it = items_[first + std::size_t(i)];
            it = CounterOf(text, id);
            it.hint = i;
            it.epoch = epoch;
        });
    };
    constexpr int kPerThread = 1 << 16;
    // One part per 65536 entries, at least one and at most the threads allowed: 200000 entries
    // make 3 parts, 50000 make 1.
    const int parts = std::clamp<int>(s.size() / kPerThread, 1, pf::part_threads());
    pf::run_parts(parts, [&](int p) { read(p, parts); });
}

// Stores the items of a list after those stored so far (a build stores
// both lists into an empty index), one slot after another.
void MapIndex::load_list(const scn::Document& d, List l) {
    const pf::ListStore& s = scn::Entries(d, l);
    Shifts& sh = shifts_[ListNo(l)];
    // Drops the logged shifts, which the fresh hints already include. Epochs run on rather than
    // starting again at 0.
    sh.base = sh.now();
    sh.ops.clear();
    const std::uint32_t now = sh.now();
    Loaded loaded;
    loaded.first = static_cast<std::uint32_t>(items_.size());
    loaded.where.reserve(std::size_t(s.size()));
    if (l == List::Units) {
        read_counters(s, now);
        // The id table, the axes and loaded are shared, so this pass runs on one thread after the
        // reading is done.
        for (std::uint32_t slot = loaded.first; slot < items_.size(); ++slot) {
            count(slot);
            loaded.note(items_[slot]);
        }
    } else {
        // A header's side is its first member's: seen right after it.
        bool first = false;
        s.each([&](int i, std::string_view text, std::uint64_t id) {
            if (!IsMemberEntry(text)) {
                const Item it = MarkerOf(text, id, Side::Other);
                store(it, i, now);
                loaded.note(it);
                first = true;
                return;
            }
            if (first) {
                // back() is the header just stored only because build empties free_, which makes
                // store append. The noted copy of the side is kept the same.
                items_.back().side = MemberSide(text);
                loaded.where.back().side = static_cast<std::uint8_t>(items_.back().side);
            }
            first = false;
        });
    }
    bucket(loaded);
}

void MapIndex::load_objectives(const SCNFILE& s, std::vector<Item>& out) const {
    out.clear();
    // The count comes from the record and may be negative or too large; it is held to the size of
    // the array.
    const int n = std::clamp<int>(s.num_obj, 0, kMaxObj);
    for (int i = 0; i < n; ++i) {
        Item o;
        o.id = static_cast<std::uint64_t>(i);
        o.kind = ItemKind::Objective;
        o.side = s.obj[i].side == 0 ? Side::Union : Side::Reb;
        o.x = s.obj[i].x;
        o.y = s.obj[i].y;
        o.value = s.obj[i].value;
        out.push_back(o);
    }
}

void MapIndex::set_objectives(const SCNFILE& s, Dirty* dirty) {
    std::vector<Item> now;
    load_objectives(s, now);
    // A hex is drawn again when the objectives it shows differ; the order of
    // the added does not show (the Objectives dialog stores them sorted).
    auto shown = [](const std::vector<Item>& v) {
        std::vector<std::tuple<int, int, int, int>> out;
        for (const Item& o : v) out.emplace_back(o.x, o.y, o.value, int(o.side));
        std::sort(out.begin(), out.end());
        return out;
    };
    const auto before = shown(objectives_), after = shown(now);
    std::vector<std::tuple<int, int, int, int>> changed;
    // Sorted lists differ only by what was added, dropped or altered. A value going from 10 to 20
    // at one hex yields two tuples but one touched hex; a mere change of order yields none.
    std::set_symmetric_difference(before.begin(), before.end(), after.begin(), after.end(),
                                  std::back_inserter(changed));
    for (const auto& [x, y, value, side] : changed) touch(dirty, {x, y});
    // The old objectives must leave the axes before the list is replaced, or their counts would
    // hold the bounds open.
    for (const Item& o : objectives_) {
        xs_.remove(o.x);
        ys_.remove(o.y);
    }
    objectives_ = std::move(now);
    for (const Item& o : objectives_) {
        xs_.add(o.x);
        ys_.add(o.y);
    }
}

void MapIndex::build(const scn::Document& d) {
    items_.clear();
    free_.clear();
    ids_.clear();
    chunks_.clear();
    objectives_.clear();
    xs_ = Axis{};
    ys_ = Axis{};
    counters_ = markers_ = 0;
    // Member entries are counted too although they get no item, so this is an upper limit that
    // spares growing during the load.
    const std::size_t n = static_cast<std::size_t>(d.units.size()) + static_cast<std::size_t>(d.reserves.size());
    items_.reserve(n);
    ids_.reserve(n);
    load_list(d, List::Units);
    load_list(d, List::Reserves);
    set_objectives(d.scn_file, nullptr);
}

// ---- changes ----------------------------------------------------------------

void MapIndex::log_shift(List l, int index, int delta) {
    Shifts& sh = shifts_[ListNo(l)];
    // A full log is dropped and its end becomes the new base. Items with an older epoch can no
    // longer be replayed, and list_index walks the list for them.
    if (sh.ops.size() >= kMaxShifts) {
        sh.base = sh.now();
        sh.ops.clear();
    }
    sh.ops.push_back({index, delta});
}

void MapIndex::apply_units(const scn::Document& d, const scn::DocChange& c, Dirty& dirty) {
    switch (c.kind) {
    case ChangeKind::Inserted:
        // Logged before the item is added, so that its epoch includes its own insertion. Otherwise
        // an item put in at 4 would later be replayed to 5.
        log_shift(List::Units, c.index, +1);
        add(CounterOf(c.text, c.id), c.index, shifts_[0].now(), &dirty);
        break;
    case ChangeKind::Removed:
        log_shift(List::Units, c.index, -1);
        if (std::uint32_t s = ids_.find(c.id); s != Ids::kNone) remove(s, &dirty);
        break;
    case ChangeKind::Replaced:
        if (std::uint32_t s = ids_.find(c.id); s != Ids::kNone) {
            replace(s, CounterOf(c.text, c.id), &dirty);
            // replace reports nothing when only the label differs, so the hex is touched here; the
            // item is already at its new place.
            if (CounterLabel(c.old_text) != CounterLabel(c.text)) touch(&dirty, {items_[s].x, items_[s].y});
        }
        break;
    case ChangeKind::Reset: // New and Open: the whole index again
        build(d);
        dirty.all = true;
        break;
    default: break;
    }
}

// The group whose members end above `index` may have a new first member.
void MapIndex::refresh_group_above(const scn::Document& d, int index, Dirty* dirty) {
    const pf::ListStore& s = d.reserves;
    // After a removal at the end, index equals the size, so the search starts at the entry above
    // the change and goes up past members to their header.
    int h = std::min(index, s.size()) - 1;
    while (h >= 0 && IsMemberEntry(s.at(h))) --h;
    if (h < 0) return;
    const std::uint32_t slot = ids_.find(s.tag(h));
    if (slot == Ids::kNone) return;
    // Works on a copy, so that replace can compare it with the stored item and do nothing when the
    // side is unchanged.
    Item now = items_[slot];
    now.side = group_side(s, h);
    replace(slot, now, dirty);
}

void MapIndex::apply_reserves(const scn::Document& d, const scn::DocChange& c, Dirty& dirty) {
    const pf::ListStore& s = d.reserves;
    switch (c.kind) {
    case ChangeKind::Inserted:
        log_shift(List::Reserves, c.index, +1);
        if (!IsMemberEntry(c.text))
            add(MarkerOf(c.text, c.id, group_side(s, c.index)), c.index, shifts_[1].now(), &dirty);
        // A new member right below a header may change that header's side, and a new header may
        // take over the members of the group above.
        refresh_group_above(d, c.index, &dirty);
        break;
    case ChangeKind::Removed:
        log_shift(List::Reserves, c.index, -1);
        if (std::uint32_t slot = ids_.find(c.id); slot != Ids::kNone) remove(slot, &dirty);
        // Removing a header hands its members to the group above, which may have had none until
        // now.
        refresh_group_above(d, c.index, &dirty);
        break;
    case ChangeKind::Replaced: {
        // Members have no slot, so a slot means the entry was a header before. Header to header is
        // replaced, header to member removed, member to header added; member to member only
        // refreshes the header above.
        const std::uint32_t slot = ids_.find(c.id);
        const bool header = !IsMemberEntry(c.text);
        if (slot != Ids::kNone && header) {
            replace(slot, MarkerOf(c.text, c.id, group_side(s, c.index)), &dirty);
            if (MarkerLabel(c.old_text) != MarkerLabel(c.text)) touch(&dirty, {items_[slot].x, items_[slot].y});
        } else if (slot != Ids::kNone) {
            remove(slot, &dirty);
        } else if (header) {
            // The list keeps its length, so no shift is logged and the index is right at the
            // present epoch.
            add(MarkerOf(c.text, c.id, group_side(s, c.index)), c.index, shifts_[1].now(), &dirty);
        }
        refresh_group_above(d, c.index, &dirty);
        break;
    }
    case ChangeKind::Reset:
        build(d);
        dirty.all = true;
        break;
    default: break;
    }
}

MapIndex::Dirty MapIndex::apply(const scn::Document& d, const scn::DocChange& c) {
    Dirty dirty;
    // Taken before the change, as the bounds are compared with it at the end.
    const HexRange before = bounds();
    switch (c.kind) {
    case ChangeKind::Record:
        set_objectives(d.scn_file, &dirty);
        break;
    case ChangeKind::File:
    case ChangeKind::Selected:
    // These changes leave the index as it is, so an empty result goes back.
    case ChangeKind::Beside: return dirty;
    default:
        if (c.list == List::Units)
            apply_units(d, c, dirty);
        else
            apply_reserves(d, c, dirty);
        break;
    }
    dirty.bounds = !(bounds() == before);
    return dirty;
}

std::string MapIndex::label(const scn::Document& d, const Item& it) const {
    if (it.kind == ItemKind::Objective) return {};
    // The label is read from the list entry itself, so asking for one may cost a walk of the list.
    const int at = list_index(d, it);
    if (at < 0) return {};
    return it.kind == ItemKind::Counter ? CounterLabel(d.units.at(at)) : MarkerLabel(d.reserves.at(at));
}

// ---- list indexes -----------------------------------------------------------

void MapIndex::resync(const scn::Document& d, List l) const {
    ++walks_;
    const pf::ListStore& s = scn::Entries(d, l);
    Shifts& sh = shifts_[ListNo(l)];
    // Hints, epochs and the log are a cache, which is why a const method may rewrite them.
    sh.base = sh.now();
    sh.ops.clear();
    const ItemKind k = l == List::Units ? ItemKind::Counter : ItemKind::Reserve;
    // Cleared first, so that an item whose entry is not met in the walk ends without a position
    // instead of an outdated one.
    for (const Item& it : items_)
        if (it.id != 0 && it.kind == k) it.hint = -1;
    for (int i = 0; i < s.size(); ++i) {
        const std::uint32_t slot = ids_.find(s.tag(i));
        // Member entries have no item, and the shared id table could give one of the other kind.
        if (slot == Ids::kNone || items_[slot].kind != k) continue;
        items_[slot].hint = i;
        items_[slot].epoch = sh.now();
    }
}

int MapIndex::list_index(const scn::Document& d, const Item& it) const {
    if (it.kind == ItemKind::Objective) return -1;
    const List l = it.kind == ItemKind::Counter ? List::Units : List::Reserves;
    const pf::ListStore& s = scn::Entries(d, l);
    Shifts& sh = shifts_[ListNo(l)];
    // A position counts only if the list has this item's id there, so a wrong guess leads to a
    // walk and not to a wrong answer.
    auto valid = [&](int h) { return h >= 0 && h < s.size() && s.tag(h) == it.id; };
    if (it.epoch >= sh.base) {
        int h = it.hint;
        for (std::size_t k = it.epoch - sh.base; k < sh.ops.size() && h >= 0; ++k) {
            // An insertion moves entries at or after its index, a removal those after it. Hint 5
            // becomes 6 after an insertion at 3, and 5 again after a removal at 0.
            const auto [index, delta] = sh.ops[k];
            if (delta > 0 ? h >= index : h > index) h += delta;
        }
        if (valid(h)) {
            // Saved so that the next call replays only later shifts.
            it.hint = h;
            it.epoch = sh.now();
            return h;
        }
    }
    resync(d, l);
    // resync writes to the items in items_, so it must refer to one of them; a copy would still
    // show its old hint.
    return valid(it.hint) ? it.hint : -1;
}

} // namespace hexmap
