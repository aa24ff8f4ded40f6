// The checker's table of entries with findings against a plain map, through
// random puts, replacements and removals: growth, the moves of removal in
// runs that wrap round the end, and the packing of the texts.
#include "scenario/flagged_table.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

namespace {

struct Want {
    scn::List list;
    scn::RuleSet rules;
    std::string text;
};

void ExpectSame(const scn::FlaggedTable& t, const std::map<scn::EntryId, Want>& want, scn::EntryId below) {
    ASSERT_EQ(t.size(), want.size());
    for (scn::EntryId id = 0; id < below; ++id) {
        scn::FlaggedTable::Entry e{};
        auto it = want.find(id);
        ASSERT_EQ(t.find(id, e), it != want.end()) << id;
        if (it == want.end()) continue;
        EXPECT_EQ(e.list, it->second.list) << id;
        EXPECT_EQ(e.rules, it->second.rules) << id;
        EXPECT_EQ(e.text, it->second.text) << id;
    }
}

TEST(FlaggedTable, AgreesWithAPlainMapThroughRandomChanges) {
    // Few ids crowd the slots' runs; many leave most of them free.
    for (scn::EntryId ids : {40u, 3000u}) {
        std::mt19937 rng(7 + static_cast<unsigned>(ids));
        scn::FlaggedTable t;
        std::map<scn::EntryId, Want> want;
        for (int step = 0; step < 20000; ++step) {
            const scn::EntryId id = rng() % ids;
            if (rng() % 3 == 0) {
                t.erase(id);
                want.erase(id);
            } else {
                const scn::List list = rng() % 2 ? scn::List::Units : scn::List::Reserves;
                const scn::RuleSet rules = (rng() & 0x1FFFFu) | 1u;
                std::string text(rng() % 99, 'a');
                for (char& c : text) c = static_cast<char>('a' + rng() % 26);
                t.set(id, list, rules, text);
                want[id] = {list, rules, text};
            }
            if (step % 997 == 0) ExpectSame(t, want, ids);
        }
        ExpectSame(t, want, ids);
        t.clear();
        ExpectSame(t, {}, ids);
        t.set(5, scn::List::Units, 2, "again");
        ExpectSame(t, {{5, {scn::List::Units, 2, "again"}}}, ids);
        t.release();
        ExpectSame(t, {}, ids);
    }
}

TEST(FlaggedTable, ReservedRoomTakesEveryEntryAndLargeIdsAreKeys) {
    scn::FlaggedTable t;
    t.reserve(1000);
    std::map<scn::EntryId, Want> want;
    for (scn::EntryId i = 0; i < 1000; ++i) {
        const scn::EntryId id = i * 0x100000001ull; // ids far apart and above 32 bits
        t.set(id, scn::List::Reserves, scn::RuleSet{1} << (i % 17), std::to_string(i));
        want[id] = {scn::List::Reserves, scn::RuleSet{1} << (i % 17), std::to_string(i)};
    }
    ASSERT_EQ(t.size(), 1000u);
    for (const auto& [id, w] : want) {
        scn::FlaggedTable::Entry e{};
        ASSERT_TRUE(t.find(id, e));
        EXPECT_EQ(e.rules, w.rules);
        EXPECT_EQ(e.text, w.text);
    }
    scn::FlaggedTable::Entry e{};
    EXPECT_FALSE(t.find(1, e));
}

} // namespace
