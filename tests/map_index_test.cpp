// The map's spatial index kept in step with the document, keyed on entry
// ids, against a fresh build after every kind of change; what each change
// marks to be drawn again; and hit testing at every item's shape.
#include "map/entry_fields.h"
#include "map/hit.h"
#include "map/index.h"
#include "map/layout.h"
#include "scenario/entries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

namespace {

using hexmap::Hex;
using hexmap::Item;
using hexmap::ItemKind;
using hexmap::MapIndex;
using scn::List;

// Makes a Units list entry by formatting a record, so its text has the form the index reads. The
// position, loc and flags vary by test; the rest is fixed. fa is the only field set to 3, which
// lets a later test find it in the text by searching for " 03 ".
std::string Unit(const std::string& id, int x, int y, int loc = 1, int flags = 0) {
    UNITREC u{};
    u.name = id;
    u.dir = 2;
    u.loc = static_cast<std::int16_t>(loc);
    u.st = 5;
    u.fa = 3;
    u.mv = 4;
    u.x = static_cast<std::int16_t>(x);
    u.y = static_cast<std::int16_t>(y);
    u.flags = flags;
    return FormatUnitEntry(u);
}

// The count is the header's own number and need not match the members that follow it. The tests
// use that to change the count alone, or to add members under a header that says 0.
std::string Header(int x, int y, int count) {
    RSVHDR h{7, 2, 1863, 10, 30, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), 1,
             static_cast<std::int16_t>(count), 0};
    return FormatRsvHdr(h);
}

// An index that follows the document through its change path.
struct Followed {
    scn::Document d;
    MapIndex index;
    std::vector<MapIndex::Dirty> dirty;
    // The observer captures this, so a Followed must stay where it was constructed: a copy or a
    // move would leave the callback pointing at the old object. The defaults are written before
    // observing starts, so dirty begins empty.
    Followed() {
        ScnDefaults(d.scn_file);
        scn::DocObserve(d, [this](const scn::Document& doc, const scn::DocChange& c) {
            // One element is added for each change told, so dirty.back() belongs to the latest
            // change and dirty.size() counts the notices.
            dirty.push_back(index.apply(doc, c));
        });
    }
};

using Look = std::tuple<int, std::uint64_t, int, int, int, int, int, int, int, std::string>;

// Flattens the index into values that can be compared. The entry id is part of each tuple, so two
// items that look alike but belong to swapped entries still count as a difference.
std::vector<Look> Looks(const scn::Document& d, const MapIndex& ix) {
    std::vector<Look> out;
    // Coordinates are 16-bit, so a range of 40000 either way takes in each possible hex.
    ix.each_in({-40000, -40000, 40000, 40000}, [&](const Item& it) {
        out.emplace_back(int(it.kind), it.id, it.x, it.y, int(it.side), it.loc, it.dir, it.marks, it.value,
                         ix.label(d, it));
    });
    // An index changed step by step may visit its items in another order than a fresh one; sorting
    // leaves only the contents to compare.
    std::sort(out.begin(), out.end());
    return out;
}

// The index equals a fresh build, and knows where every entry stands.
void ExpectInStep(Followed& f) {
    MapIndex fresh;
    fresh.build(f.d);
    ASSERT_EQ(Looks(f.d, f.index), Looks(f.d, fresh));
    EXPECT_EQ(f.index.bounds(), fresh.bounds());
    for (List l : {List::Units, List::Reserves}) {
        const pf::ListStore& s = scn::Entries(f.d, l);
        for (int i = 0; i < s.size(); ++i) {
            const ItemKind k = l == List::Units ? ItemKind::Counter : ItemKind::Reserve;
            const Item* it = f.index.find({k, s.tag(i)});
            // A member has no item of its own. It shows on the map only through its group's
            // marker.
            if (l == List::Reserves && IsMemberEntry(s.at(i))) {
                EXPECT_EQ(it, nullptr);
                continue;
            }
            ASSERT_NE(it, nullptr) << i;
            ASSERT_EQ(f.index.list_index(f.d, *it), i);
        }
    }
}

