// The checker kept up to date change by change. Findings are kept in their
// listed order with the place of each; the entries with findings keep their
// text, so that their findings can be told again when another entry changes
// them.
#include "scenario/checker.h"

#include "scenario/entries.h"
#include "scenario/flagged_table.h"
#include "scenario/key_order.h"
#include "scenario/liststore.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>

namespace scn {

struct Checker::Order {
    KeyOrder keys;
};

namespace {

// The entries (or identifiers) of one step of check_all().
constexpr std::size_t kStepEntries = 16384;

Subject subject_of(List l) { return l == List::Units ? Subject::Unit : Subject::Reserve; }

// Folded text `t` begins with `prefix`.
bool begins_nocase(std::string_view t, std::string_view prefix) {
    return t.size() >= prefix.size() && pf::compare_nocase(t.substr(0, prefix.size()), prefix) == 0;
}

// The text of entry `id` that carries `ident`. Units stand in text order,
// each beginning with its identifier and a blank, so a binary search finds
// the run of those that carry it; the list may be out of order after edits
// in place, and the Reserves list is in no order: then every entry is looked at.
std::string_view text_of(const Document& d, List l, EntryId id, std::string_view ident) {
    const pf::ListStore& s = Entries(d, l);
    if (l == List::Units) {
        const std::string prefix = std::string(ident) + ' ';
        int lo = 0, hi = s.size();
        while (lo < hi) {
            int mid = lo + (hi - lo) / 2;
            if (pf::compare_nocase(s.at(mid), prefix) < 0)
                lo = mid + 1;
            else
                hi = mid;
        }
        for (int i = lo; i < s.size() && begins_nocase(s.at(i), prefix); ++i)
            if (s.tag(i) == id)
                return s.at(i);
    }
    for (int i = 0, n = s.size(); i < n; ++i)
        if (s.tag(i) == id)
            return s.at(i);
    return {};
}

// Sorts `v` by key(item) (below `below`), keeping the order of those with
// one key: a radix sort of a few passes, each reading the items in order and
// writing them to as many places as a pass has digits.
template <class Vector, class Key>
void RadixSort(Vector& v, std::uint32_t below, Key key) {
    using T = typename Vector::value_type;
    constexpr int kBits = 11;
    constexpr std::uint32_t kDigits = std::uint32_t{1} << kBits;
    Vector out(v.size());
    for (int shift = 0; shift < 32 && below > 1 && (below - 1) >> shift; shift += kBits) {
        std::vector<std::size_t> at(kDigits + 1, 0);
        for (const T& x : v)
            ++at[((key(x) >> shift) & (kDigits - 1)) + 1];
        for (std::uint32_t i = 0; i < kDigits; ++i)
            at[i + 1] += at[i];
        for (T& x : v)
            out[at[(key(x) >> shift) & (kDigits - 1)]++] = std::move(x);
        v.swap(out);
    }
}

// An entry's identifier, where the identifier table keeps it.
// One of up to 16 characters is copied while the list is read in order, so
// that a walk in bucket order reads no list text.
struct Ident {
    std::uint32_t bucket;
    std::uint32_t place; // units first, then reserves, each in list order
    std::size_t hash;
    std::string_view text;
    EntryId entry;
    std::array<char, 16> copy;
    std::string_view id() const {
        return text.size() <= copy.size() ? std::string_view(copy.data(), text.size()) : text;
    }
};

// The identifiers of d's entries by bucket, in list order within one.
pf::BigVector<Ident> IdentsByBucket(const Document& d, const IdentTable& table) {
    const int units = d.units.size();
    pf::BigVector<Ident> idents;
    idents.reserve(static_cast<std::size_t>(units + d.reserves.size()));
    for (List l : {List::Units, List::Reserves}) {
        const int base = l == List::Units ? 0 : units;
        Entries(d, l).each([&](int i, std::string_view e, std::uint64_t tag) {
            if (std::string_view id = IdentOf(l, e); !id.empty()) {
                const std::size_t h = TextHash{}(id);
                Ident& x = idents.emplace_back();
                const auto home = static_cast<std::uint32_t>(table.home(h));
                x = {home, static_cast<std::uint32_t>(base + i), h, id, tag, {}};
                id.copy(x.copy.data(), std::min(id.size(), x.copy.size()));
            }
        });
    }
    const auto buckets = static_cast<std::uint32_t>(table.slot_count());
    RadixSort(idents, buckets, [](const Ident& x) { return x.bucket; });
    return idents;
}

// An element of the order of battle, where the same table keeps it.
struct Element {
    std::uint32_t bucket;
    std::size_t hash;
    std::string_view id;
    std::int8_t strength;
};

std::vector<Element> ArmyByBucket(const OobIndex* oob, const IdentTable& table) {
    std::vector<Element> army;
    if (!oob)
        return army;
    army.reserve(oob->size());
    oob->each([&](std::string_view id, std::int8_t st) {
        const std::size_t h = TextHash{}(id);
        army.push_back({static_cast<std::uint32_t>(table.home(h)), h, id, st});
    });
    const auto buckets = static_cast<std::uint32_t>(table.slot_count());
    RadixSort(army, buckets, [](const Element& x) { return x.bucket; });
    return army;
}

bool same_start(const SCNFILE& a, const SCNFILE& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
           a.minute == b.minute;
}

} // namespace

Checker::Checker() : order_(std::make_unique<Order>()) {}
Checker::~Checker() = default;

int Checker::size() const { return order_->keys.size(); }

Key Checker::at(int place) const { return order_->keys.at(place); }

int Checker::place_of(const Key& k) const { return order_->keys.contains(k) ? order_->keys.rank(k) : -1; }

void Checker::each(const std::function<void(const Key&)>& fn) const { order_->keys.each(fn); }

int Checker::uses(std::string_view ident) const { return groups_.count(ident); }

Finding Checker::describe(const Document& d, const Key& k) const {
    Finding f{k, Severity::Error, "", {}, {}, 0};
    describe(d, k, f);
    return f;
}

void Checker::describe(const Document& d, const Key& k, Finding& f) const {
    if (k.subject != Subject::Unit && k.subject != Subject::Reserve) {
        DescribeInto(d, ctx_, k, {}, 0, f);
        return;
    }
    FlaggedTable::Entry e{};
    const std::string_view text = flagged_.find(k.item, e) ? e.text : std::string_view();
    const List l = k.subject == Subject::Unit ? List::Units : List::Reserves;
    // Only the duplicate rule tells how many entries share the identifier.
    const int n = k.rule == Rule::DuplicateId ? uses(IdentOf(l, text)) : 0;
    DescribeInto(d, ctx_, k, text, n, f);
}

void Checker::clear() {
    order_->keys.clear();
    flagged_.clear();
    groups_.reset(0);
    record_.clear();
    errors_ = 0;
}

void Checker::release() {
    order_ = std::make_unique<Order>();
    order_->keys.clear();
    flagged_.release();
    groups_.release();
    std::vector<Key>().swap(record_);
    errors_ = 0;
}

// ---- the findings and their places -------------------------------------------

void Checker::add(const Key& k) {
    if (!order_->keys.insert(k))
        return;
    if (RuleSeverity(k.rule) == Severity::Error)
        ++errors_;
    if (listener_)
        listener_->added(order_->keys.rank(k), k);
}

void Checker::remove(const Key& k) {
    if (!listener_) {
        if (order_->keys.erase(k) && RuleSeverity(k.rule) == Severity::Error)
            --errors_;
        return;
    }
    if (!order_->keys.contains(k))
        return;
    const int place = order_->keys.rank(k);
    order_->keys.erase(k);
    if (RuleSeverity(k.rule) == Severity::Error)
        --errors_;
    listener_->removed(place, k);
}

void Checker::retell(const Key& k) {
    if (listener_ && order_->keys.contains(k))
        listener_->retold(order_->keys.rank(k), k);
}

// Entry `id` now breaks `rules`: the findings it lost go, the new ones come,
// the ones it keeps are told again.
void Checker::set_rules(List l, EntryId id, std::string_view text, RuleSet rules) {
    RuleSet before = 0;
    if (FlaggedTable::Entry e{}; flagged_.find(id, e))
        before = e.rules;
    if (rules)
        flagged_.set(id, l, rules, text);
    else
        flagged_.erase(id);
    const Subject subject = subject_of(l);
    for (int r = 0; r < kRuleCount; ++r) {
        const RuleSet bit = Bit(static_cast<Rule>(r));
        const Key k{static_cast<Rule>(r), subject, id};
        if ((before & bit) && !(rules & bit))
            remove(k);
        else if (!(before & bit) && (rules & bit))
            add(k);
        else if (before & bit)
            retell(k);
    }
}

RuleSet Checker::own_rules(const Document& d, List l, EntryId id, std::string_view text) const {
    return l == List::Units ? UnitRules(text, ctx_) : ReserveRules(d, id, text, ctx_);
}

// ---- entries -------------------------------------------------------------------

void Checker::gain_duplicate(const Document& d, const Use& u, std::string_view ident) {
    if (FlaggedTable::Entry e{}; flagged_.find(u.id, e)) {
        set_rules(u.list, u.id, std::string(e.text), e.rules | Bit(Rule::DuplicateId));
        return;
    }
    set_rules(u.list, u.id, text_of(d, u.list, u.id, ident), Bit(Rule::DuplicateId));
}

void Checker::entry_in(const Document& d, List l, EntryId id, std::string_view text) {
    RuleSet rules = own_rules(d, l, id, text);
    const std::string_view ident = IdentOf(l, text);
    int carried = 0;
    if (!ident.empty()) {
        groups_.add(ident, {id, l});
        carried = groups_.count(ident);
        if (carried >= 2)
            rules |= Bit(Rule::DuplicateId);
    }
    set_rules(l, id, text, rules);
    if (carried < 2)
        return;
    // The entries that carried it before this one; gain_duplicate and
    // retell change no group, so the view holds through the walk.
    Use one{};
    const std::span<const Use> all = groups_.uses(ident, one);
    const std::span<const Use> others = all.first(all.size() - 1);
    for (const Use& u : others) {
        if (others.size() == 1)
            gain_duplicate(d, u, ident);
        else
            retell({Rule::DuplicateId, subject_of(u.list), u.id});
    }
}

void Checker::entry_out(List l, EntryId id, std::string_view text) {
    set_rules(l, id, text, 0);
    const std::string_view ident = IdentOf(l, text);
    if (ident.empty())
        return;
    groups_.remove(ident, id);
    Use one{};
    const std::span<const Use> g = groups_.uses(ident, one);
    if (g.empty())
        return;
    if (g.size() == 1) {
        const Use last = g.front();
        if (FlaggedTable::Entry e{}; flagged_.find(last.id, e))
            set_rules(last.list, last.id, std::string(e.text), e.rules & ~Bit(Rule::DuplicateId));
        return;
    }
    for (const Use& u : g)
        retell({Rule::DuplicateId, subject_of(u.list), u.id});
}

// ---- the record and the notes ----------------------------------------------------

void Checker::record_changed(const Document& d, bool start_changed) {
    std::vector<Key> now = RecordFindings(d, ctx_);
    std::vector<Key> gone, came, kept;
    std::set_difference(record_.begin(), record_.end(), now.begin(), now.end(), std::back_inserter(gone));
    std::set_difference(now.begin(), now.end(), record_.begin(), record_.end(), std::back_inserter(came));
    std::set_intersection(now.begin(), now.end(), record_.begin(), record_.end(), std::back_inserter(kept));
    record_ = std::move(now);
    for (const Key& k : gone)
        remove(k);
    for (const Key& k : came)
        add(k);
    for (const Key& k : kept)
        retell(k);
    if (start_changed)
        recheck_arrivals(d);
}

// Every reserve header against a new start of the scenario.
void Checker::recheck_arrivals(const Document& d) {
    const pf::ListStore& s = d.reserves;
    for (int i = 0, n = s.size(); i < n; ++i) {
        std::string_view e = s.at(i);
        if (IsMemberEntry(e))
            continue;
        const EntryId id = s.tag(i);
        const RuleSet rules = ReserveRules(d, id, e, ctx_);
        FlaggedTable::Entry was{};
        if (rules || flagged_.find(id, was))
            set_rules(List::Reserves, id, e, rules);
    }
}

// Each entry's identifier is matched to the others and to the order of
// battle in the order of the groups' buckets: the groups are then filled
// bucket after bucket, and the order of battle is never looked up per entry.
// Entries without an identifier are left to ask it as one change would.
pf::BigVector<Checker::Match> Checker::match_all(const Document& d, const Step& step, bool& stopped) {
    const int units = d.units.size(), all = units + d.reserves.size();
    groups_.reset(static_cast<std::size_t>(all));
    const pf::BigVector<Ident> idents = IdentsByBucket(d, groups_);
    // An order of battle larger than the scenario is asked per identifier
    // instead of being put in order.
    const bool ask = ctx_.oob && ctx_.oob->size() > idents.size();
    const std::vector<Element> army = ArmyByBucket(ask ? nullptr : ctx_.oob, groups_);
    // Written in the order of the walk, put in the order of the places at the end.
    pf::BigVector<Match> matches(idents.size());
    std::size_t done = 0;
    std::size_t e = 0;
    std::size_t next_step = kStepEntries;
    Group g; // one identifier's, its room kept from one to the next
    for (std::size_t i = 0; i < idents.size();) {
        if (step && i >= next_step) {
            next_step = i + kStepEntries;
            if (!step(0.5 * static_cast<double>(i) / static_cast<double>(idents.size()))) {
                stopped = true;
                return {};
            }
        }
        const std::uint32_t bucket = idents[i].bucket;
        std::size_t end = i + 1;
        while (end < idents.size() && idents[end].bucket == bucket)
            ++end;
        while (e < army.size() && army[e].bucket < bucket)
            ++e;
        // The texts are compared only where hashes meet.
        auto same = [&](std::size_t a, std::size_t b) {
            return a == b || (idents[a].hash == idents[b].hash && idents[a].id() == idents[b].id());
        };
        auto list_of = [&](std::size_t a) {
            return idents[a].place < static_cast<std::uint32_t>(units) ? List::Units : List::Reserves;
        };
        for (std::size_t a = i; a < end; ++a) {
            bool seen = false;
            for (std::size_t b = i; b < a && !seen; ++b)
                seen = same(a, b);
            if (seen)
                continue;
            g.clear();
            for (std::size_t b = a; b < end; ++b)
                if (same(a, b))
                    g.push_back({idents[b].entry, list_of(b)});
            std::int8_t st = ctx_.oob ? kUnlisted : kUnasked;
            if (ask) {
                if (const std::int8_t* found = ctx_.oob->find(idents[a].id()))
                    st = *found;
            }
            for (std::size_t x = e; x < army.size() && army[x].bucket == bucket; ++x)
                if (army[x].hash == idents[a].hash && army[x].id == idents[a].id())
                    st = army[x].strength;
            for (std::size_t b = a; b < end; ++b)
                if (same(a, b))
                    matches[done++] = {idents[b].place, static_cast<std::int32_t>(g.size()), st};
            groups_.put(idents[a].id(), idents[a].hash, g);
        }
        i = end;
    }
    RadixSort(matches, static_cast<std::uint32_t>(all), [](const Match& x) { return x.place; });
    return matches;
}

bool Checker::check_all(const Document& d, const Step& step) {
    clear();
    bool stopped = false;
    const pf::BigVector<Match> matches = match_all(d, step, stopped);
    if (stopped) {
        clear();
        return false;
    }
    std::size_t next = 0;
    // The entries with findings, and the findings gathered, then put in
    // order at once; the entries go into their table bucket after bucket.
    struct Found {
        List list;
        RuleSet rules;
        EntryId id;
        std::string_view text;
    };
    const int units = d.units.size();
    // Room for about one finding an entry; pages never written cost nothing.
    const auto entries = static_cast<std::size_t>(units + d.reserves.size());
    pf::BigVector<Found> found;
    found.reserve(entries);
    // Mapped on its own, so that its room goes back to the system at once
    // and not to a heap that keeps it.
    pf::BigVector<PackedKey> keys;
    keys.reserve(entries + entries / 4);
    for (List l : {List::Units, List::Reserves}) {
        const int base = l == List::Units ? 0 : units;
        const Subject subject = subject_of(l);
        Entries(d, l).each([&](int i, std::string_view e, std::uint64_t id) {
            const auto at = static_cast<std::size_t>(base + i);
            if (step && !stopped && at % kStepEntries == kStepEntries - 1)
                stopped = !step(0.5 + 0.5 * static_cast<double>(at) / static_cast<double>(entries));
            if (stopped)
                return;
            RuleSet rules;
            const Match* match = next < matches.size() && matches[next].place == at ? &matches[next++] : nullptr;
            if (!match) {
                rules = own_rules(d, l, id, e);
            } else {
                const std::int8_t st = match->oob;
                OobAnswer a;
                if (st != kUnasked && st != kUnlisted)
                    a = ListedAnswer(st);
                a.asked = st != kUnasked;
                rules = l == List::Units ? UnitRules(e, ctx_, a) : ReserveRules(d, id, e, ctx_, a);
            }
            if (match && match->uses > 1)
                rules |= Bit(Rule::DuplicateId);
            if (!rules)
                return;
            found.push_back({l, rules, id, e});
            for (int r = 0; r < kRuleCount; ++r)
                if (rules & Bit(static_cast<Rule>(r)))
                    keys.push_back(Pack({static_cast<Rule>(r), subject, id}));
        });
    }
    if (stopped) {
        clear();
        return false;
    }
    std::size_t chars = 0;
    for (const Found& f : found)
        chars += f.text.size();
    flagged_.reserve(found.size(), chars);
    for (const Found& f : found)
        flagged_.set(f.id, f.list, f.rules, f.text);
    record_ = RecordFindings(d, ctx_);
    for (const Key& k : record_)
        keys.push_back(Pack(k));
    std::sort(keys.begin(), keys.end());
    errors_ = static_cast<int>(std::count_if(keys.begin(), keys.end(), [](PackedKey k) {
        return RuleSeverity(Unpack(k).rule) == Severity::Error;
    }));
    order_->keys.assign(keys);
    if (listener_)
        listener_->reset();
    return true;
}

void Checker::changed(const Document& d, const DocChange& c) {
    switch (c.kind) {
    case ChangeKind::Inserted: entry_in(d, c.list, c.id, c.text); break;
    case ChangeKind::Removed: entry_out(c.list, c.id, c.old_text); break;
    case ChangeKind::Replaced:
        entry_out(c.list, c.id, c.old_text);
        entry_in(d, c.list, c.id, c.text);
        break;
    case ChangeKind::Reset: check_all(d); break;
    case ChangeKind::Record:
        record_changed(d, !c.old_record || !same_start(*c.old_record, d.scn_file));
        break;
    case ChangeKind::File: record_changed(d, false); break;
    case ChangeKind::Selected:
    case ChangeKind::Beside: break;
    }
}

} // namespace scn
