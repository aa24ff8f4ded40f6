// The whole-scenario check: every entry once, the identifiers counted in a
// hash, the findings sorted by line.
#include "scenario/check_scenario.h"

#include <algorithm>

namespace scn {

ScenarioCheck::ScenarioCheck(const Document& d, const CheckContext& ctx) : d_(d), ctx_(ctx) {
    uses_.reserve(static_cast<std::size_t>(d.units.size()));
    for (List l : {List::Units, List::Reserves}) {
        const pf::ListStore& s = Entries(d, l);
        for (int i = 0, n = s.size(); i < n; ++i)
            if (std::string_view id = IdentOf(l, s.at(i)); !id.empty())
                ++uses_[id];
    }
    for (const Key& k : RecordFindings(d, ctx))
        add(k, List::Units, -1);
    entries(List::Units);
    entries(List::Reserves);
    std::sort(spots_.begin(), spots_.end(), [](const Spot& a, const Spot& b) {
        return a.line != b.line ? a.line < b.line : a.key < b.key;
    });
}

void ScenarioCheck::entries(List l) {
    const pf::ListStore& s = Entries(d_, l);
    const Subject subject = l == List::Units ? Subject::Unit : Subject::Reserve;
    for (int i = 0, n = s.size(); i < n; ++i) {
        std::string_view e = s.at(i);
        const EntryId id = s.tag(i);
        RuleSet rules = l == List::Units ? UnitRules(e, ctx_) : ReserveRules(d_, id, e, ctx_);
        if (std::string_view ident = IdentOf(l, e); !ident.empty() && uses_[ident] > 1)
            rules |= Bit(Rule::DuplicateId);
        for (int r = 0; rules; ++r, rules >>= 1)
            if (rules & 1)
                add({static_cast<Rule>(r), subject, id}, l, i);
    }
}

void ScenarioCheck::add(const Key& k, List l, int index) {
    const bool entry = index >= 0;
    const int line = entry ? d_.notes.line_of(k.item) : Describe(d_, ctx_, k, {}, 0).line;
    spots_.push_back({k, line, l, index});
    if (RuleSeverity(k.rule) == Severity::Error)
        ++errors_;
}

Finding ScenarioCheck::describe(const Spot& s) const {
    if (s.index < 0)
        return Describe(d_, ctx_, s.key, {}, 0);
    std::string_view e = Entries(d_, s.list).at(s.index);
    auto it = uses_.find(IdentOf(s.list, e));
    return Describe(d_, ctx_, s.key, e, it == uses_.end() ? 0 : it->second);
}

} // namespace scn
