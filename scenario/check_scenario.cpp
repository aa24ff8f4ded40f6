// The whole-scenario check: every entry once, the identifiers counted by
// sorting their hashes (no table to look up per entry), the findings sorted
// by line.
#include "scenario/check_scenario.h"

#include <algorithm>
#include <functional>

namespace scn {

// Gathers the texts of both lists, works out for each entry how many share its identifier and what
// the order of battle says of it, then turns broken rules into spots sorted by file line.
// match_identifiers() must come before entries(), which reads the counts and strengths it fills.
// Texts are held as views and the document by reference, so describe() can tell a spot later from
// its list and index alone.
ScenarioCheck::ScenarioCheck(const Document& d, const CheckContext& ctx) : d_(d), ctx_(ctx) {
    for (List l : {List::Units, List::Reserves}) {
        const pf::ListStore& s = Entries(d, l);
        std::vector<std::string_view>& t = l == List::Units ? units_ : reserves_;
        t.reserve(static_cast<std::size_t>(s.size()));
        for (int i = 0, n = s.size(); i < n; ++i)
            t.push_back(s.at(i));
    }
    spots_.reserve(units_.size() / 4);
    match_identifiers();
    // These findings belong to no entry: index -1 marks that, and the list given is then never
    // read. Describe is called here just for the line to sort by.
    for (const Key& k : RecordFindings(d, ctx))
        add(k, List::Units, -1, Describe(d, ctx, k, {}, 0).line);
    entries(List::Units);
    entries(List::Reserves);
    std::sort(spots_.begin(), spots_.end(), [](const Spot& a, const Spot& b) {
        return a.line != b.line ? a.line < b.line : a.key < b.key;
    });
}

// Equal identifiers have equal hashes: after sorting the entries' and the
// order of battle's by hash, those that share one stand together and are
// told apart by their text. No table is looked up per entry.
void ScenarioCheck::match_identifiers() {
    struct Use {
        std::size_t hash;
        std::string_view id;
        List list;
        int index;
    };
    std::vector<Use> uses;
    uses.reserve(units_.size() + reserves_.size());
    for (List l : {List::Units, List::Reserves}) {
        const std::vector<std::string_view>& t = texts(l);
        // Entries without an identifier get no Use below, so they keep these values: 0 uses and
        // kUnlisted.
        uses_of(l).assign(t.size(), 0);
        oob_of(l).assign(t.size(), kUnlisted);
        for (std::size_t i = 0; i < t.size(); ++i)
            if (std::string_view id = IdentOf(l, t[i]); !id.empty())
                uses.push_back({std::hash<std::string_view>{}(id), id, l, static_cast<int>(i)});
    }
    auto by_hash = [](const auto& a, const auto& b) { return a.hash < b.hash; };
    std::sort(uses.begin(), uses.end(), by_hash);
    struct Element {
        std::size_t hash;
        std::string_view id;
        std::int8_t strength;
    };
    std::vector<Element> army;
    if (ctx_.oob) {
        army.reserve(ctx_.oob->size());
        ctx_.oob->each([&](std::string_view id, std::int8_t st) {
            army.push_back({std::hash<std::string_view>{}(id), id, st});
        });
        std::sort(army.begin(), army.end(), by_hash);
    }
    // The texts are looked at only where hashes meet.
    std::size_t e = 0;
    for (std::size_t i = 0; i < uses.size();) {
        std::size_t end = i + 1;
        while (end < uses.size() && uses[end].hash == uses[i].hash)
            ++end;
        // Both lists ascend by hash, so e never has to go back. It stops at the first element not
        // below this run's hash.
        while (e < army.size() && army[e].hash < uses[i].hash)
            ++e;
        for (std::size_t a = i; a < end; ++a) {
            // Starts at 1 for the entry itself: three entries with one identifier each get 3,
            // while a different identifier with the same hash adds nothing.
            int n = 1;
            for (std::size_t b = i; b < end; ++b)
                n += b != a && uses[a].id == uses[b].id;
            const auto at = static_cast<std::size_t>(uses[a].index);
            uses_of(uses[a].list)[at] = n;
            // Walks with x and leaves e in place, as the next entry of the run must search the
            // same elements.
            for (std::size_t x = e; x < army.size() && army[x].hash == uses[i].hash; ++x)
                if (army[x].id == uses[a].id)
                    oob_of(uses[a].list)[at] = army[x].strength;
        }
        i = end;
    }
}

OobAnswer ScenarioCheck::answer(List l, std::size_t i) const {
    const std::int8_t st = (l == List::Units ? unit_oob_ : reserve_oob_)[i];
    if (st != kUnlisted)
        return ListedAnswer(st);
    OobAnswer a;
    // kUnlisted also stands when there was no order of battle to search; asked tells the two
    // apart.
    a.asked = ctx_.oob != nullptr;
    return a;
}

void ScenarioCheck::entries(List l) {
    const pf::ListStore& s = Entries(d_, l);
    const Subject subject = l == List::Units ? Subject::Unit : Subject::Reserve;
    const std::vector<int>& uses = uses_of(l);
    const std::vector<std::string_view>& t = texts(l);
    for (int i = 0, n = s.size(); i < n; ++i) {
        std::string_view e = t[static_cast<std::size_t>(i)];
        const EntryId id = s.tag(i);
        const OobAnswer oob = answer(l, static_cast<std::size_t>(i));
        RuleSet rules = l == List::Units ? UnitRules(e, ctx_, oob) : ReserveRules(d_, id, e, ctx_, oob);
        if (uses[static_cast<std::size_t>(i)] > 1)
            rules |= Bit(Rule::DuplicateId);
        // Shifts until no bit is left: rules 12 has bits 2 and 3, giving UnknownId and
        // DuplicateId.
        for (int r = 0; rules; ++r, rules >>= 1)
            if (rules & 1)
                add({static_cast<Rule>(r), subject, id}, l, i, d_.notes.line_of(id));
    }
}

// warnings() is the number of spots less errors_, so a spot pushed elsewhere would upset both
// counts.
void ScenarioCheck::add(const Key& k, List l, int index, int line) {
    spots_.push_back({k, line, l, index});
    if (RuleSeverity(k.rule) == Severity::Error)
        ++errors_;
}

Finding ScenarioCheck::describe(const Spot& s) const {
    Finding f{s.key, Severity::Error, "", {}, {}, 0};
    describe(s, f);
    return f;
}

void ScenarioCheck::describe(const Spot& s, Finding& f) const {
    if (s.index < 0) {
        DescribeInto(d_, ctx_, s.key, {}, 0, f);
        return;
    }
    DescribeInto(d_, ctx_, s.key, texts(s.list)[static_cast<std::size_t>(s.index)],
                 uses_of(s.list)[static_cast<std::size_t>(s.index)], f);
}

} // namespace scn