TEST(MapIndex, StaysInStepThroughEveryKindOfChange) {
    Followed f;
    // 13 and 7 share no factor, so the first 60 units stand in 60 different hexes; stacks arise
    // only from the random steps.
    for (int i = 0; i < 60; ++i) scn::DocAdd(f.d, List::Units, Unit("1." + std::to_string(i), i % 13, i % 7));
    for (int g = 0; g < 6; ++g) {
        scn::DocAdd(f.d, List::Reserves, Header(g, -g, 2));
        // The first members run through 2.1, 3.1 and 4.1 while the second is 9.1 throughout, so
        // the groups start with different leading numbers in the place that decides their side.
        scn::DocAdd(f.d, List::Reserves, FormatMember(std::to_string(g % 3 + 2) + ".1"));
        scn::DocAdd(f.d, List::Reserves, FormatMember("9.1"));
    }
    // A fixed seed makes a failing step repeatable. The unsigned arithmetic wraps by definition,
    // and the low 8 bits are dropped because they repeat after short periods in such a generator.
    // n must be above zero, hence the checks for an empty list before a place is drawn.
    unsigned seed = 12345;
    auto next = [&](int n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % unsigned(n));
    };
    // Looked up every few changes, list places follow the shifts without a
    // walk of the list; after more insertions and removals than the index
    // keeps as shifts, one walk finds them again.
    for (int step = 0; step < 3000; ++step) {
        SCOPED_TRACE(step);
        const int units = f.d.units.size(), reserves = f.d.reserves.size();
        const std::string id = std::to_string(next(5)) + "." + std::to_string(step);
        switch (next(9)) {
        case 0:
        case 1: // a unit anywhere, at any place of its hex
            scn::DocAdd(f.d, List::Units, Unit(id, next(40) - 20, next(40) - 20, 1 << next(7)));
            break;
        case 2:
            if (units) scn::DocErase(f.d, List::Units, next(units));
            break;
        case 3: // moved, renamed, flags changed
            if (units)
                scn::DocReplace(f.d, List::Units, next(units), Unit(id, next(30), next(30), 8, next(2) ? 0x1001 : 0));
            break;
        case 4: // a header or a member anywhere
            // The upper limit includes the place after the last entry. A header put among members
            // takes over those that follow it, and a member put at 0 stands before any header, so
            // one insertion can change groups other than its own.
            scn::DocInsert(f.d, List::Reserves, next(reserves + 1),
                           next(2) ? Header(next(9), next(9), 0) : FormatMember(std::to_string(next(5)) + ".2"));
            break;
        case 5:
            if (reserves) scn::DocErase(f.d, List::Reserves, next(reserves));
            break;
        case 6: // a header moved, or turned into a member
            if (reserves)
                scn::DocReplace(f.d, List::Reserves, next(reserves),
                                next(3) ? Header(next(20), next(20), next(4)) : FormatMember("1.7"));
            break;
        case 7: {
            // The record is copied, edited and set whole, because only a change made through
            // DocSetRecord reaches the observer.
            SCNFILE s = f.d.scn_file;
            s.num_obj = static_cast<std::int16_t>(next(4));
            for (int i = 0; i < s.num_obj; ++i)
                s.obj[i] = {std::int16_t(next(200)), std::int16_t(next(2)), std::int16_t(next(50) - 25),
                            std::int16_t(next(50))};
            scn::DocSetRecord(f.d, s, scn::Field::Objectives);
            break;
        }
        default: // inserted at an index, as an undo puts an entry back
            if (units > 1) scn::DocInsert(f.d, List::Units, next(units + 1), Unit("3.3", next(9), next(9)));
            break;
        }
        // The last of these lookups is at step 950 and the next at 2951. About two thousand
        // changes pass in between without one, which is what uses up the shifts the index keeps.
        if (step < 1000 && step % 50 == 0) ExpectInStep(f);
        if (step == 1000) {
            EXPECT_EQ(f.index.walks(), 0u);
        }
        if (step > 2950) ExpectInStep(f);
    }
    EXPECT_GE(f.index.walks(), 1u);
    EXPECT_LE(f.index.walks(), 2u); // one walk a list
    ExpectInStep(f);
    scn::DocClear(f.d, List::Units);
    EXPECT_TRUE(f.dirty.back().all);
    ExpectInStep(f);
}

