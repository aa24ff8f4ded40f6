// The whole scenario checked at once, as the command line does it.
#pragma once

#include "scenario/check_rules.h"

#include <string_view>
#include <unordered_map>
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
    int errors() const { return errors_; }
    int warnings() const { return static_cast<int>(spots_.size()) - errors_; }

private:
    void entries(List l);
    void add(const Key& k, List l, int index);

    const Document& d_;
    CheckContext ctx_;
    std::vector<Spot> spots_;
    std::unordered_map<std::string_view, int> uses_; // views into d's entries
    int errors_ = 0;
};

} // namespace scn
