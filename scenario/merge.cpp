// The three-way merge: each section merged by the diff's matching, the
// later lines by a line merge.
#include "scenario/merge.h"

#include "scenario/entries.h"
#include "scenario/line_diff.h"
#include "scenario/lines.h"
#include "scenario/reserve_groups.h"

#include <algorithm>
#include <array>
#include <climits>
#include <deque>
#include <map>
#include <optional>
#include <tuple>

namespace scn {
namespace {

// Three versions of a scenario are combined into one, with ours as the default: a change made by
// one side is taken, and a clash keeps ours's state and is recorded as a conflict. Control runs
// from MergeVersions through header, units, reserves, objectives and copied lines, all of them
// writing into one Merger that holds the result and its conflicts. The header step must come
// first, since it assigns the whole scn_file that the objectives step later refills. In each
// section the items of the three versions are first paired, then their values go through the same
// three-way rule.
std::string num(long v) {
    std::string s;
    AppendInt(s, v);
    return s;
}

// The value both sides agree on, the one side's that changed, else ours
// with `conflict` set.
template <class T>
T merge3(const T& o, const T& a, const T& b, bool& conflict) {
    // With base 5, ours 5 and theirs 7 the result is 7; with 5, 6 and 7 it is 6 and a conflict.
    // The flag is only ever set here, so a caller that reuses one must clear it between values.
    if (a == b || b == o)
        return a;
    if (a == o)
        return b;
    conflict = true;
    return a;
}

struct Merger {
    const Version &o, &a, &b;
    MergedScenario out;
    // Merged units hold string views into these strings. A deque leaves its elements where they
    // are when it grows at the end; a vector would move them and leave the views dangling.
    std::deque<std::string> made; // unit entries made field by field