TEST(MapIndex, AHexListsCountersOverMarkersOverObjectives) {
    Followed f;
    scn::DocAdd(f.d, List::Units, Unit("1.1", 4, 5));
    scn::DocAdd(f.d, List::Reserves, Header(4, 5, 0));
    scn::DocAdd(f.d, List::Units, Unit("1.2", 4, 5));
    // A unit in the neighbouring hex, which must stay out of the four items expected at 4,5.
    scn::DocAdd(f.d, List::Units, Unit("1.3", 4, 6));
    SCNFILE s = f.d.scn_file;
    s.num_obj = 1;
    s.obj[0] = {100, 0, 4, 5};
    scn::DocSetRecord(f.d, s, scn::Field::Objectives);
    const std::vector<const Item*> at = f.index.at({4, 5});
    ASSERT_EQ(at.size(), 4u);
    EXPECT_EQ(at[0]->kind, ItemKind::Counter);
    EXPECT_EQ(f.index.label(f.d, *at[0]), "2"); // the later entry on top
    EXPECT_EQ(f.index.label(f.d, *at[1]), "1");
    EXPECT_EQ(at[2]->kind, ItemKind::Reserve);
    EXPECT_EQ(at[3]->kind, ItemKind::Objective);
    EXPECT_EQ(at[3]->value, 100);
}

// Each change marks the hexes whose drawing it changed, and only those.
TEST(MapIndex, MarksTheHexesWhoseDrawingChanged) {
    Followed f;
    scn::DocAdd(f.d, List::Units, Unit("1.1", 3, 4));
    scn::DocAdd(f.d, List::Units, Unit("2.1", 9, 9));
    scn::DocAdd(f.d, List::Reserves, Header(6, 6, 0));
    SCNFILE s = f.d.scn_file;
    s.num_obj = 2;
    s.obj[0] = {100, 0, 1, 1};
    s.obj[1] = {50, 1, 2, 2};
    scn::DocSetRecord(f.d, s, scn::Field::Objectives);

    struct Case {
        const char* what;
        std::function<void()> change;
        std::vector<Hex> hexes;
    };
    const std::string moved = Unit("1.1", 5, 4);
    std::string fatigue = Unit("1.1", 5, 4);
    // The replacement has the same width, so the other fields stay in their columns. If " 03 "
    // were not found, replace would throw instead of leaving the text unchanged.
    fatigue.replace(fatigue.find(" 03 "), 4, " 07 ");
    // The cases run in order on one document, each starting from what the last one left. DocAdd
    // places units by id: adding 1.5 gives 1.1, 1.5, 2.1, so the deletion at index 2 that follows
    // removes 2.1 and marks 9,9. Moving or removing a case shifts the indexes and hexes of the
    // later ones.
    const Case cases[] = {
        {"a unit moved", [&] { scn::DocReplace(f.d, List::Units, 0, moved); }, {{3, 4}, {5, 4}}},
        {"fatigue, which the map does not show", [&] { scn::DocReplace(f.d, List::Units, 0, fatigue); }, {}},
        {"a status flag the counter marks", [&] { scn::DocReplace(f.d, List::Units, 0, Unit("1.1", 5, 4, 1, 1)); }, {{5, 4}}},
        {"a unit added", [&] { scn::DocAdd(f.d, List::Units, Unit("1.5", -2, 0)); }, {{-2, 0}}},
        {"a unit deleted", [&] { scn::DocErase(f.d, List::Units, 2); }, {{9, 9}}},
        {"a member added: the group's side", [&] { scn::DocAdd(f.d, List::Reserves, FormatMember("2.4")); }, {{6, 6}}},
        {"a header's count", [&] { scn::DocReplace(f.d, List::Reserves, 0, Header(6, 6, 1)); }, {{6, 6}}},
        {"an objective moved", [&] {
             SCNFILE r = f.d.scn_file;
             r.obj[1].x = 8;
             scn::DocSetRecord(f.d, r, scn::Field::Objectives);
         }, {{2, 2}, {8, 2}}},
        {"the objectives in another order (as the dialog sorts them)", [&] {
             SCNFILE r = f.d.scn_file;
             std::swap(r.obj[0], r.obj[1]);
             scn::DocSetRecord(f.d, r, scn::Field::Objectives);
         }, {}},
        {"the title", [&] {
             SCNFILE r = f.d.scn_file;
             r.title = "Other";
             scn::DocSetRecord(f.d, r, scn::Field::Title);
         }, {}},
    };
    for (const Case& k : cases) {
        // Emptied before each change, so that the size check proves the change was told exactly
        // once.
        f.dirty.clear();
        k.change();
        ASSERT_EQ(f.dirty.size(), 1u) << k.what;
        EXPECT_FALSE(f.dirty[0].all) << k.what;
        std::vector<Hex> got = f.dirty[0].hexes;
        // Hexes may be marked in any order, so both sides are sorted. Repeats are kept, so a hex
        // marked twice fails the comparison.
        auto less = [](Hex a, Hex b) { return std::tie(a.x, a.y) < std::tie(b.x, b.y); };
        std::sort(got.begin(), got.end(), less);
        std::vector<Hex> want = k.hexes;
        std::sort(want.begin(), want.end(), less);
        EXPECT_EQ(got, want) << k.what;
    }
    f.dirty.clear();
    scn::DocClear(f.d, List::Reserves);
    ASSERT_EQ(f.dirty.size(), 1u);
    EXPECT_TRUE(f.dirty[0].all);
}

