// The differences of two scenarios: the header field by field, units
// matched by identifier, reserve groups by their members, objectives by hex,
// and the later lines as a text diff.
#include "scenario/diff.h"

#include "os/parts.h"
#include "scenario/entries.h"
#include "scenario/lines.h"
#include "scenario/line_diff.h"
#include "scenario/reserve_groups.h"

#include <algorithm>
#include <functional>
#include <tuple>

namespace scn {

// Compares two scenarios section by section and appends one Change for each difference, then can
// put these into words. Units are paired by identifier and reserve groups by MatchGroups, while
// objectives are merged by hex and the remaining lines go through a line match that also yields
// unified hunks. DiffVersions runs the sections in a fixed order into one list. For reserves a
// ReservePairing can be kept between calls, so that after a single edit ReserveGroupEdited decides
// whether the pairing still holds and DiffReserveGroup redoes one group; otherwise the whole
// section has to be worked out again.
const char* SectionName(DiffSection s) {
    switch (s) {
    case DiffSection::Header: return "header";
    case DiffSection::Units: return "units";
    case DiffSection::Reserves: return "reserves";
    case DiffSection::Objectives: return "objectives";
    case DiffSection::Later: return "later";
    }
    return "";
}

const char* KindName(DiffKind k) {
    switch (k) {
    case DiffKind::Added: return "added";
    case DiffKind::Removed: return "removed";
    case DiffKind::Moved: return "moved";
    case DiffKind::Changed: return "changed";
    }
    return "";
}

std::string_view UnitIdentifier(std::string_view entry) {
    return IsMemberEntry(entry) ? MemberName(entry) : UnitName(entry);
}

// The two sources are read separately: ReadScenario consumes `in`, and the copied lines come from
// `again`, which is touched only once the first read succeeded. After false, `v` may be partly
// filled and must not be compared.
bool ReadVersion(LineSource& in, LineSource& again, Version& v) {
    ScnDefaults(v.doc.scn_file);
    if (ReadScenario(in, v.doc) != ReadResult::Ok)
        return false;
    return ReadCopiedLines(again, v.copied);
}

namespace {

std::string num(long v) {
    std::string s;
    AppendInt(s, v);
    return s;
}

Change record(DiffSection s, DiffKind k, std::string entry, std::string field, std::string old_v,
              std::string new_v, int la, int lb) {
    return Change{s, k, std::move(entry), std::move(field), std::move(old_v), std::move(new_v), la, lb, 0};
}

// ---- header ----

std::string header_name(const HeaderField& f) {
    if (f.line == 9) {
        const std::size_t i = static_cast<std::size_t>(&f - HeaderFields().data()) -
                              (HeaderFields().size() - 6);
        return std::string(f.key) + "[" + std::to_string(i) + "]";
    }
    return f.key;
}

// ---- units ----

std::uint32_t id_hash(std::string_view id) {
    const std::size_t h = std::hash<std::string_view>{}(id);
    // Folding to 32 bits leaves the other half of the key free for the index. Different
    // identifiers can share a hash, so whoever finds equal hashes still has to compare the
    // identifiers.
    return static_cast<std::uint32_t>(h ^ (h >> 32));
}

// Hash << 32 | index of every entry, sorted by hash; within one hash in list
// order (a stable radix sort on the hash's two halves).
std::vector<std::uint64_t> sorted_keys(const pf::ListStore& units) {
    std::vector<std::uint64_t> keys;
    keys.reserve(static_cast<std::size_t>(units.size()));
    units.each([&](int i, std::string_view text, std::uint64_t) {
        keys.push_back(std::uint64_t{id_hash(UnitName(text))} << 32 | static_cast<std::uint32_t>(i));
    });
    std::vector<std::uint64_t> tmp(keys.size());
    // The low 16 bits of the hash are sorted first, then the high 16. The second pass keeps the
    // order of the first among equal digits, and the keys start in index order, so equal hashes
    // stay in list order.
    for (int shift : {32, 48}) {
        // One slot more than there are digits, because each digit is counted one place up: after
        // the sums, count[d] is the first free place for digit d. For digits 5, 3, 5 that gives
        // count[3] = 0 and count[5] = 1, so the 3 goes to place 0 and the 5s to places 1 and 2.
        std::vector<std::size_t> count(65537, 0);
        for (std::uint64_t k : keys)
            ++count[((k >> shift) & 0xFFFF) + 1];
        for (std::size_t i = 1; i < count.size(); ++i)
            count[i] += count[i - 1];
        for (std::uint64_t k : keys)
            tmp[count[(k >> shift) & 0xFFFF]++] = k;
        keys.swap(tmp);
    }
    return keys;
}

std::uint32_t hash_of(std::uint64_t key) { return static_cast<std::uint32_t>(key >> 32); }
int index_of(std::uint64_t key) { return static_cast<int>(key & 0xFFFFFFFFu); }

std::string place(long x, long y) { return num(x) + "," + num(y); }

void unit_pair(std::string_view id, const UnitAt& a, const UnitAt& b, int occurrence,
               std::vector<Change>& out) {
    // Entries with equal text are settled without being parsed. Past this point at least one
    // record is made, if not for a field then for the entry as a whole.
    if (a.text == b.text)
        return;
    UNITREC ua{}, ub{};
    ParseUnitEntry(a.text, ua);
    ParseUnitEntry(b.text, ub);
    const std::size_t first = out.size();
    if (ua.x != ub.x || ua.y != ub.y)
        out.push_back(record(DiffSection::Units, DiffKind::Moved, std::string(id), "x,y",
                             place(ua.x, ua.y), place(ub.x, ub.y), a.line, b.line));
    for (const UnitField& f : UnitFields()) {
        // The position has been told already as one Moved record for both coordinates; without
        // this skip a move would appear again as field changes.
        if (f.f16 == &UNITREC::x || f.f16 == &UNITREC::y)
            continue;
        const long va = f.f16 ? ua.*f.f16 : ua.*f.f32, vb = f.f16 ? ub.*f.f16 : ub.*f.f32;
        if (va != vb)
            out.push_back(record(DiffSection::Units, DiffKind::Changed, std::string(id), f.key,
                                 num(va), num(vb), a.line, b.line));
    }
    // Texts that read back to the same fields but differ (an entry in no
    // producer's form).
    if (out.size() == first)
        out.push_back(record(DiffSection::Units, DiffKind::Changed, std::string(id), "entry",
                             std::string(a.text), std::string(b.text), a.line, b.line));
    // Only the records made by this call are numbered, and all of them alike, so that EntryRecords
    // can recognise them as belonging to one unit.
    for (std::size_t i = first; i < out.size(); ++i)
        out[i].occurrence = occurrence;
}

int line_of(const Document& d, const pf::ListStore& s, int index) {
    // Line numbers exist only for a document whose notes were read from a file. 0 stands for no
    // line, here as in the records.
    return d.notes.read ? d.notes.line_of(s.tag(index)) : 0;
}

// A unit of one side, tagged with its identifier, for splitting a run of
// units by identifier.
struct SidedUnit {
    std::string_view id;
    UnitAt at;
    bool b_side;
};

// Diffs each identifier's units of both sides in turn; `units` is sorted by
// identifier (stably, so each side keeps its list order).
void diff_by_identifier(std::vector<SidedUnit>& units, std::vector<Change>& out) {
    std::stable_sort(units.begin(), units.end(),
                     [](const SidedUnit& x, const SidedUnit& y) { return x.id < y.id; });
    std::vector<UnitAt> ua, ub;
    // Each turn takes the whole run of one identifier and hands both sides to DiffUnitGroup.
    // Either side may be empty, which makes the other side's units added or removed.
    for (std::size_t i = 0; i < units.size();) {
        std::size_t end = i;
        ua.clear();
        ub.clear();
        for (; end < units.size() && units[end].id == units[i].id; ++end)
            (units[end].b_side ? ub : ua).push_back(units[end].at);
        DiffUnitGroup(units[i].id, ua, ub, out);
        i = end;
    }
}

// The units of one hash on each side, split by identifier when two share it.
void diff_hash_run(const Document& a, std::span<const std::uint64_t> ka, const Document& b,
                   std::span<const std::uint64_t> kb, std::vector<Change>& out) {
    std::vector<SidedUnit> units;
    for (std::uint64_t k : ka) {
        std::string_view t = a.units.at(index_of(k));
        units.push_back({UnitName(t), {t, line_of(a, a.units, index_of(k))}, false});
    }
    for (std::uint64_t k : kb) {
        std::string_view t = b.units.at(index_of(k));
        units.push_back({UnitName(t), {t, line_of(b, b.units, index_of(k))}, true});
    }
    diff_by_identifier(units, out);
}

// Units records in the order of their identifiers as the list sorts them.
void sort_unit_records(std::vector<Change>& out, std::size_t from) {
    std::stable_sort(out.begin() + static_cast<std::ptrdiff_t>(from), out.end(),
                     [](const Change& x, const Change& y) {
                         // Identifiers alike but for case are ordered by their exact text, so
                         // their records do not mix. The sort is stable and compares nothing
                         // beyond the occurrence, so the records of one unit keep the order they
                         // were made in, the move before the fields.
                         if (int c = pf::compare_nocase(x.entry, y.entry))
                             return c < 0;
                         if (x.entry != y.entry)
                             return x.entry < y.entry;
                         return x.occurrence < y.occurrence;
                     });
}

} // namespace

void DiffHeader(const Document& a, const Document& b, std::vector<Change>& out) {
    const SCNFILE &sa = a.scn_file, &sb = b.scn_file;
    const int la = a.notes.read ? 2 : 0, lb = b.notes.read ? 2 : 0;
    if (sa.title != sb.title)
        out.push_back(record(DiffSection::Header, DiffKind::Changed, "", "title", sa.title, sb.title, la, lb));
    for (const HeaderField& f : HeaderFields()) {
        // ref() wants an SCNFILE that is not const. The values are copied out here and nothing is
        // written through it, so both documents stay as they are.
        const std::int16_t va = f.ref(const_cast<SCNFILE&>(sa)), vb = f.ref(const_cast<SCNFILE&>(sb));
        if (va != vb)
            out.push_back(record(DiffSection::Header, DiffKind::Changed, "", header_name(f), num(va),
                                 num(vb), a.notes.read ? f.line : 0, b.notes.read ? f.line : 0));
    }
}

// Units that share an identifier are paired by their order in the list, the k-th of `a` with the
// k-th of `b`. With three in `a` and two in `b`, #1 and #2 are compared and #3 is removed. The
// number is 0 when neither side has more than one.
void DiffUnitGroup(std::string_view id, std::span<const UnitAt> a, std::span<const UnitAt> b,
                   std::vector<Change>& out) {
    const std::size_t n = std::max(a.size(), b.size());
    for (std::size_t k = 0; k < n; ++k) {
        const int occurrence = n > 1 ? static_cast<int>(k) + 1 : 0;
        if (k < a.size() && k < b.size()) {
            unit_pair(id, a[k], b[k], occurrence, out);
            continue;
        }
        Change c = k < a.size() ? record(DiffSection::Units, DiffKind::Removed, std::string(id), "",
                                         std::string(a[k].text), "", a[k].line, 0)
                                : record(DiffSection::Units, DiffKind::Added, std::string(id), "", "",
                                         std::string(b[k].text), 0, b[k].line);
        c.occurrence = occurrence;
        out.push_back(std::move(c));
    }
}

namespace {

// The order of two identifiers' entries in a sorted Units list: each entry
// is its identifier and a blank, then its numbers, compared with letters
// folded, so the identifiers decide.
int id_order(std::string_view x, std::string_view y) {
    const std::size_t n = std::min(x.size(), y.size());
    if (int c = pf::compare_nocase(x.substr(0, n), y.substr(0, n)))
        return c;
    if (x.size() == y.size())
        return 0;
    const std::string_view longer = x.size() < y.size() ? y : x;
    // When one identifier begins the other, the blank after the shorter one decides against the
    // next character of the longer. For AB and ABC the blank is compared with C, so AB comes
    // first; the sign is turned when `x` is the longer.
    const int c = pf::compare_nocase(" ", longer.substr(n, 1));
    return x.size() < y.size() ? c : -c;
}

// The runs of a sorted Units list whose identifiers are alike but for the
// case of letters (one identifier, almost always), in list order.
struct Runs {
    const Document& d;
    pf::ListStore::Cursor at;
    std::vector<UnitAt> run;
    std::string_view id;
    bool sorted = true; // false once a run is met out of order
    // Gathers the next run and leaves the cursor on the first entry after it. An entry that sorts
    // below the run clears `sorted`, but the run gathered so far is still returned as true. False
    // means that the list is used up, and `id` then still names the run before.
    bool fill() {
        run.clear();
        if (at.done())
            return false;
        id = UnitName(at.text());
        for (; !at.done(); at.next()) {
            const std::string_view next = UnitName(at.text());
            if (const int c = id_order(next, id); c != 0) {
                sorted = sorted && c > 0;
                break;
            }
            run.push_back({at.text(), d.notes.read ? d.notes.line_of(at.tag()) : 0});
        }
        return true;
    }
};

// Units of alike identifiers on each side, split by identifier.
void diff_run(std::span<const UnitAt> ra, std::span<const UnitAt> rb, std::vector<Change>& out) {
    // At least one side must have a unit, since the identifier is taken from the first one there
    // is.
    const std::string_view id = UnitName((ra.empty() ? rb : ra)[0].text);
    auto one_id = [&](std::span<const UnitAt> r) {
        return std::all_of(r.begin(), r.end(), [&](const UnitAt& u) { return UnitName(u.text) == id; });
    };
    // Usually the whole run has one exact identifier and needs no sorting. Where the spelling
    // differs in case, as with Abc and ABC, these are different units and must not be paired with
    // each other.
    if (one_id(ra) && one_id(rb)) {
        DiffUnitGroup(id, ra, rb, out);
        return;
    }
    std::vector<SidedUnit> units;
    for (const UnitAt& u : ra)
        units.push_back({UnitName(u.text), u, false});
    for (const UnitAt& u : rb)
        units.push_back({UnitName(u.text), u, true});
    diff_by_identifier(units, out);
}

// Both lists walked side by side in their order. False when one is not in
// sorted order (an entry edited in place), with `out` as it was.
bool diff_sorted_units(const Document& a, const Document& b, std::vector<Change>& out) {
    const std::size_t from = out.size();
    Runs ra{a, pf::ListStore::Cursor(a.units), {}, {}}, rb{b, pf::ListStore::Cursor(b.units), {}, {}};
    bool more_a = ra.fill(), more_b = rb.fill();
    while (more_a || more_b) {
        // Checked before the runs are used, since a merge over a list out of order would tell one
        // unit as both removed and added. The records made so far are taken back, so the caller
        // can start again from the same state.
        if (!ra.sorted || !rb.sorted) {
            out.resize(from);
            return false;
        }
        // A side that is used up loses to the other, so the rest of the longer list is walked
        // alone. Otherwise the lower identifier goes first, and 0 means that both runs are
        // compared and both sides advance.
        const int c = !more_a ? 1 : !more_b ? -1 : id_order(ra.id, rb.id);
        if (c == 0 && ra.run.size() == 1 && rb.run.size() == 1 && ra.run[0].text == rb.run[0].text) {
            // the same unit on both sides
        } else if (c == 0) {
            diff_run(ra.run, rb.run, out);
        } else {
            diff_run(c < 0 ? std::span<const UnitAt>(ra.run) : std::span<const UnitAt>(),
                     c > 0 ? std::span<const UnitAt>(rb.run) : std::span<const UnitAt>(), out);
        }
        if (c <= 0)
            more_a = ra.fill();
        if (c >= 0)
            more_b = rb.fill();
    }
    // A fill() that meets disorder also returns true, so the loop runs once more and leaves
    // through the check at its head. Arriving here means both lists were walked to the end in
    // order.
    return ra.sorted && rb.sorted;
}

} // namespace

void DiffUnits(const Document& a, const Document& b, std::vector<Change>& out) {
    const std::size_t from = out.size();
    // The merge needs no keys but only works on sorted lists. When it gives up, the units are
    // matched by hash instead, which does not depend on their order in the list.
    if (diff_sorted_units(a, b, out)) {
        sort_unit_records(out, from);
        return;
    }
    std::vector<std::uint64_t> ka, kb;
    // Each part writes a vector of its own and only reads the documents, so the two sorts share
    // nothing that changes.
    pf::run_parts(2, [&](int part) { (part ? kb : ka) = sorted_keys(part ? b.units : a.units); });
    std::size_t i = 0, j = 0;
    while (i < ka.size() || j < kb.size()) {
        // The lowest hash left on either side. With 3 and 7 in `a` and 7 and 9 in `b` the turns
        // are 3 (only `a`), 7 (both) and 9 (only `b`), so every key is taken exactly once.
        const std::uint32_t h = i < ka.size() && (j >= kb.size() || hash_of(ka[i]) <= hash_of(kb[j]))
                                    ? hash_of(ka[i])
                                    : hash_of(kb[j]);
        std::size_t ie = i, je = j;
        while (ie < ka.size() && hash_of(ka[ie]) == h)
            ++ie;
        while (je < kb.size() && hash_of(kb[je]) == h)
            ++je;
        // One unit on each side with the same text: nothing to look at further.
        const bool alike = ie - i == 1 && je - j == 1 &&
                           a.units.at(index_of(ka[i])) == b.units.at(index_of(kb[j]));
        if (!alike)
            diff_hash_run(a, std::span(ka).subspan(i, ie - i), b, std::span(kb).subspan(j, je - j), out);
        i = ie;
        j = je;
    }
    // The records come out in the order of the hashes, which means nothing to a reader. Sorting
    // them by identifier gives the same order as the walk over sorted lists.
    sort_unit_records(out, from);
}

// Keeps a pointer to the list and the indexes as they are now. The list must outlive the index,
// and after an entry is inserted, removed or renamed the index has to be built anew.
UnitIndex::UnitIndex(const pf::ListStore& units) : units_(&units), keys_(sorted_keys(units)) {}

std::vector<int> UnitIndex::named(std::string_view id) const {
    // The lowest key this hash can have, with index 0, so lower_bound() lands on its first entry.
    // The walk then covers all entries of the hash, and comparing the identifiers drops those that
    // only share it. The indexes come out ascending.
    const std::uint64_t lo = std::uint64_t{id_hash(id)} << 32;
    std::vector<int> out;
    for (auto it = std::lower_bound(keys_.begin(), keys_.end(), lo);
         it != keys_.end() && hash_of(*it) == hash_of(lo); ++it)
        if (UnitName(units_->at(index_of(*it))) == id)
            out.push_back(index_of(*it));
    return out;
}

// ---- objectives ----

namespace {

std::string objective_text(const OBJECTIVE& o) {
    return "value " + num(o.value) + ", side " + num(o.side);
}

struct Obj {
    OBJECTIVE o;
    int line;
    int occurrence;
};

std::vector<Obj> objectives_of(const Document& d) {
    std::vector<Obj> out;
    const SCNFILE& s = d.scn_file;
    // Bounded by kMaxObj as well as by the stated number, so a larger num_obj cannot read past the
    // array.
    for (int i = 0; i < s.num_obj && i < kMaxObj; ++i) {
        const std::size_t at = static_cast<std::size_t>(i);
        const int line = d.notes.read && at < d.notes.objective_lines.size() ? d.notes.objective_lines[at] : 0;
        // Counts the objectives already taken on the same hex: the first gets 0, the second 1.
        // This tells several objectives on one hex apart when the two sides are merged.
        int occurrence = 0;
        for (const Obj& o : out)
            occurrence += o.o.x == s.obj[i].x && o.o.y == s.obj[i].y;
        out.push_back({s.obj[i], line, occurrence});
    }
    // Sorting by hex alone is enough: the sort is stable, so objectives on one hex stay in the
    // order of rising occurrence. The result is thus in the order of the key that DiffObjectives
    // merges by.
    std::stable_sort(out.begin(), out.end(), [](const Obj& x, const Obj& y) {
        return std::tie(x.o.x, x.o.y) < std::tie(y.o.x, y.o.y);
    });
    return out;
}

} // namespace

void DiffObjectives(const Document& a, const Document& b, std::vector<Change>& out) {
    const std::vector<Obj> oa = objectives_of(a), ob = objectives_of(b);
    auto key = [](const Obj& o) { return std::tuple(o.o.x, o.o.y, o.occurrence); };
    std::size_t i = 0, j = 0;
    while (i < oa.size() || j < ob.size()) {
        // Both lists are merged by hex and occurrence. take_a means that only `a` has the key,
        // take_b that only `b` has it; when neither is set the two stand for the same objective
        // and their fields are compared.
        const bool take_a = j >= ob.size() || (i < oa.size() && key(oa[i]) < key(ob[j]));
        const bool take_b = i >= oa.size() || (j < ob.size() && key(ob[j]) < key(oa[i]));
        const Obj& o = take_a ? oa[i] : ob[j];
        const std::string hex = place(o.o.x, o.o.y);
        const std::size_t first = out.size();
        if (take_a)
            out.push_back(record(DiffSection::Objectives, DiffKind::Removed, hex, "", objective_text(o.o),
                                 "", o.line, 0));
        else if (take_b)
            out.push_back(record(DiffSection::Objectives, DiffKind::Added, hex, "", "",
                                 objective_text(o.o), 0, o.line));
        else {
            for (const ObjField& f : ObjFields()) {
                if (oa[i].o.*f.f != ob[j].o.*f.f)
                    out.push_back(record(DiffSection::Objectives, DiffKind::Changed, hex, f.key,
                                         num(oa[i].o.*f.f), num(ob[j].o.*f.f), oa[i].line, ob[j].line));
            }
        }
        auto on_hex = [&](const std::vector<Obj>& v) {
            return std::count_if(v.begin(), v.end(), [&](const Obj& x) { return x.o.x == o.o.x && x.o.y == o.o.y; });
        };
        // A number is shown only where a hex holds several objectives on either side. With one in
        // `a` and two in `b` on the same hex, the first pair is compared as #1 and the other is
        // added as #2.
        const bool several = on_hex(oa) > 1 || on_hex(ob) > 1;
        for (std::size_t k = first; k < out.size(); ++k)
            out[k].occurrence = several ? o.occurrence + 1 : 0;
        // The side that lacks the key stays where it is. When both have it neither flag is set,
        // and both advance.
        i += !take_b;
        j += !take_a;
    }
}

// ---- reserves ----

namespace {

// The words of a header entry as written: date, time, place, prot, count, ?.
std::vector<std::string> header_words(std::string_view header) {
    RSVHDR h{};
    ParseRsvHdr(header, h);
    std::vector<std::string> w;
    // The header is parsed and written again, so that spacing or number forms in the entry do not
    // count as a difference; only the words themselves are compared.
    std::string text = FormatRsvHdr(h);
    for (std::size_t at = 0; at <= text.size();) {
        std::size_t end = std::min(text.find(' ', at), text.size());
        w.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    // Callers read words up to index 5 unchecked, so there must be exactly six; missing ones
    // become empty.
    w.resize(6);
    return w;
}

struct GroupSide {
    const Document& d;
    const std::vector<ReserveGroup>& groups;
    std::string_view member(int g, std::size_t m) const {
        return MemberName(d.reserves.at(groups[static_cast<std::size_t>(g)].members[m]));
    }
    int line(int index) const { return index >= 0 ? line_of(d, d.reserves, index) : 0; }
    int header_line(int g) const { return line(groups[static_cast<std::size_t>(g)].header); }
    std::string members(int g) const {
        std::string s;
        for (std::size_t m = 0; m < groups[static_cast<std::size_t>(g)].members.size(); ++m)
            s += (m ? ", " : "") + std::string(member(g, m));
        return s;
    }
    std::string whole(int g) const {
        std::string s(groups[static_cast<std::size_t>(g)].header_text);
        return groups[static_cast<std::size_t>(g)].members.empty() ? s : s + ": " + members(g);
    }
    // A group has no identifier of its own, so its first member stands for it, or the header's
    // text when it has no members.
    std::string name(int g) const {
        const ReserveGroup& r = groups[static_cast<std::size_t>(g)];
        return r.members.empty() ? std::string(r.header_text) : std::string(member(g, 0));
    }
};

void group_added_or_removed(const GroupSide& side, int g, DiffKind kind, std::vector<Change>& out) {
    const bool added = kind == DiffKind::Added;
    out.push_back(record(DiffSection::Reserves, kind, side.name(g), "", added ? "" : side.whole(g),
                         added ? side.whole(g) : "", added ? 0 : side.header_line(g),
                         added ? side.header_line(g) : 0));
}

void group_pair(const GroupSide& a, int ga, const GroupSide& b, int gb, std::vector<Change>& out) {
    const ReserveGroup &ra = a.groups[static_cast<std::size_t>(ga)], &rb = b.groups[static_cast<std::size_t>(gb)];
    // Members matched by identifier, each of b once.
    std::vector<int> to_b(ra.members.size(), -1);
    // A member of `b` is used up by its first match, so repeated identifiers are paired one to
    // one. With X twice in `a` and once in `b`, the second X of `a` is told as removed.
    std::vector<bool> used(rb.members.size(), false);
    for (std::size_t i = 0; i < ra.members.size(); ++i)
        for (std::size_t j = 0; j < rb.members.size(); ++j)
            if (!used[j] && a.member(ga, i) == b.member(gb, j)) {
                to_b[i] = static_cast<int>(j);
                used[j] = true;
                break;
            }
    std::string name = rb.members.empty() ? std::string(rb.header_text) : std::string(b.member(gb, 0));
    // The group is named by the first member of `b` that `a` has too, so a newly added member at
    // its head does not lend it its name. When no member is shared, the first of `b` stays.
    for (std::size_t j = 0; j < rb.members.size(); ++j)
        if (used[j]) {
            name = b.member(gb, j);
            break;
        }
    const int la = a.line(ra.header), lb = b.line(rb.header);
    auto add = [&](DiffKind k, const char* field, std::string o, std::string n, int l1, int l2) {
        out.push_back(record(DiffSection::Reserves, k, name, field, std::move(o), std::move(n), l1, l2));
    };
    // Word 4, the count, is passed over on purpose of its own: a member added or removed gets a
    // record below, which already tells why the count differs.
    if (ra.header_text != rb.header_text) {
        const std::vector<std::string> wa = header_words(ra.header_text), wb = header_words(rb.header_text);
        if (wa[0] != wb[0] || wa[1] != wb[1])
            add(DiffKind::Changed, "arrival", wa[0] + " " + wa[1], wb[0] + " " + wb[1], la, lb);
        if (wa[2] != wb[2])
            add(DiffKind::Changed, "place", wa[2], wb[2], la, lb);
        if (wa[3] != wb[3])
            add(DiffKind::Changed, "prot", wa[3], wb[3], la, lb);
        if (wa[5] != wb[5])
            add(DiffKind::Changed, "rsv_q", wa[5], wb[5], la, lb);
    }
    for (std::size_t i = 0; i < ra.members.size(); ++i)
        if (to_b[i] < 0)
            add(DiffKind::Removed, "member", std::string(a.member(ga, i)), "", a.line(ra.members[i]), 0);
    for (std::size_t j = 0; j < rb.members.size(); ++j)
        if (!used[j])
            add(DiffKind::Added, "member", "", std::string(b.member(gb, j)), 0, b.line(rb.members[j]));
    // The places in `b` of the shared members must rise along `a`. Matches of 0, -1, 2 are in
    // order, since a removed member is skipped, while 1, 0 are not and give one record with both
    // member lists.
    int last = -1;
    bool in_order = true;
    for (int j : to_b)
        if (j >= 0) {
            in_order = in_order && j > last;
            last = j;
        }
    if (!in_order)
        add(DiffKind::Changed, "order", a.members(ga), b.members(gb), la, lb);
}

} // namespace

namespace {

// The records of all groups, in b's order; a group only a has comes before
// the first group of b matched with a later group of a. Each slot's place
// in `out` into the slot vectors when given.
void emit_reserves(const GroupSide& sa, const std::vector<int>& match, const GroupSide& sb,
                   const std::vector<int>& from_b, std::vector<Change>& out, ReservePairing* keep) {
    // Moves only forward over the groups of `a`, so each one is looked at once. Matched groups are
    // passed over here because they are told together with their partner in `b`.
    std::size_t next_a = 0;
    auto removed_before = [&](std::size_t end) {
        for (; next_a < end; ++next_a)
            if (match[next_a] < 0)
                group_added_or_removed(sa, static_cast<int>(next_a), DiffKind::Removed, out);
    };
    const std::size_t base = out.size();
    // For slot j, slot_begin to slot_own covers the removed groups told ahead of b's group j, and
    // slot_own to the next slot_begin covers its own records. All places count from `base`, since
    // `out` may already hold other sections.
    for (std::size_t j = 0; j < sb.groups.size(); ++j) {
        if (keep)
            keep->slot_begin.push_back(out.size() - base);
        if (from_b[j] >= 0)
            removed_before(static_cast<std::size_t>(from_b[j]));
        if (keep)
            keep->slot_own.push_back(out.size() - base);
        if (from_b[j] < 0)
            group_added_or_removed(sb, static_cast<int>(j), DiffKind::Added, out);
        else
            group_pair(sa, from_b[j], sb, static_cast<int>(j), out);
    }
    // One slot more than `b` has groups, for the groups of `a` left at the end. With one group in
    // `b` matched to the middle one of three in `a` and two records of its own, slot_begin is 0, 3
    // and slot_own is 1, 4.
    if (keep)
        keep->slot_begin.push_back(out.size() - base);
    removed_before(sa.groups.size());
    if (keep)
        keep->slot_own.push_back(out.size() - base);
}

std::vector<int> inverse(const std::vector<int>& match, std::size_t size) {
    // For a match of -1, 0, 2 and three groups in `b` this gives 1, -1, 2: b's group 0 comes from
    // a's group 1, and b's group 1 is new.
    std::vector<int> from(size, -1);
    for (std::size_t i = 0; i < match.size(); ++i)
        if (match[i] >= 0)
            from[static_cast<std::size_t>(match[i])] = static_cast<int>(i);
    return from;
}

// b's group j as GroupsOf gives it.
ReserveGroup b_group(const pf::ListStore& r, const ReservePairing& p, int j) {
    ReserveGroup g;
    // The start is the header's index, and at++ steps on to the first member. Only group 0 can
    // lack a header, when the list opens with members. The starts and counts in `p` must already
    // include the latest change of the list.
    int at = p.b_start[static_cast<std::size_t>(j)];
    if (j > 0 || !p.b_lead) {
        g.header = at;
        g.header_text = r.at(at++);
    }
    for (int m = 0; m < p.b_members[static_cast<std::size_t>(j)]; ++m)
        g.members.push_back(at + m);
    return g;
}

// The group of b that entry `index` is in (the first when none is).
int b_group_of(const ReservePairing& p, int index) {
    // Finds the first group that starts after the entry and steps one back. With starts 0, 3, 5,
    // entry 4 belongs to group 1, and so does entry 3, the header itself.
    const auto it = std::upper_bound(p.b_start.begin(), p.b_start.end(), index);
    return it == p.b_start.begin() ? 0 : static_cast<int>(it - p.b_start.begin()) - 1;
}

void drop_holder(std::vector<int>& holders, int g) {
    // Takes out one mention only. A group that carries an identifier twice is listed twice, and
    // has to stay a holder while the other member remains.
    if (auto it = std::find(holders.begin(), holders.end(), g); it != holders.end())
        holders.erase(it);
}

// The change taken into b's groups and holders; false when it adds or
// removes a group or leaves one without members (kept or not: `p` is then
// worked out whole). `gone` is the identifier of a member taken out.
bool take_edit(const Document& b, ReservePairing& p, const DocChange& c, int& group, std::string& gone) {
    const int groups = static_cast<int>(p.b_start.size());
    if (c.list != List::Reserves || groups == 0)
        return false;
    const bool member = c.kind != ChangeKind::Removed && IsMemberEntry(c.text);
    const bool was_member = c.kind != ChangeKind::Inserted && IsMemberEntry(c.old_text);
    int shift = 0;
    if (c.kind == ChangeKind::Inserted && member && c.count == 1) {
        // A member placed ahead of the first header would open a leading group that did not exist
        // before, which renumbers all the groups.
        if (c.index == 0 && !p.b_lead)
            return false;
        // The new member joins the group of the entry before it, and the starts are still those
        // from before the change. With starts 0 and 3, a member inserted at 3 goes to group 0,
        // while looking up 3 itself would give group 1.
        group = c.index == 0 ? 0 : b_group_of(p, c.index - 1);
        shift = 1;
    } else if (c.kind == ChangeKind::Removed && was_member && c.count == 1) {
        group = b_group_of(p, c.index);
        shift = -1;
    } else if (c.kind == ChangeKind::Replaced && member == was_member && c.count == 1) {
        group = b_group_of(p, c.index);
    } else {
        return false;
    }
    const auto g = static_cast<std::size_t>(group);
    p.b_members[g] += shift;
    // Every later group moves by the one entry put in or taken out; its members need no change,
    // since they are kept as a count.
    for (std::size_t k = g + 1; k < p.b_start.size(); ++k)
        p.b_start[k] += shift;
    if (was_member) {
        gone = UnitIdentifier(c.old_text);
        drop_holder(p.b_holders[gone], group);
    }
    // The new text is read from the document, so the change must already have been made in `b`
    // when this is called.
    if (member)
        p.b_holders[std::string(UnitIdentifier(b.reserves.at(c.index)))].push_back(group);
    // b_members less shift is the count before the change, so the group must have members both
    // before and after. Inserting the first member into an empty group gives 1 now and 1 - 1 = 0
    // before, hence false.
    return p.b_members[g] > 0 && p.b_members[g] - shift > 0;
}

} // namespace

void DiffReserves(const Document& a, const Document& b, std::vector<Change>& out) {
    const std::vector<ReserveGroup> ga = GroupsOf(a.reserves), gb = GroupsOf(b.reserves);
    const std::vector<int> match = MatchGroups(a.reserves, ga, b.reserves, gb);
    emit_reserves(GroupSide{a, ga}, match, GroupSide{b, gb}, inverse(match, gb.size()), out, nullptr);
}

void DiffReserves(const Document& a, const Document& b, std::vector<Change>& out, ReservePairing& keep) {
    // Starts from an empty pairing, as the slots and holders below are only appended to and would
    // otherwise pile up on those of an earlier call.
    keep = ReservePairing{};
    keep.a = GroupsOf(a.reserves);
    const std::vector<ReserveGroup> gb = GroupsOf(b.reserves);
    keep.match = MatchGroups(a.reserves, keep.a, b.reserves, gb);
    keep.from_b = inverse(keep.match, gb.size());
    keep.b_lead = !gb.empty() && gb[0].header < 0;
    for (std::size_t j = 0; j < gb.size(); ++j) {
        keep.b_start.push_back(gb[j].header >= 0 ? gb[j].header : 0);
        keep.b_members.push_back(static_cast<int>(gb[j].members.size()));
        // One mention for each member, so repeats within a group are listed repeatedly, as
        // drop_holder() expects.
        for (int m : gb[j].members)
            keep.b_holders[std::string(UnitIdentifier(b.reserves.at(m)))].push_back(static_cast<int>(j));
    }
    for (std::size_t i = 0; i < keep.a.size(); ++i)
        for (int m : keep.a[i].members)
            keep.a_holders[std::string(UnitIdentifier(a.reserves.at(m)))].push_back(static_cast<int>(i));
    emit_reserves(GroupSide{a, keep.a}, keep.match, GroupSide{b, gb}, keep.from_b, out, &keep);
}

// True means that the groups are still paired as `p` has them, and only the records of `group`
// need to be made again. After false the pairing has to be worked out whole, because `p` may
// already have taken in part of the change.
bool ReserveGroupEdited(const Document& a, const Document& b, ReservePairing& p, const DocChange& c, int& group) {
    std::string gone;
    if (!take_edit(b, p, c, group, gone))
        return false;
    // The groups that share an identifier with the group as it was or is,
    // directly or through others, on both sides. None is without members
    // (those are all reached only through one another).
    constexpr std::size_t kMost = 64;
    std::vector<int> in_a, in_b{group};
    std::vector<std::pair<bool, int>> todo{{true, group}};
    std::vector<std::string_view> ids;
    auto reach = [&](std::string_view id) {
        if (in_a.size() + in_b.size() > kMost)
            return;
        const std::string key(id);
        for (auto [holders, side, seen] : {std::tuple{&p.a_holders, false, &in_a}, std::tuple{&p.b_holders, true, &in_b}})
            if (auto it = holders->find(key); it != holders->end())
                for (int h : it->second)
                    if (seen->size() <= kMost && std::find(seen->begin(), seen->end(), h) == seen->end()) {
                        seen->push_back(h);
                        todo.push_back({side, h});
                    }
    };
    // The identifier taken out is no longer among the group's members, yet the groups that carry
    // it may have been paired on account of it, so they are reached separately.
    if (!gone.empty())
        reach(gone);
    while (!todo.empty() && in_a.size() + in_b.size() <= kMost) {
        const auto [side, g] = todo.back();
        todo.pop_back();
        if (side) {
            const ReserveGroup r = b_group(b.reserves, p, g);
            for (int m : r.members)
                reach(UnitIdentifier(b.reserves.at(m)));
        } else {
            for (int m : p.a[static_cast<std::size_t>(g)].members)
                reach(UnitIdentifier(a.reserves.at(m)));
        }
    }
    if (in_a.size() + in_b.size() > kMost)
        return false;
    // Groups were found in the order of the search. Sorting puts them back in list order, the
    // order in which MatchGroups gets them for the whole lists.
    std::sort(in_a.begin(), in_a.end());
    std::sort(in_b.begin(), in_b.end());
    std::vector<ReserveGroup> sa, sb;
    for (int g : in_a)
        sa.push_back(p.a[static_cast<std::size_t>(g)]);
    for (int g : in_b)
        sb.push_back(b_group(b.reserves, p, g));
    const std::vector<int> m = MatchGroups(a.reserves, sa, b.reserves, sb);
    std::vector<bool> b_paired(in_b.size(), false);
    for (std::size_t i = 0; i < in_a.size(); ++i) {
        // MatchGroups numbers the groups within the picked lists, so its answer is turned back
        // into b's own numbers before it is compared. With in_b holding 1 and 4, a match of 1
        // means b's group 4.
        const int now = m[i] < 0 ? -1 : in_b[static_cast<std::size_t>(m[i])];
        if (now != p.match[static_cast<std::size_t>(in_a[i])])
            return false;
        if (m[i] >= 0)
            b_paired[static_cast<std::size_t>(m[i])] = true;
    }
    // The loop above sees only the picked groups of `a`. A group of `b` that is unpaired now but
    // has a partner in from_b would have lost it without being noticed there.
    for (std::size_t j = 0; j < in_b.size(); ++j)
        if (!b_paired[j] && p.from_b[static_cast<std::size_t>(in_b[j])] >= 0)
            return false;
    return true;
}

void DiffReserveGroup(const Document& a, const Document& b, const ReservePairing& p, int j, std::vector<Change>& out) {
    // The slot after the last group holds only removed groups of `a` and has no records of its
    // own, so there is nothing to add for it.
    if (j >= static_cast<int>(p.b_start.size()))
        return;
    const std::vector<ReserveGroup> gb{b_group(b.reserves, p, j)};
    const GroupSide sb{b, gb};
    const int ga = p.from_b[static_cast<std::size_t>(j)];
    if (ga < 0) {
        group_added_or_removed(sb, 0, DiffKind::Added, out);
        return;
    }
    // GroupSide keeps references, so the one-element lists are named locals that live through the
    // call. Within them the group has number 0, while its entries keep their indexes in the
    // document.
    const std::vector<ReserveGroup> one{p.a[static_cast<std::size_t>(ga)]};
    group_pair(GroupSide{a, one}, 0, sb, 0, out);
}

// ---- the later lines ----

namespace {

std::string without_end(const std::string& line) {
    return line.empty() || line.back() != '\n' ? line : line.substr(0, line.size() - 1);
}

void diff_lines(const std::vector<std::string>& a, int a_line, const std::vector<std::string>& b,
                int b_line, std::vector<Change>& out, std::vector<std::string>& unified) {
    const std::vector<int> match = MatchLines(a, b);
    // Each line of a and b as kept (' '), removed ('-') or added ('+'), in order.
    struct Op {
        char op;
        int ia, ib;
    };
    std::vector<Op> ops;
    int ib = 0;
    for (int ia = 0; ia < static_cast<int>(a.size()); ++ia) {
        const int m = match[static_cast<std::size_t>(ia)];
        if (m < 0) {
            ops.push_back({'-', ia, ib});
            continue;
        }
        // Lines of `b` ahead of the matched one have no partner, so they are added before it. This
        // relies on the matches rising along `a`. For p, q against r, q the result is -p, +r and
        // then q kept.
        for (; ib < m; ++ib)
            ops.push_back({'+', ia, ib});
        ops.push_back({' ', ia, ib++});
    }
    for (; ib < static_cast<int>(b.size()); ++ib)
        ops.push_back({'+', static_cast<int>(a.size()), ib});
    // Without a known first line the numbering starts at 1, so hunks and records still have usable
    // numbers.
    const int first_a = a_line ? a_line : 1, first_b = b_line ? b_line : 1;
    for (const Op& o : ops) {
        if (o.op == '-')
            out.push_back(record(DiffSection::Later, DiffKind::Removed, "", "", without_end(a[o.ia]), "",
                                 first_a + o.ia, 0));
        else if (o.op == '+')
            out.push_back(record(DiffSection::Later, DiffKind::Added, "", "", "", without_end(b[o.ib]), 0,
                                 first_b + o.ib));
    }
    // Hunks: the changed ops with three ops of context, joined when close.
    constexpr std::size_t kContext = 3;
    for (std::size_t i = 0; i < ops.size();) {
        if (ops[i].op == ' ') {
            ++i;
            continue;
        }
        const std::size_t start = i >= kContext ? i - kContext : 0;
        std::size_t end = i;
        // `last` is the latest changed op, and the hunk ends at the seventh unchanged one after
        // it. Six unchanged lines between two changes therefore join them, since the context of
        // both would meet; with seven the hunks are split.
        for (std::size_t last = i; end < ops.size(); ++end) {
            if (ops[end].op != ' ')
                last = end;
            else if (end - last > 2 * kContext)
                break;
        }
        std::size_t stop = end;
        // The scan ran on past the last change, so the unchanged tail is cut off first and then up
        // to three lines of context are put back.
        while (stop > start && ops[stop - 1].op == ' ')
            --stop;
        stop = std::min(ops.size(), stop + kContext);
        int na = 0, nb = 0;
        for (std::size_t k = start; k < stop; ++k) {
            na += ops[k].op != '+';
            nb += ops[k].op != '-';
        }
        const int sa = first_a + ops[start].ia - (na == 0), sb = first_b + ops[start].ib - (nb == 0);
        unified.push_back("@@ -" + num(sa) + "," + num(na) + " +" + num(sb) + "," + num(nb) + " @@");
        for (std::size_t k = start; k < stop; ++k) {
            const std::string& line = ops[k].op == '+' ? b[ops[k].ib] : a[ops[k].ia];
            unified.push_back(ops[k].op + without_end(line));
            if (line.empty() || line.back() != '\n')
                unified.push_back("\\ No newline at end of file");
        }
        i = stop;
    }
}

} // namespace

ScenarioDiff DiffVersions(const Version& a, const Version& b) {
    // The order of the calls is the order of the sections in the result, and the two stretches of
    // copied lines share one unified text, the one between ahead of the one after.
    ScenarioDiff d;
    DiffHeader(a.doc, b.doc, d.changes);
    DiffUnits(a.doc, b.doc, d.changes);
    DiffReserves(a.doc, b.doc, d.changes);
    DiffObjectives(a.doc, b.doc, d.changes);
    diff_lines(a.copied.between, a.copied.between_line, b.copied.between, b.copied.between_line,
               d.changes, d.unified);
    diff_lines(a.copied.after, a.copied.after_line, b.copied.after, b.copied.after_line, d.changes,
               d.unified);
    return d;
}

// ---- lines for people ----

std::size_t EntryRecords(std::span<const Change> changes, std::size_t from) {
    const Change& c = changes[from];
    if (c.section == DiffSection::Header || c.section == DiffSection::Later || c.field.empty() ||
        c.field == "member")
        return 1;
    // Counts the field records that tell of one entry, which stand next to each other in the list.
    // The lines are compared too, so that neighbouring groups of the same name are not joined.
    // `from` must be a valid place; the result is at least 1.
    std::size_t end = from + 1;
    while (end < changes.size() && changes[end].section == c.section && changes[end].entry == c.entry &&
           changes[end].occurrence == c.occurrence && !changes[end].field.empty() &&
           changes[end].field != "member" &&
           changes[end].line_a == c.line_a && changes[end].line_b == c.line_b)
        ++end;
    return end - from;
}

std::string DescribeChanges(std::span<const Change> changes) {
    if (changes.empty())
        return "";
    // The first record gives the entry, its number and the verb, so the span should be one run as
    // counted by EntryRecords.
    const Change& c = changes[0];
    std::string s;
    switch (c.section) {
    case DiffSection::Header:
        if (c.field == "title")
            return "title \"" + c.old_value + "\" -> \"" + c.new_value + "\"";
        return c.field + " " + c.old_value + " -> " + c.new_value;
    case DiffSection::Later:
        return (c.kind == DiffKind::Added ? "+" : "-") +
               (c.kind == DiffKind::Added ? c.new_value : c.old_value);
    case DiffSection::Units: s = "unit "; break;
    case DiffSection::Reserves: s = "group "; break;
    case DiffSection::Objectives: s = "objective "; break;
    }
    s += c.entry;
    if (c.occurrence)
        s += " #" + num(c.occurrence);
    if (c.field.empty())
        return s + " " + KindName(c.kind) + ": " + (c.kind == DiffKind::Added ? c.new_value : c.old_value);
    if (c.field == "member")
        return s + " member " + (c.kind == DiffKind::Added ? c.new_value : c.old_value) + " " + KindName(c.kind);
    s += c.kind == DiffKind::Moved ? " moved " : " changed ";
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const Change& f = changes[i];
        if (i)
            s += ", ";
        // A move shows its two places without a field name, while fields changed along with it are
        // named. A unit moved from 3,4 to 5,6 whose field f went from 8 to 6 reads "moved 3,4 ->
        // 5,6, f 8 -> 6".
        if (f.kind != DiffKind::Moved)
            s += f.field + " ";
        s += f.old_value + " -> " + f.new_value;
    }
    return s;
}

} // namespace scn
