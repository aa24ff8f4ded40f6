// The whole scenario checked at once, as the command line does it.
#pragma once

#include "scenario/check_rules.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace scn {

class ScenarioCheck {
public:
    // Where a finding lies: its key, its file line, and its entry's list
    // and index (-1 for the record and the file).
    struct Spot {
        Key key;
        int line;
        List list;
        int index;
    };

    // Checks `d`, which must not change while this object is used.
    ScenarioCheck(const Document& d, const CheckContext& ctx);

    // In file order: by line, then by rule.
    const std::vector<Spot>& spots() const { return spots_; }
    Finding describe(const Spot& s) const;
    void describe(const Spot& s, Finding& f) const; // into f, keeping its strings' room
    // Findings are told in line order, their entries stand in list order:
    // asking for the text of a finding told soon hides the wait for it.
    void prefetch(const Spot& s) const {
        if (s.index >= 0)
            __builtin_prefetch(texts(s.list)[static_cast<std::size_t>(s.index)].data());
    }
    int errors() const { return errors_; }
    int warnings() const { return static_cast<int>(spots_.size()) - errors_; }

private:
    void match_identifiers();
    void entries(List l);
    void add(const Key& k, List l, int index, int line);
    std::vector<int>& uses_of(List l) { return l == List::Units ? unit_uses_ : reserve_uses_; }
    const std::vector<int>& uses_of(List l) const { return l == List::Units ? unit_uses_ : reserve_uses_; }
    const std::vector<std::string_view>& texts(List l) const { return l == List::Units ? units_ : reserves_; }

    const Document& d_;
    CheckContext ctx_;
    std::vector<Spot> spots_;
    // Entries that carry each entry's identifier (0: it carries none), and
    // the order of battle's strength of it (kUnlisted: not listed).
    std::vector<int> unit_uses_, reserve_uses_;
    std::vector<std::int8_t> unit_oob_, reserve_oob_;
    static constexpr std::int8_t kUnlisted = -2;
    std::vector<std::int8_t>& oob_of(List l) { return l == List::Units ? unit_oob_ : reserve_oob_; }
    OobAnswer answer(List l, std::size_t i) const;
    std::vector<std::string_view> units_, reserves_; // the entries' texts, fetched once
    int errors_ = 0;
};

} // namespace scn
