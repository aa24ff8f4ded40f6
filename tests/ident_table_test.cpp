// The checker's identifier table against a plain map of groups, through
// random adds and removals of identifiers that collide in their home slots,
// a whole fill as a check puts it, and the compaction of the names.
#include "scenario/ident_table.h"

#include "scenario/check_rules.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

namespace {

using Groups = std::map<std::string, std::vector<scn::EntryId>>;

void ExpectSame(const scn::IdentTable& t, const Groups& want, int names) {
    for (int n = 0; n < names; ++n) {
        const std::string ident = "1." + std::to_string(n);
        auto it = want.find(ident);
        const std::size_t count = it == want.end() ? 0 : it->second.size();
        ASSERT_EQ(t.count(ident), static_cast<int>(count)) << ident;
        const scn::IdentTable::Group g = t.uses(ident);
        ASSERT_EQ(g.size(), count) << ident;
        for (std::size_t i = 0; i < count; ++i) {
            EXPECT_EQ(g[i].id, it->second[i]) << ident;
            EXPECT_EQ(g[i].list, it->second[i] % 2 ? scn::List::Reserves : scn::List::Units) << ident;
        }
    }
}

TEST(IdentTable, AgreesWithAPlainMapThroughRandomChanges) {
    for (int names : {30, 5000}) {
        std::mt19937 rng(11 + names);
        scn::IdentTable t;
        Groups want;
        scn::EntryId next = 0;
        for (int step = 0; step < 30000; ++step) {
            const std::string ident = "1." + std::to_string(rng() % names);
            std::vector<scn::EntryId>& g = want[ident];
            if (!g.empty() && rng() % 2) {
                const std::size_t at = rng() % g.size();
                t.remove(ident, g[at]);
                g.erase(g.begin() + static_cast<long>(at));
            } else {
                const scn::EntryId id = next++;
                t.add(ident, {id, id % 2 ? scn::List::Reserves : scn::List::Units});
                g.push_back(id);
            }
            if (g.empty()) want.erase(ident);
            t.remove(ident, ~scn::EntryId{0} >> 1); // an entry it does not have: nothing changes
            if (step % 1999 == 0) ExpectSame(t, want, names);
        }
        ExpectSame(t, want, names);
    }
}

TEST(IdentTable, AWholeFillIsFoundAsAddsWouldHaveMadeIt) {
    scn::IdentTable t;
    t.reset(3000);
    Groups want;
    for (int n = 0; n < 3000; ++n) {
        const std::string ident = "1." + std::to_string(n);
        scn::IdentTable::Group g;
        for (int k = 0; k <= n % 3; ++k) {
            const scn::EntryId id = static_cast<scn::EntryId>(n * 4 + k);
            g.push_back({id, id % 2 ? scn::List::Reserves : scn::List::Units});
            want[ident].push_back(id);
        }
        t.put(ident, scn::TextHash{}(ident), g);
    }
    ExpectSame(t, want, 3000);
    // Every name going out but a few makes the table pack its names again.
    for (int n = 0; n < 2990; ++n) {
        const std::string ident = "1." + std::to_string(n);
        for (scn::EntryId id : want[ident]) t.remove(ident, id);
        want.erase(ident);
    }
    ExpectSame(t, want, 3000);
    t.release();
    ExpectSame(t, {}, 3000);
}

} // namespace