TEST(MapIndex, AGroupTakesTheSideOfItsFirstMember) {
    Followed f;
    scn::DocAdd(f.d, List::Reserves, Header(1, 1, 0));
    // Looks the item up again at each call, so no pointer into the index is held across a change.
    // The header stays at index 0 because members are inserted after it.
    auto side = [&] { return f.index.find({ItemKind::Reserve, f.d.reserves.tag(0)})->side; };
    EXPECT_EQ(side(), hexmap::Side::Other);
    scn::DocInsert(f.d, List::Reserves, 1, FormatMember("4.2.1"));
    EXPECT_EQ(side(), hexmap::Side::Reb);
    // Inserted at 1, this member goes in front of 4.2.1 and becomes the first; erasing it below
    // gives the side back to 4.2.1.
    scn::DocInsert(f.d, List::Reserves, 1, FormatMember("3.1"));
    EXPECT_EQ(side(), hexmap::Side::Union);
    scn::DocErase(f.d, List::Reserves, 1);
    EXPECT_EQ(side(), hexmap::Side::Reb);
}

TEST(MapIndex, BoundsFollowTheOutermostItems) {
    Followed f;
    EXPECT_TRUE(f.index.bounds().empty());
    scn::DocAdd(f.d, List::Units, Unit("1.1", 3, 4));
    scn::DocAdd(f.d, List::Units, Unit("1.2", -7, 40));
    // The corners come from different units: the least x, -7, and the greatest y, 40, from 1.2,
    // the least y, 4, and the greatest x, 3, from 1.1.
    EXPECT_EQ(f.index.bounds(), (hexmap::HexRange{-7, 4, 3, 40}));
    EXPECT_TRUE(f.dirty.back().bounds);
    scn::DocErase(f.d, List::Units, 1);
    EXPECT_EQ(f.index.bounds(), (hexmap::HexRange{3, 4, 3, 4}));
    EXPECT_TRUE(f.dirty.back().bounds);
    // Only loc changes here, from 1 to 2. The hex stays the same, so the bounds must not be
    // reported as changed.
    scn::DocReplace(f.d, List::Units, 0, Unit("1.1", 3, 4, 2));
    EXPECT_FALSE(f.dirty.back().bounds);
}

