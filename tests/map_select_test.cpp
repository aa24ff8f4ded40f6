// The map's selection of several counters, without a window: the counters a
// rubber band takes, and where a dragged set lands, in both column parities.
#include "map/hit.h"
#include "map/index.h"
#include "map/layout.h"
#include "map/scene.h"
#include "scenario/entries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using hexmap::Box;
using hexmap::Hex;
using hexmap::Item;
using hexmap::ItemKind;
using hexmap::Pt;
using scn::List;

std::string Unit(const std::string& id, Hex h, int loc = 0) {
    UNITREC u{};
    u.name = id;
    u.dir = 1;
    u.loc = static_cast<std::int16_t>(loc);
    u.st = 5;
    u.x = static_cast<std::int16_t>(h.x);
    u.y = static_cast<std::int16_t>(h.y);
    return FormatUnitEntry(u);
}

class Band : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        ScnDefaults(d.scn_file);
        scene.set_odd_lower(GetParam());
    }
    void build() { scene.rebuild(); }
    // The names of the units the band from a to b takes, sorted.
    std::vector<std::string> taken(Pt a, Pt b) const {
        std::vector<std::string> out;
        for (const Item* it : scene.counters_in({a, b})) {
            EXPECT_EQ(it->kind, ItemKind::Counter);
            out.emplace_back(UnitName(d.units.at(scene.index().list_index(d, *it))));
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    Pt centre(Hex h) const { return scene.grid().center(h); }
    scn::Document d;
    hexmap::Scene scene{d};
};

// Seven counters in one hex, one at each place: a band no larger than a
// point takes the one whose square holds the point, and only it (the band
// goes by the counters' squares, not by their hexes).
TEST_P(Band, APointTakesTheCounterWhoseSquareHoldsIt) {
    const std::vector<int> locs{0, 1, 2, 4, 8, 16, 32};
    for (int loc : locs) scn::DocAdd(d, List::Units, Unit("L" + std::to_string(loc), {4, 5}, loc));
    build();
    for (int i = 0; i < d.units.size(); ++i) {
        const Item* it = scene.index().find({ItemKind::Counter, d.units.tag(i)});
        ASSERT_NE(it, nullptr);
        const Box b = hexmap::CounterBox(scene.grid(), *it);
        const Pt mid{(b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2};
        EXPECT_EQ(taken(mid, mid), std::vector<std::string>{std::string(UnitName(d.units.at(i)))}) << d.units.at(i);
    }
    // Beside the hex, the band takes nothing; round the hex, all seven.
    const Pt c = centre({4, 5});
    EXPECT_TRUE(taken({c.x + 0.9, c.y}, {c.x + 0.95, c.y + 0.02}).empty());
    EXPECT_EQ(taken({c.x - 1, c.y - 1}, {c.x + 1, c.y + 1}).size(), locs.size());
}

// A band over many hexes, its corners given either way round: every counter
// of the hexes inside, across chunks and below zero, and no reserve marker or
// objective; counters of hexes outside stay out.
TEST_P(Band, ABandTakesTheCountersOfTheHexesInsideIt) {
    const std::vector<std::pair<std::string, Hex>> inside{
        {"in.a", {-2, -2}}, {"in.b", {0, 0}}, {"in.c", {15, 15}}, {"in.d", {16, 16}}, {"in.e", {19, 3}}, {"in.f", {19, 19}}};
    const std::vector<std::pair<std::string, Hex>> outside{
        {"out.a", {-5, 0}}, {"out.b", {22, 5}}, {"out.c", {5, -5}}, {"out.d", {5, 22}}, {"out.e", {300, 300}}};
    for (const auto& [name, h] : inside) scn::DocAdd(d, List::Units, Unit(name, h, 4));
    for (const auto& [name, h] : outside) scn::DocAdd(d, List::Units, Unit(name, h));
    scn::DocAdd(d, List::Reserves, FormatRsvHdr(RSVHDR{7, 2, 1863, 10, 0, 3, 3, 0, 0, 0}));
    d.scn_file.num_obj = 1;
    d.scn_file.obj[0] = {10, 1, 4, 4};
    build();
    std::vector<std::string> want;
    for (const auto& [name, h] : inside) want.push_back(name);
    const Pt a = centre({-3, -3}), b = centre({20, 20});
    EXPECT_EQ(taken(a, b), want);
    EXPECT_EQ(taken(b, a), want);
    EXPECT_EQ(taken({a.x, b.y}, {b.x, a.y}), want);
    // The whole map: every counter, and nothing else.
    EXPECT_EQ(taken({-1e4, -1e4}, {1e4, 1e4}).size(), inside.size() + outside.size());
}

INSTANTIATE_TEST_SUITE_P(BothParities, Band, ::testing::Bool());

// A dragged set keeps its shape on the screen: wherever the dragged hex
// lands, by an odd or even number of columns, up or down, every hex of the
// set keeps its offset from the others in the world (the centres move by
// one vector), in both column parities.
TEST(DraggedSet, KeepsItsShapeInBothParities) {
    const std::vector<Hex> set{{2, 5}, {3, 5}, {3, 6}, {4, 4}, {7, 9}, {0, 0}, {-3, 2}};
    const std::vector<Hex> targets{{2, 5}, {3, 5}, {4, 1}, {5, 8}, {-1, 3}, {10, 0}, {-6, -6}, {1, 5}};
    for (bool odd_lower : {true, false}) {
        const hexmap::HexGrid g(odd_lower);
        for (Hex to : targets) {
            const Hex from = set.front();
            ASSERT_EQ(hexmap::KeepShape(g, from, from, to), to);
            const Pt shift{g.center(to).x - g.center(from).x, g.center(to).y - g.center(from).y};
            for (Hex p : set) {
                const Pt was = g.center(p), now = g.center(hexmap::KeepShape(g, p, from, to));
                EXPECT_NEAR(now.x - was.x, shift.x, 1e-9) << p.x << "," << p.y << " to " << to.x << "," << to.y;
                EXPECT_NEAR(now.y - was.y, shift.y, 1e-9)
                    << p.x << "," << p.y << " to " << to.x << "," << to.y << " odd_lower " << odd_lower;
            }
        }
    }
    // A hex and its lower right neighbour moved one column on: the
    // neighbour is again the lower right one of where the first lands.
    EXPECT_EQ(hexmap::KeepShape(hexmap::HexGrid(true), {3, 5}, {2, 5}, {3, 5}), (Hex{4, 6}));
    EXPECT_EQ(hexmap::KeepShape(hexmap::HexGrid(false), {3, 6}, {2, 5}, {3, 5}), (Hex{4, 5}));
}

} // namespace
