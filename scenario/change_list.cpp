// The change list: the saved state held compactly, and the rows of the diff
// against it, worked out again part by part as the document changes.
#include "scenario/change_list.h"

#include "scenario/entries.h"
#include "scenario/lines.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <span>

namespace scn {
namespace {

std::uint32_t id_hash(std::string_view id) {
    const std::size_t h = std::hash<std::string_view>{}(id);
    return static_cast<std::uint32_t>(h ^ (h >> 32));
}

// A kept entry that is not in the writer's form starts with this byte, and
// is kept as it stands (an LF in it, which no file holds, as a CR).
constexpr char kAsItStands = '\x01';

// The unit line Save writes for `entry`, without "1 " and its line end,
// when reading that line back gives the entry again; else the entry as it
// stands, marked.
void append_kept(std::string& out, std::string_view entry) {
    UNITREC u{};
    ParseUnitEntry(entry, u);
    const std::size_t at = out.size();
    AppendUnitLine(out, u);
    out.erase(at, 2);
    out.pop_back();
    UNITREC back{};
    ScanUnitLine(std::string_view(out).substr(at), back);
    std::string again;
    AppendUnitEntry(again, back);
    if (again != entry) {
        out.resize(at);
        out += kAsItStands;
        out += entry;
        std::replace(out.begin() + static_cast<std::ptrdiff_t>(at), out.end(), '\n', '\r');
    }
}

std::string entry_of_kept(std::string_view kept) {
    if (!kept.empty() && kept[0] == kAsItStands)
        return std::string(kept.substr(1));
    UNITREC u{};
    ScanUnitLine(kept, u);
    std::string out;
    AppendUnitEntry(out, u);
    return out;
}

std::string_view id_of_kept(std::string_view kept) {
    if (!kept.empty() && kept[0] == kAsItStands)
        return UnitName(kept.substr(1));
    return kept.substr(0, std::min(kept.find(' '), kept.size()));
}

// The order of the unit rows: identifiers as the list sorts them, then by
// their bytes.
int unit_order(std::string_view a, std::string_view b) {
    if (int c = pf::compare_nocase(a, b))
        return c;
    return a.compare(b);
}

} // namespace

// ---- the saved Units entries ----

void SavedUnits::take(const pf::ListStore& units) {
    clear();
    std::vector<std::uint64_t> keys;
    keys.reserve(static_cast<std::size_t>(units.size()));
    std::vector<std::string_view> texts;
    texts.reserve(keys.capacity());
    units.each([&](int i, std::string_view text, std::uint64_t) {
        keys.push_back(std::uint64_t{id_hash(UnitName(text))} << 32 | static_cast<std::uint32_t>(i));
        texts.push_back(text);
    });
    std::sort(keys.begin(), keys.end());
    std::size_t chars = 0;
    units.each([&](int, std::string_view text, std::uint64_t) { chars += text.size(); });
    chars_.reserve(chars); // the lines are shorter than the entries
    starts_.reserve(keys.size() / kStep + 1);
    for (std::uint64_t k : keys) {
        if (count_++ % kStep == 0)
            starts_.push_back(static_cast<std::uint32_t>(chars_.size()));
        append_kept(chars_, texts[k & 0xFFFFFFFFu]);
        chars_ += '\n';
    }
    chars_.shrink_to_fit();
}

void SavedUnits::clear() {
    chars_ = std::string();
    starts_ = std::vector<std::uint32_t>();
    count_ = 0;
}

std::string_view SavedUnits::kept(int i) const {
    const std::string_view all(chars_);
    std::size_t at = starts_[static_cast<std::size_t>(i / kStep)];
    for (int k = i % kStep; k > 0; --k)
        at = all.find('\n', at) + 1;
    return all.substr(at, all.find('\n', at) - at);
}

void SavedUnits::named(std::string_view id, std::vector<std::string>& out) const {
    const std::uint32_t h = id_hash(id);
    int lo = 0, hi = count_;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (id_hash(id_of_kept(kept(mid))) < h)
            lo = mid + 1;
        else
            hi = mid;
    }
    for (int i = lo; i < count_; ++i) {
        const std::string_view k = kept(i);
        const std::string_view kid = id_of_kept(k);
        if (id_hash(kid) != h)
            break;
        if (kid == id)
            out.push_back(entry_of_kept(k));
    }
}