    void conflict(DiffSection s, std::string entry, std::string field, std::string vo, std::string va,
                  std::string vb, int lo, int la, int lb) {
        out.conflicts.push_back({s, std::move(entry), std::move(field), std::move(vo), std::move(va),
                                 std::move(vb), lo, la, lb});
    }
};

int read_line(const Document& d, int line) { return d.notes.read ? line : 0; }

// ---- header ----

void merge_header(Merger& m) {
    SCNFILE& r = m.out.doc.scn_file;
    const SCNFILE &so = m.o.doc.scn_file, &sa = m.a.doc.scn_file, &sb = m.b.doc.scn_file;
    // Starting from all of ours means that whatever the loop below does not reach, the objectives
    // included, has ours's value until a later step replaces it.
    r = sa;
    bool c = false;
    r.title = merge3(so.title, sa.title, sb.title, c);
    if (c)
        m.conflict(DiffSection::Header, "", "title", so.title, sa.title, sb.title, read_line(m.o.doc, 2),
                   read_line(m.a.doc, 2), read_line(m.b.doc, 2));
    for (const HeaderField& f : HeaderFields()) {
        // The field's accessor takes a non-const record, hence the cast; v copies the value out
        // and writes nothing, so the three versions stay as they were.
        auto v = [&](const SCNFILE& s) { return f.ref(const_cast<SCNFILE&>(s)); };
        c = false;
        f.ref(r) = merge3(v(so), v(sa), v(sb), c);
        if (!c)
            continue;
        std::string name = f.key;
        if (f.line == 9)
            name += "[" + std::to_string(&f - HeaderFields().data() - (HeaderFields().size() - 6)) + "]";
        m.conflict(DiffSection::Header, "", name, num(v(so)), num(v(sa)), num(v(sb)),
                   read_line(m.o.doc, f.line), read_line(m.a.doc, f.line), read_line(m.b.doc, f.line));
    }
}

// ---- units ----

struct Named {
    std::string_view id;
    int index;
};

// Sorting by identifier lets the three lists be walked side by side. The index breaks ties, so
// units that share an identifier stay in list order, which is how they are paired later. The ids
// are views into the list's texts.
std::vector<Named> by_identifier(const pf::ListStore& units) {
    std::vector<Named> out;
    out.reserve(static_cast<std::size_t>(units.size()));
    units.each([&](int i, std::string_view text, std::uint64_t) { out.push_back({UnitName(text), i}); });
    std::sort(out.begin(), out.end(),
              [](const Named& x, const Named& y) { return std::tie(x.id, x.index) < std::tie(y.id, y.index); });
    return out;
}

struct MergedUnit {
    std::string_view text; // into a side's list, or into Merger::made
    long order;            // ours's list index; what only theirs has after all of ours
};

// The view points into the document's list, so it lasts only while that list is unchanged. The
// line is looked up by the entry's tag, not its index, and is 0 for a document without read notes.
UnitAt unit_at(const Document& d, int index) {
    return {d.units.at(index), d.notes.read ? d.notes.line_of(d.units.tag(index)) : 0};
}

// Packs a position into one number, so that merge3 compares x and y as a unit. The cast to
// unsigned keeps a negative y from spreading its sign bits over x: x 2 and y -1 give 131072 |
// 65535 = 196607.
long x_y(const UNITREC& u) { return long{u.x} << 16 | static_cast<std::uint16_t>(u.y); }

// Field by field; the text of a side when the result is that side's.
std::string merge_unit_fields(Merger& m, std::string_view id, const UnitAt& o, const UnitAt& a,
                              const UnitAt& b) {
    UNITREC uo{}, ua{}, ub{};
    ParseUnitEntry(o.text, uo);
    ParseUnitEntry(a.text, ua);
    ParseUnitEntry(b.text, ub);
    UNITREC r = ua;
    auto place = [](const UNITREC& u) { return num(u.x) + "," + num(u.y); };
    bool c = false;
    // The position is taken whole from one side, so a unit never ends up at a place made of ours's
    // x and theirs's y. When both moved it differently, r keeps ours's place from the copy above.
    if (merge3(x_y(uo), x_y(ua), x_y(ub), c) == x_y(ub) && !c) {
        r.x = ub.x;
        r.y = ub.y;
    }
    if (c)
        m.conflict(DiffSection::Units, std::string(id), "x,y", place(uo), place(ua), place(ub), o.line, a.line, b.line);
    for (const UnitField& f : UnitFields()) {
        // The position was settled above as a pair; merging its halves again here could mix the
        // two sides.
        if (f.f16 == &UNITREC::x || f.f16 == &UNITREC::y)
            continue;
        auto v = [&](const UNITREC& u) -> long { return f.f16 ? u.*f.f16 : u.*f.f32; };
        c = false;
        const long got = merge3(v(uo), v(ua), v(ub), c);
        if (c)
            m.conflict(DiffSection::Units, std::string(id), f.key, num(v(uo)), num(v(ua)), num(v(ub)), o.line,
                       a.line, b.line);
        // The merged value is one of the three read from this same field, so narrowing it back
        // loses nothing.
        if (f.f16)
            r.*f.f16 = static_cast<std::int16_t>(got);
        else
            r.*f.f32 = static_cast<std::int32_t>(got);
    }
    const std::string made = FormatUnitEntry(r);
    UNITREC back{};
    ParseUnitEntry(b.text, back);
    // Comparing formatted entries rather than texts finds a result that equals one side in every
    // field, and then returns that side's text as it was written, spacing and all. Ours is tried
    // first; new text is used only for a real mixture.
    if (made == FormatUnitEntry(ua))
        return std::string(a.text);
    if (made == FormatUnitEntry(back))
        return std::string(b.text);
    return made;
}

// All three index lists belong to one identifier, and the k-th unit of each is taken to be the
// same unit. With two in the base and one in ours, the first is compared and the second counts as
// removed by ours. Units beyond the base's number are additions.
void merge_unit_group(Merger& m, std::string_view id, const std::vector<int>& io, const std::vector<int>& ia,
                      const std::vector<int>& ib, std::vector<MergedUnit>& out) {
    const Document &dO = m.o.doc, &dA = m.a.doc, &dB = m.b.doc;
    // Half of the range lies above ours's list indexes and leaves room to add theirs's, so added
    // units of theirs sort behind ours's and keep their own order.
    const long theirs_only = LONG_MAX / 2;
    for (std::size_t k = 0; k < io.size(); ++k) {
        const UnitAt o = unit_at(dO, io[k]);
        const bool has_a = k < ia.size(), has_b = k < ib.size();
        if (!has_a && !has_b)
            continue;
        // The removal stands even when theirs changed the unit: the clash is reported, but nothing
        // is put out. An unchanged unit goes without a report.
        if (!has_a) { // ours removed it
            const UnitAt b = unit_at(dB, ib[k]);
            if (b.text != o.text)
                m.conflict(DiffSection::Units, std::string(id), "", std::string(o.text), "", std::string(b.text),
                           o.line, 0, b.line);
            continue;
        }
        const UnitAt a = unit_at(dA, ia[k]);
        // The mirror case differs in its outcome: if ours changed the unit that theirs removed,
        // ours's text is kept along with the conflict.
        if (!has_b) { // theirs removed it
            if (a.text != o.text) {
                m.conflict(DiffSection::Units, std::string(id), "", std::string(o.text), std::string(a.text), "",
                           o.line, a.line, 0);
                out.push_back({a.text, ia[k]});
            }
            continue;
        }
        const UnitAt b = unit_at(dB, ib[k]);
        // Whole texts are compared first, so fields are parsed only when both sides changed the
        // unit and in different ways. Each outcome takes ours's index as its order, even when the
        // text is theirs's.
        if (a.text == b.text || b.text == o.text)
            out.push_back({a.text, ia[k]});
        else if (a.text == o.text)
            out.push_back({b.text, ia[k]});
        else
            out.push_back({m.made.emplace_back(merge_unit_fields(m, id, o, a, b)), ia[k]});
    }
    // Added on each side: both kept, the same unit once.
    std::vector<bool> used(ia.size(), false);
    for (std::size_t k = io.size(); k < ia.size(); ++k)
        out.push_back({dA.units.at(ia[k]), ia[k]});
    for (std::size_t k = io.size(); k < ib.size(); ++k) {
        const std::string_view t = dB.units.at(ib[k]);
        bool same = false;
        // Each addition of ours can cancel only one of theirs. If ours added a text once and
        // theirs added it twice, the result holds it twice.
        for (std::size_t j = io.size(); j < ia.size() && !same; ++j)
            if (!used[j] && dA.units.at(ia[j]) == t)
                used[j] = same = true;
        if (!same)
            out.push_back({t, theirs_only + ib[k]});
    }
}

void merge_units(Merger& m) {
    const std::vector<Named> no = by_identifier(m.o.doc.units), na = by_identifier(m.a.doc.units),
                             nb = by_identifier(m.b.doc.units);
    std::vector<MergedUnit> units;
    units.reserve(na.size());
    std::size_t i = 0, j = 0, k = 0;
    std::vector<int> io, ia, ib;
    // Collects the indexes of every unit with this id and moves the position past them. Since id
    // is taken from the front of at least one list, each round of the loop below advances.
    auto take = [](const std::vector<Named>& v, std::size_t& at, std::string_view id, std::vector<int>& into) {
        into.clear();
        for (; at < v.size() && v[at].id == id; ++at)
            into.push_back(v[at].index);
    };
    while (i < no.size() || j < na.size() || k < nb.size()) {
        std::string_view id;
        bool any = false;
        // Picks the smallest identifier at the front of the three lists. The flag is needed
        // because an empty id could be a unit's own identifier and cannot mark that none was
        // chosen yet.
        for (auto [v, at] : {std::pair{&no, i}, std::pair{&na, j}, std::pair{&nb, k}})
            if (at < v->size() && (!any || (*v)[at].id < id)) {
                id = (*v)[at].id;
                any = true;
            }
        take(no, i, id, io);
        take(na, j, id, ia);
        take(nb, k, id, ib);
        merge_unit_group(m, id, io, ia, ib, units);
    }
    // The groups come out in byte order of identifier, while the list is ordered by whole text
    // without regard to case, so everything is sorted again. Among texts that compare equal, order
    // puts ours's first.
    std::stable_sort(units.begin(), units.end(), [](const MergedUnit& x, const MergedUnit& y) {
        if (int c = pf::compare_nocase(x.text, y.text))
            return c < 0;
        return x.order < y.order;
    });
    Document& d = m.out.doc;
    std::vector<std::string_view> texts;
    std::vector<std::uint64_t> tags;
    // Three hundred units become blocks of 128, 128 and 44. The new ids run on without a gap, so
    // each block can keep just its first tag. The texts are copied into the block, which ends the
    // need for the views.
    for (std::size_t at = 0; at < units.size(); at += pf::ListStore::kBlock) {
        texts.clear();
        tags.clear();
        for (std::size_t x = at; x < units.size() && x < at + pf::ListStore::kBlock; ++x) {
            texts.push_back(units[x].text);
            tags.push_back(d.next_id++);
        }
        d.units.append_block(texts.data(), tags.data(), static_cast<int>(texts.size()));
    }
}

// ---- reserves ----

struct MemberAt {
    std::string text;
    const Document* from;
    EntryId tag;
};

// An empty header marks members that stand without a header line; none is written for them.
struct MergedGroup {
    std::string header;
    std::vector<MemberAt> members;
};

struct GroupSide {
    const Document& d;
    std::vector<ReserveGroup> groups;
    std::string_view member(int g, std::size_t i) const {
        return MemberName(d.reserves.at(groups[static_cast<std::size_t>(g)].members[i]));
    }
    std::vector<std::string_view> names(int g) const {
        std::vector<std::string_view> out;
        for (std::size_t i = 0; i < groups[static_cast<std::size_t>(g)].members.size(); ++i)
            out.push_back(member(g, i));
        return out;
    }
    // Members are compared by name and in order, so a reordering counts as a change, while a
    // difference in the rest of a member's text does not.
    bool same(int g, const GroupSide& other, int h) const {
        return groups[static_cast<std::size_t>(g)].header_text ==
                   other.groups[static_cast<std::size_t>(h)].header_text &&
               names(g) == other.names(h);
    }
    std::string whole(int g) const {
        std::string s(groups[static_cast<std::size_t>(g)].header_text);
        const std::vector<std::string_view> n = names(g);
        for (std::size_t i = 0; i < n.size(); ++i)
            s += (i ? ", " : ": ") + std::string(n[i]);
        return s;
    }
    // A group is called by its first member in reports, and by its header text when it has none.
    std::string name(int g) const {
        const ReserveGroup& r = groups[static_cast<std::size_t>(g)];
        return r.members.empty() ? std::string(r.header_text) : std::string(member(g, 0));
    }
    int line(int g) const {
        const int h = groups[static_cast<std::size_t>(g)].header;
        return h >= 0 && d.notes.read ? d.notes.line_of(d.reserves.tag(h)) : 0;
    }
    // Each member keeps its document and its tag there, because notes on how its line was read are
    // looked up by that tag when the result is written.
    MergedGroup as_is(int g) const {
        const ReserveGroup& r = groups[static_cast<std::size_t>(g)];
        MergedGroup out{std::string(r.header_text), {}};
        for (int i : r.members)
            out.members.push_back({std::string(d.reserves.at(i)), &d, d.reserves.tag(i)});
        return out;
    }
};

std::string arrival(const RSVHDR& h) {
    std::string out;
    AppendDateTime(out, h.month, h.day, h.year, h.hour, h.minute);
    return out;
}

// Header field by field, members identifier by identifier.
MergedGroup merge_group(Merger& m, const GroupSide& so, int go, const GroupSide& sa, int ga,
                        const GroupSide& sb, int gb) {
    const std::string name = sa.name(ga);
    RSVHDR ho{}, ha{}, hb{};
    ParseRsvHdr(so.groups[static_cast<std::size_t>(go)].header_text, ho);
    ParseRsvHdr(sa.groups[static_cast<std::size_t>(ga)].header_text, ha);
    ParseRsvHdr(sb.groups[static_cast<std::size_t>(gb)].header_text, hb);
    RSVHDR r = ha;
    // One pass for each header field: get reads a value from a record, put writes the merged one
    // into r, show renders it for a report. The header's member count is not merged this way; it
    // follows from the merged members.
    auto field = [&](const char* what, auto get, auto put, auto show) {
        bool c = false;
        const auto got = merge3(get(ho), get(ha), get(hb), c);
        put(r, got);
        if (c)
            m.conflict(DiffSection::Reserves, name, what, show(ho), show(ha), show(hb), so.line(go), sa.line(ga),
                       sb.line(gb));
    };
    // The date and time count as one value, so the day of one side never joins the month of the
    // other. The tie holds references into ho, ha or hb and not into r, so put can write r while
    // reading it.
    field("arrival", [](const RSVHDR& h) { return std::tie(h.month, h.day, h.year, h.hour, h.minute); },
          [&](RSVHDR& h, auto v) { std::tie(h.month, h.day, h.year, h.hour, h.minute) = v; }, arrival);
    field("place", [](const RSVHDR& h) { return std::pair(h.x, h.y); },
          [](RSVHDR& h, auto v) { std::tie(h.x, h.y) = v; },
          [](const RSVHDR& h) { return num(h.x) + "," + num(h.y); });
    field("prot", [](const RSVHDR& h) { return h.prot; }, [](RSVHDR& h, auto v) { h.prot = v; },
          [](const RSVHDR& h) { return num(h.prot); });
    field("rsv_q", [](const RSVHDR& h) { return h.rsv_q; }, [](RSVHDR& h, auto v) { h.rsv_q = v; },
          [](const RSVHDR& h) { return num(h.rsv_q); });
    // How many times each identifier is a member, merged.
    std::map<std::string_view, std::array<int, 3>> counts;
    for (std::string_view n : so.names(go)) ++counts[n][0];
    for (std::string_view n : sa.names(ga)) ++counts[n][1];
    for (std::string_view n : sb.names(gb)) ++counts[n][2];
    std::map<std::string_view, int> wanted;
    for (const auto& [n, c] : counts) {
        bool conflict = false;
        // Counts merge like other values: base 1, ours 1, theirs 0 gives 0, a removal by theirs.
        // Base 1, ours 2, theirs 0 is a conflict and keeps two.
        wanted[n] = merge3(c[0], c[1], c[2], conflict);
        if (conflict)
            m.conflict(DiffSection::Reserves, name, "member " + std::string(n), num(c[0]), num(c[1]), num(c[2]),
                       so.line(go), sa.line(ga), sb.line(gb));
    }
    // Members in the order of the side that changed them (ours's when both
    // did, then what theirs adds).
    MergedGroup out;
    const bool ours_as_base = sa.names(ga) == so.names(go);
    // The first side hands out its members until the wanted number of each name is used up; the
    // second side supplies what is still lacking. With base A B, ours A B and theirs B A C, theirs
    // leads and the result is B A C.
    for (const GroupSide* s : ours_as_base ? std::array{&sb, &sa} : std::array{&sa, &sb}) {
        const ReserveGroup& g = s->groups[static_cast<std::size_t>(s == &sa ? ga : gb)];
        for (int i : g.members) {
            const std::string_view text = s->d.reserves.at(i);
            if (int& left = wanted[MemberName(text)]; left > 0) {
                --left;
                out.members.push_back({std::string(text), &s->d, s->d.reserves.tag(i)});
            }
        }
    }
    r.count = static_cast<std::int16_t>(out.members.size());
    // The count must be set before this comparison. If the header then formats like ours's, ours's
    // original text is kept instead of a freshly formatted one.
    out.header = FormatRsvHdr(r) == FormatRsvHdr(ha) ? std::string(sa.groups[static_cast<std::size_t>(ga)].header_text)
                                                     : FormatRsvHdr(r);
    return out;
}

void merge_reserves(Merger& m) {
    const GroupSide so{m.o.doc, GroupsOf(m.o.doc.reserves)}, sa{m.a.doc, GroupsOf(m.a.doc.reserves)},
        sb{m.b.doc, GroupsOf(m.b.doc.reserves)};
    // Both results are indexed by base group and give the matching group of that side, or a
    // negative number when there is none.
    const std::vector<int> to_a = MatchGroups(so.d.reserves, so.groups, sa.d.reserves, sa.groups);
    const std::vector<int> to_b = MatchGroups(so.d.reserves, so.groups, sb.d.reserves, sb.groups);
    // What becomes of each group of ours, in ours's order.
    std::vector<std::optional<MergedGroup>> of_a(sa.groups.size());
    std::vector<bool> from_base(sa.groups.size(), false), b_matched(sb.groups.size(), false);
    for (std::size_t g = 0; g < so.groups.size(); ++g) {
        const int ga = to_a[g], gb = to_b[g], go = static_cast<int>(g);
        if (gb >= 0)
            b_matched[static_cast<std::size_t>(gb)] = true;
        if (ga >= 0)
            from_base[static_cast<std::size_t>(ga)] = true;
        // A group that only one side still has was removed by the other. If it is unchanged, it is
        // dropped silently; if changed, it is reported, and kept only when ours is the side that
        // has it.
        if (ga >= 0 && gb >= 0)
            of_a[static_cast<std::size_t>(ga)] = merge_group(m, so, go, sa, ga, sb, gb);
        else if (gb >= 0 && !so.same(go, sb, gb))
            m.conflict(DiffSection::Reserves, so.name(go), "", so.whole(go), "", sb.whole(gb), so.line(go), 0,
                       sb.line(gb));
        else if (ga >= 0 && !so.same(go, sa, ga)) {
            m.conflict(DiffSection::Reserves, sa.name(ga), "", so.whole(go), sa.whole(ga), "", so.line(go),
                       sa.line(ga), 0);
            of_a[static_cast<std::size_t>(ga)] = sa.as_is(ga);
        }
    }
    std::vector<MergedGroup> groups;
    std::vector<bool> a_added_used(sa.groups.size(), false);
    // A group of ours that came from the base but has no entry in of_a was removed by theirs and
    // is left out. One with no base group is an addition and passes through as it is.
    for (std::size_t g = 0; g < sa.groups.size(); ++g) {
        if (!from_base[g])
            groups.push_back(sa.as_is(static_cast<int>(g)));
        else if (of_a[g])
            groups.push_back(std::move(*of_a[g]));
    }
    // What is left of theirs are its additions. One that equals an addition of ours is not
    // repeated, and each of ours can answer for only one.
    for (std::size_t g = 0; g < sb.groups.size(); ++g) {
        if (b_matched[g])
            continue;
        bool same = false;
        for (std::size_t h = 0; h < sa.groups.size() && !same; ++h)
            if (!from_base[h] && !a_added_used[h] && sb.same(static_cast<int>(g), sa, static_cast<int>(h)))
                a_added_used[h] = same = true;
        if (!same)
            groups.push_back(sb.as_is(static_cast<int>(g)));
    }
    Document& d = m.out.doc;
    for (MergedGroup& g : groups) {
        if (!g.header.empty())
            d.reserves.insert(d.reserves.size(), g.header, d.next_id++);
        for (MemberAt& mem : g.members) {
            // The id is drawn before the insert because it is both the entry's tag and the key of
            // its kept line in the merged notes.
            const EntryId id = d.next_id++;
            // A member line kept as it was read stays so.
            if (auto it = mem.from->notes.member_lines.find(mem.tag); it != mem.from->notes.member_lines.end())
                d.notes.member_lines.emplace(id, it->second);
            d.reserves.insert(d.reserves.size(), mem.text, id);
        }
    }
}

// ---- objectives ----

struct ObjAt {
    OBJECTIVE o;
    int occurrence;
    int line;
};

// Objectives have no identifier, so place and occurrence together name one. Those at (3,4), (5,1),
// (3,4) get occurrences 0, 0, 1. A count above kMaxObj is cut there to stay inside the array.
std::vector<ObjAt> objectives(const Document& d) {
    std::vector<ObjAt> out;
    const SCNFILE& s = d.scn_file;
    for (int i = 0; i < s.num_obj && i < kMaxObj; ++i) {
        int occurrence = 0;
        for (const ObjAt& x : out)
            occurrence += x.o.x == s.obj[i].x && x.o.y == s.obj[i].y;
        const std::size_t at = static_cast<std::size_t>(i);
        out.push_back({s.obj[i], occurrence,
                       d.notes.read && at < d.notes.objective_lines.size() ? d.notes.objective_lines[at] : 0});
    }
    return out;
}

// Returns a pointer into v, valid while v does not change, or null when no objective has that
// place and occurrence.
const ObjAt* find(const std::vector<ObjAt>& v, const ObjAt& like) {
    for (const ObjAt& x : v)
        if (x.o.x == like.o.x && x.o.y == like.o.y && x.occurrence == like.occurrence)
            return &x;
    return nullptr;
}

std::string obj_text(const ObjAt* x) {
    return x ? "value " + num(x->o.value) + ", side " + num(x->o.side) : "";
}

void merge_objectives(Merger& m) {
    const std::vector<ObjAt> vo = objectives(m.o.doc), va = objectives(m.a.doc), vb = objectives(m.b.doc);
    std::vector<OBJECTIVE> kept;
    auto hex = [](const ObjAt& x) { return num(x.o.x) + "," + num(x.o.y); };
    auto conflict = [&](const ObjAt& at, const ObjAt* o, const ObjAt* a, const ObjAt* b) {
        m.conflict(DiffSection::Objectives, hex(at), "", obj_text(o), obj_text(a), obj_text(b), o ? o->line : 0,
                   a ? a->line : 0, b ? b->line : 0);
    };
    auto pair = [](const ObjAt* x) { return std::pair(x->o.value, x->o.side); };
    for (const ObjAt& a : va) {
        const ObjAt *o = find(vo, a), *b = find(vb, a);
        // Without a base objective this is an addition of ours and is kept. With one, theirs
        // removed it: it goes if ours left it alone, and otherwise stays with a conflict.
        if (!b) {
            if (o && pair(o) != pair(&a))
                conflict(a, o, &a, nullptr); // theirs removed what ours changed
            if (!o || pair(o) != pair(&a))
                kept.push_back(a.o);
            continue;
        }
        bool c = false;
        // Value and side are merged as one pair. When both sides added an objective here there is
        // no base to judge by, so ours's pair is taken and a difference between the two is a
        // conflict.
        const auto got = o ? merge3(pair(o), pair(&a), pair(b), c) : pair(&a);
        if (c || (!o && pair(&a) != pair(b)))
            conflict(a, o, &a, b);
        OBJECTIVE x = a.o;
        std::tie(x.value, x.side) = got;
        kept.push_back(x);
    }
    // Only objectives that ours lacks are left for this loop. One that is in the base and
    // unchanged by theirs was removed by ours and stays out without a report.
    for (const ObjAt& b : vb) {
        if (find(va, b))
            continue;
        const ObjAt* o = find(vo, b);
        if (o && pair(o) != pair(&b))
            conflict(b, o, nullptr, &b); // ours removed what theirs changed
        else if (!o)
            kept.push_back(b.o); // added by theirs
    }
    SCNFILE& r = m.out.doc.scn_file;
    r.num_obj = 0;
    for (const OBJECTIVE& x : kept) {
        // Ours's objectives come first in kept and number at most kMaxObj, so what no longer fits
        // was added by theirs. That is why its text is reported in theirs's place.
        if (r.num_obj == kMaxObj) {
            ObjAt at{x, 0, 0};
            m.conflict(DiffSection::Objectives, hex(at), "", "", "", obj_text(&at), 0, 0, 0);
            continue;
        }
        r.obj[r.num_obj++] = x;
    }
}

// ---- the later lines ----

std::string joined(const std::vector<std::string>& v, int at, int n) {
    std::string s;
    for (int i = at; i < at + n; ++i)
        s += v[static_cast<std::size_t>(i)];
    // One line end is dropped so that a conflict's text does not finish with a break; those
    // between the lines remain.
    if (!s.empty() && s.back() == '\n')
        s.pop_back();
    return s;
}

std::vector<std::string> merge_lines(Merger& m, const std::vector<std::string>& o, int lo,
                                     const std::vector<std::string>& a, int la,
                                     const std::vector<std::string>& b, int lb) {
    LineMerge got = MergeLines(o, a, b);
    for (const MergeChunk& c : got.conflicts)
        m.conflict(DiffSection::Later, "", "", joined(o, c.o, c.o_n), joined(a, c.a, c.a_n), joined(b, c.b, c.b_n),
                   lo ? lo + c.o : 0, la ? la + c.a : 0, lb ? lb + c.b : 0);
    // Only the last line may lack its line end.
    for (std::size_t i = 0; i + 1 < got.lines.size(); ++i)
        if (got.lines[i].empty() || got.lines[i].back() != '\n')
            got.lines[i] += '\n';
    // A member of a local is not moved on return by itself, so without the explicit move all lines
    // would be copied.
    return std::move(got.lines);
}

} // namespace

MergedScenario MergeVersions(const Version& base, const Version& ours, const Version& theirs) {
    Merger m{base, ours, theirs, {}, {}};
    merge_header(m);
    merge_units(m);
    merge_reserves(m);
    merge_objectives(m);
    const CopiedLines &co = base.copied, &ca = ours.copied, &cb = theirs.copied;
    m.out.copied.between = merge_lines(m, co.between, co.between_line, ca.between, ca.between_line, cb.between,
                                       cb.between_line);
    m.out.copied.after = merge_lines(m, co.after, co.after_line, ca.after, ca.after_line, cb.after, cb.after_line);
    return std::move(m.out);
}

std::string DescribeConflict(const Conflict& c) {
    auto shown = [](const std::string& v) {
        if (v.empty())
            return std::string("none");
        std::string s = v;
        // The replacement contains no line break, so the search runs out and the loop ends.
        for (std::size_t at; (at = s.find('\n')) != std::string::npos;)
            s.replace(at, 1, " | ");
        return s;
    };
    std::string s;
    switch (c.section) {
    case DiffSection::Header: s = c.field; break;
    case DiffSection::Units: s = "unit " + c.entry; break;
    case DiffSection::Reserves: s = "group " + c.entry; break;
    case DiffSection::Objectives: s = "objective " + c.entry; break;
    case DiffSection::Later: s = "later lines " + std::to_string(c.line_ours); break;
    }
    // A header conflict already begins with its field. Elsewhere the field follows the entry, as
    // in "objective 3,4: base value 10, side 0, ours none, theirs value 20, side 0", where there
    // is no field to add.
    if (!c.field.empty() && c.section != DiffSection::Header)
        s += " " + c.field;
    return s + ": base " + shown(c.base) + ", ours " + shown(c.ours) + ", theirs " + shown(c.theirs);
}

} // namespace scn