// A list long enough to be read on several threads: every counter is
// where its entry puts it, under its own id, and knows its place.
TEST(MapIndex, ALongListIsReadWhole) {
    scn::Document d;
    ScnDefaults(d.scn_file);
    constexpr int kUnits = 300000;
    pf::ListStore u;
    // Ids start at 7 so that an id taken for a list index shows up. Entry 123456, for example, has
    // id 123463 and stands at 456,123.
    for (int i = 0; i < kUnits; ++i) u.insert(i, Unit("1." + std::to_string(i), i % 1000, i / 1000), 7 + i);
    scn::DocLoad(d, List::Units, std::move(u));
    MapIndex index;
    index.build(d);
    ASSERT_EQ(index.counters(), std::size_t(kUnits));
    for (int i = 0; i < kUnits; ++i) {
        const Item* it = index.find({ItemKind::Counter, std::uint64_t(7 + i)});
        ASSERT_NE(it, nullptr) << i;
        ASSERT_EQ(std::tuple(it->x, it->y), std::tuple(i % 1000, i / 1000)) << i;
        ASSERT_EQ(index.list_index(d, *it), i);
    }
    EXPECT_EQ(index.bounds(), (hexmap::HexRange{0, 0, 999, kUnits / 1000 - 1}));
    // The build alone must record the list places: 300000 lookups have been made by now without
    // one walk.
    EXPECT_EQ(index.walks(), 0u);
}

TEST(MapHit, EachItemIsFoundAtItsShapeAndNowhereElse) {
    Followed f;
    for (int loc : {1, 2, 4, 8, 16, 32, 0}) scn::DocAdd(f.d, List::Units, Unit("1." + std::to_string(loc), 2, 3, loc));
    scn::DocAdd(f.d, List::Reserves, Header(5, 5, 0));
    SCNFILE s = f.d.scn_file;
    s.num_obj = 1;
    s.obj[0] = {10, 1, 8, 1};
    scn::DocSetRecord(f.d, s, scn::Field::Objectives);
    const hexmap::HexGrid g(true);
    for (int i = 0; i < f.d.units.size(); ++i) {
        const Item* it = f.index.find({ItemKind::Counter, f.d.units.tag(i)});
        const hexmap::Box b = hexmap::CounterBox(g, *it);
        // Aims at the middle of the counter's box with no slack. Other counters of the hex may
        // cover that point too, so the test asks only that this one is among the hits.
        const std::vector<const Item*> hit = hexmap::ItemsAt(f.index, g, {(b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2}, 0);
        ASSERT_FALSE(hit.empty());
        EXPECT_TRUE(std::find(hit.begin(), hit.end(), it) != hit.end()) << f.d.units.at(i);
    }
    const hexmap::Box m = hexmap::MarkerBox(g, {5, 5});
    auto at = [&](double x, double y) { return hexmap::ItemsAt(f.index, g, {x, y}, 0); };
    // y grows downwards, so this point is just inside the marker's lower edge.
    ASSERT_EQ(at((m.x0 + m.x1) / 2, m.y1 - 0.01).size(), 1u);
    EXPECT_EQ(at((m.x0 + m.x1) / 2, m.y1 - 0.01)[0]->kind, ItemKind::Reserve);
    EXPECT_TRUE(at((m.x0 + m.x1) / 2, m.y0 - 0.05).empty()); // above the marker: the hex's empty ground
    const hexmap::Pt star = g.center({8, 1});
    ASSERT_EQ(at(star.x, star.y).size(), 1u);
    EXPECT_EQ(at(star.x, star.y)[0]->kind, ItemKind::Objective);
    EXPECT_TRUE(at(star.x + 0.7, star.y).empty());
    EXPECT_EQ(at(star.x + 0.7, star.y + 0.0).size(), 0u);
    // With no slack a point 0.7 from the centre misses; at 0.6 a slack of 0.1 is enough to reach
    // the objective.
    EXPECT_EQ(hexmap::ItemsAt(f.index, g, {star.x + 0.6, star.y}, 0.1).size(), 1u); // within the slack
}

} // namespace