void UnitsNamed(const pf::ListStore& units, std::string_view id, std::vector<int>& out) {
    // Entries begin with their identifier and a blank; those of one
    // identifier stand together in the list's order.
    std::string key(id);
    key += ' ';
    auto head = [&](int i) { return units.at(i).substr(0, key.size()); };
    int lo = 0, hi = units.size();
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (pf::compare_nocase(head(mid), key) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    for (int i = lo; i < units.size() && pf::compare_nocase(head(i), key) == 0; ++i)
        if (UnitName(units.at(i)) == id)
            out.push_back(i);
}

// ---- the rows ----

int ChangeList::start(Part p) const {
    int at = 0;
    for (int q = 0; q < p; ++q)
        at += count_[q];
    return at;
}

// The rows of part `p` from `at` on, `old_count` of them, become the lines
// of `records`.
void ChangeList::put_rows(Part p, int at, int old_count, const std::vector<Change>& records) {
    const std::span<const Change> all(records);
    int row = at;
    const int old_end = at + old_count;
    for (std::size_t i = 0; i < records.size();) {
        const std::size_t n = EntryRecords(all, i);
        const std::string text = DescribeChanges(all.subspan(i, n));
        const std::string& entry = records[i].entry;
        const auto occurrence = static_cast<std::uint64_t>(records[i].occurrence);
        if (row < old_end) {
            rows_.replace(row, text);
            entries_.erase(row);
            entries_.insert(row, entry, occurrence);
        } else {
            rows_.insert(row, text);
            entries_.insert(row, entry, occurrence);
        }
        ++row;
        i += n;
    }
    const int put = row - at;
    const int common = std::min(put, old_count);
    count_[p] += put - old_count;
    for (int k = old_count - put; k > 0; --k) {
        rows_.erase(row);
        entries_.erase(row);
    }
    if (!listener_)
        return;
    if (common)
        listener_->retold(at, common);
    if (put > old_count)
        listener_->inserted(at + old_count, put - old_count);
    else if (put < old_count)
        listener_->removed(row, old_count - put);
}

// The rows of identifier `id` among the unit rows: from `at`, `count` of them.
void ChangeList::unit_rows(std::string_view id, int& at, int& count) const {
    int lo = start(kUnits), hi = lo + count_[kUnits];
    const int end = hi;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (unit_order(entries_.at(mid), id) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    at = lo;
    int e = lo;
    while (e < end && entries_.at(e) == id)
        ++e;
    count = e - lo;
}

void ChangeList::redo_unit(const Document& current, std::string_view id) {
    std::vector<std::string> saved;
    saved_units_.named(id, saved);
    std::vector<int> now;
    UnitsNamed(current.units, id, now);
    std::vector<UnitAt> a, b;
    for (const std::string& s : saved)
        a.push_back({s, 0});
    for (int i : now)
        b.push_back({current.units.at(i), 0});
    records_.clear();
    DiffUnitGroup(id, a, b, records_);
    int at = 0, count = 0;
    unit_rows(id, at, count);
    put_rows(kUnits, at, count, records_);
}

void ChangeList::redo_part(const Document& current, Part p) {
    records_.clear();
    if (p == kHeader)
        DiffHeader(saved_, current, records_);
    else if (p == kReserves)
        return redo_reserves(current);
    else if (p == kObjectives)
        DiffObjectives(saved_, current, records_);
    put_rows(p, start(p), count_[p], records_);
}

// The reserve rows worked out whole, with the rows of each slot.
void ChangeList::redo_reserves(const Document& current) {
    records_.clear();
    DiffReserves(saved_, current, records_, pairing_);
    const std::span<const Change> all(records_);
    slot_rows_.assign(pairing_.slot_begin.size(), 0);
    slots_apart_ = true;
    std::size_t slot = 0;
    for (std::size_t i = 0; i < all.size();) {
        while (slot + 1 < pairing_.slot_begin.size() && pairing_.slot_begin[slot + 1] <= i)
            ++slot;
        const std::size_t n = EntryRecords(all, i);
        if (slot + 1 < pairing_.slot_begin.size() && i + n > pairing_.slot_begin[slot + 1])
            slots_apart_ = false;
        ++slot_rows_[slot];
        i += n;
    }
    put_rows(kReserves, start(kReserves), count_[kReserves], records_);
}

// The rows of the one group a change of the Reserves list is in, when the
// pairing of the groups stays and no row holds records of two slots; false
// when the rows are to be worked out whole.
bool ChangeList::redo_group(const Document& current, const DocChange& c) {
    int g = 0;
    if (!slots_apart_ || !ReserveGroupEdited(saved_, current, pairing_, c, g))
        return false;
    const auto slot = static_cast<std::size_t>(g);
    // The slot's first rows are of groups only the saved state has, one record each.
    const int lead = static_cast<int>(pairing_.slot_own[slot] - pairing_.slot_begin[slot]);
    // The records of the nearest slots with rows of their own on each side,
    // those of the group between them, and each's row count.
    std::size_t before = slot, after = slot + 1;
    while (before > 0 && slot_rows_[before - 1] == 0)
        --before;
    while (after < slot_rows_.size() && slot_rows_[after] == 0)
        ++after;
    std::vector<Change> window;
    if (lead == 0 && before > 0)
        DiffReserveGroup(saved_, current, pairing_, static_cast<int>(before) - 1, window);
    const std::size_t from = window.size();
    DiffReserveGroup(saved_, current, pairing_, g, window);
    const std::size_t to = window.size();
    if (after < slot_rows_.size() && pairing_.slot_own[after] == pairing_.slot_begin[after])
        DiffReserveGroup(saved_, current, pairing_, static_cast<int>(after), window);
    const std::span<const Change> all(window);
    int rows = 0;
    for (std::size_t i = 0; i < all.size();) {
        const std::size_t n = EntryRecords(all, i);
        if ((i < from && i + n > from) || (i < to && i + n > to))
            return false; // a row across slots: the whole diff knows its place
        rows += i >= from && i < to;
        i += n;
    }
    int at = start(kReserves) + lead;
    for (std::size_t k = 0; k < slot; ++k)
        at += slot_rows_[k];
    records_.assign(window.begin() + static_cast<std::ptrdiff_t>(from), window.begin() + static_cast<std::ptrdiff_t>(to));
    put_rows(kReserves, at, slot_rows_[slot] - lead, records_);
    slot_rows_[slot] = lead + rows;
    return true;
}

void ChangeList::reset(const Document& saved, const Document& current) {
    Listener* l = std::exchange(listener_, nullptr);
    clear();
    saved_.scn_file = saved.scn_file;
    // Tags in one run, so that the copy keeps none of its own.
    std::vector<std::string_view> texts;
    std::vector<std::uint64_t> tags;
    saved.reserves.each([&](int i, std::string_view t, std::uint64_t) {
        texts.push_back(t);
        tags.push_back(static_cast<std::uint64_t>(i) + 1);
        if (texts.size() == pf::ListStore::kBlock) {
            saved_.reserves.append_block(texts.data(), tags.data(), static_cast<int>(texts.size()));
            texts.clear();
            tags.clear();
        }
    });
    saved_.reserves.append_block(texts.data(), tags.data(), static_cast<int>(texts.size()));
    saved_units_.take(saved.units);
    if (&saved != &current) {
        redo_part(current, kHeader);
        records_.clear();
        DiffUnits(saved, current, records_);
        put_rows(kUnits, start(kUnits), 0, records_);
        redo_part(current, kReserves);
        redo_part(current, kObjectives);
    }
    records_ = std::vector<Change>();
    listener_ = l;
    if (listener_)
        listener_->reset();
}

void ChangeList::changed(const Document& current, const DocChange& c) {
    switch (c.kind) {
    case ChangeKind::Inserted:
    case ChangeKind::Removed:
    case ChangeKind::Replaced:
        if (c.list == List::Reserves) {
            if (!redo_group(current, c))
                redo_reserves(current);
            return;
        }
        if (c.kind != ChangeKind::Removed)
            redo_unit(current, UnitName(c.text));
        if (c.kind != ChangeKind::Inserted && UnitName(c.old_text) != UnitName(c.text))
            redo_unit(current, UnitName(c.old_text));
        return;
    case ChangeKind::Reset:
        if (c.list == List::Reserves)
            redo_part(current, kReserves);
        return;
    case ChangeKind::Record:
        redo_part(current, kHeader);
        redo_part(current, kObjectives);
        return;
    case ChangeKind::File:
    case ChangeKind::Selected:
    case ChangeKind::Beside: return;
    }
}

void ChangeList::clear() {
    saved_ = Document{};
    saved_units_.clear();
    rows_.clear();
    entries_.clear();
    pairing_ = ReservePairing{};
    slot_rows_.clear();
    slots_apart_ = false;
    for (int& n : count_)
        n = 0;
    if (listener_)
        listener_->reset();
}

ChangeList::Target ChangeList::target(int row) const {
    Target t;
    if (row < 0 || row >= rows_.size())
        return t;
    static constexpr DiffSection kSections[] = {DiffSection::Header, DiffSection::Units,
                                                DiffSection::Reserves, DiffSection::Objectives};
    int p = 0;
    for (int end = count_[0]; row >= end && p + 1 < kParts; end += count_[++p]) {
    }
    t.section = kSections[p];
    t.entry = entries_.at(row);
    t.occurrence = static_cast<int>(entries_.tag(row));
    return t;
}

std::size_t ChangeList::saved_bytes() const {
    std::size_t n = saved_units_.bytes() + sizeof(SCNFILE);
    saved_.reserves.each([&](int, std::string_view t, std::uint64_t) { n += t.size() + sizeof(std::uint32_t); });
    return n;
}

} // namespace scn
