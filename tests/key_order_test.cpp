// The checker's ordered findings against a std::set over many random
// inserts and erases, so that blocks split, empty and go.
#include "scenario/key_order.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <set>

namespace {

TEST(KeyOrder, PlacesAgreeWithASortedSetThroughSplitsAndEmptiedBlocks) {
    scn::KeyOrder order;
    std::set<scn::Key> want;
    std::mt19937 rng(3);
    auto key = [&] {
        const auto rule = static_cast<scn::Rule>(rng() % scn::kRuleCount);
        return scn::Key{rule, static_cast<scn::Subject>(rng() % 8), rng() % 5000};
    };
    for (int step = 0; step < 40000; ++step) {
        const scn::Key k = key();
        // Grow for a while, then shrink, so that blocks both split and empty.
        if ((step / 10000) % 2 == 0 ? rng() % 4 != 0 : rng() % 4 == 0)
            ASSERT_EQ(order.insert(k), want.insert(k).second);
        else
            ASSERT_EQ(order.erase(k), want.erase(k) == 1);
        ASSERT_EQ(order.size(), static_cast<int>(want.size()));
        if (step % 97 == 0 && !want.empty()) {
            const int place = static_cast<int>(rng() % want.size());
            const scn::Key& at = *std::next(want.begin(), place);
            ASSERT_EQ(order.at(place), at);
            ASSERT_EQ(order.rank(at), place);
            ASSERT_TRUE(order.contains(at));
            ASSERT_EQ(order.rank(k), static_cast<int>(std::distance(want.begin(), want.lower_bound(k))));
        }
    }
    std::vector<scn::Key> listed;
    order.each([&](const scn::Key& k) { listed.push_back(k); });
    EXPECT_EQ(listed, std::vector<scn::Key>(want.begin(), want.end()));
    std::vector<scn::PackedKey> packed;
    for (const scn::Key& k : listed) packed.push_back(scn::Pack(k));
    order.assign(packed);
    for (int place = 0; place < order.size(); place += 37) EXPECT_EQ(order.at(place), listed[place]);
    order.clear();
    EXPECT_EQ(order.size(), 0);
    EXPECT_FALSE(order.contains(listed.front()));
}

// Keys are kept in eight bytes: they order as the keys do and come back whole.
TEST(KeyOrder, PackedKeysOrderAsTheKeys) {
    using scn::Rule, scn::Subject;
    const scn::Key keys[] = {
        {Rule::NotAScenario, Subject::File, 0},  {Rule::NotAScenario, Subject::File, 9},
        {Rule::UnknownId, Subject::Unit, 1},     {Rule::UnknownId, Subject::Unit, scn::kItemMask},
        {Rule::UnknownId, Subject::Reserve, 0},  {Rule::DirLoc, Subject::Objective, 19},
        {Rule::HeadingUnit, Subject::Reserve, 5}, {Rule::HeadingUnit, Subject::Reserve, 6},
    };
    for (const scn::Key& a : keys) {
        EXPECT_EQ(scn::Unpack(scn::Pack(a)), a);
        for (const scn::Key& b : keys) EXPECT_EQ(a < b, scn::Pack(a) < scn::Pack(b));
    }
}

} // namespace
