// Commands on several entries at once, each one history step that undo
// takes back with its selection, and places that keep a set's shape on the
// hex grid.
#include "scenario/document.h"
#include "scenario/entries.h"
#include "scenario/entry_sets.h"
#include "scenario/history.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using scn::List;
using scn::Place;

// A column's centre in half-hexes from the top of row 0.
int HalfRows(Place p, bool odd_lower) { return 2 * p.y + ((((p.x & 1) != 0) == odd_lower) ? 1 : 0); }

// Neighbouring columns are half a hex apart in height, so adding the same row offset to each place
// would bend a set moved by an odd number of columns. The test measures heights in half-hexes and
// wants every distance to the anchor unchanged.
TEST(EntrySets, MovedPlacesKeepTheirShapeOnTheScreen) {
    const std::vector<Place> set{{2, 5}, {3, 5}, {3, 6}, {4, 4}, {7, 9}, {0, 0}};
    for (bool odd_lower : {true, false}) {
        // The targets cover no move, odd and even column shifts, and column -1, which counts as
        // odd. Some results have negative rows: 0,0 moved with 2,5 to 4,1 lands on 2,-4, so
        // KeepShape itself must not clamp.
        for (Place to : {Place{2, 5}, Place{3, 5}, Place{4, 1}, Place{5, 8}, Place{-1, 3}, Place{10, 0}}) {
            const Place from = set[0];
            const Place moved_from = scn::KeepShape(from, from, to, odd_lower);
            EXPECT_EQ(moved_from, to);
            for (Place p : set) {
                const Place q = scn::KeepShape(p, from, to, odd_lower);
                EXPECT_EQ(q.x - to.x, p.x - from.x);
                EXPECT_EQ(HalfRows(q, odd_lower) - HalfRows(to, odd_lower),
                          HalfRows(p, odd_lower) - HalfRows(from, odd_lower))
                    << p.x << "," << p.y << " to " << to.x << "," << to.y << " odd_lower " << odd_lower;
            }
        }
    }
    // Odd columns lower: the lower right neighbour of 2,5 is 3,5; moved one
    // column on, that of 3,5 is 4,6. Even ones lower: 3,5 is the upper right
    // one of 2,5, and 4,4 that of 3,5.
    EXPECT_EQ(scn::KeepShape({3, 5}, {2, 5}, {3, 5}, true), (Place{4, 6}));
    // In half-hexes with even columns lower, 2,5 is at 11 and 3,5 at 10, one less. The target 3,5
    // is at 10, so the result must be at 9, which in column 4 is 2 * 4 + 1, row 4.
    EXPECT_EQ(scn::KeepShape({3, 5}, {2, 5}, {3, 5}, false), (Place{4, 4}));
    // The smallest column wins and the row decides within it, so 2,4 comes before 3,1 and 5,0
    // although those are higher up. An empty set has no such place.
    const std::vector<Place> tl{{3, 1}, {2, 9}, {2, 4}, {5, 0}};
    EXPECT_EQ(scn::TopLeft(tl), (Place{2, 4}));
    EXPECT_FALSE(scn::TopLeft({}));
}

// Builds the text with the codec, so expected entries match stored ones byte for byte. Every unit
// gets the same dir and st, which the test of common fields relies on.
std::string Unit(const char* name, int x, int y, int flags = 0) {
    UNITREC u{};
    u.name = name;
    u.dir = 1;
    u.st = 3;
    u.x = static_cast<std::int16_t>(x);
    u.y = static_cast<std::int16_t>(y);
    u.flags = flags;
    return FormatUnitEntry(u);
}

// A document whose changes all feed one history. The observer captures this, so an object must
// stay where it was built and not be copied or moved.
struct Doc {
    scn::Document doc;
    scn::History h;
    int replaced = 0;
    Doc() {
        scn::DocObserve(doc, [this](const scn::Document& d, const scn::DocChange& c) {
            scn::HistoryRecord(h, d, c);
            replaced += c.kind == scn::ChangeKind::Replaced ? 1 : 0;
        });
        // The names are in sorted order, so Ames, Bree and Cole stand at 0, 1 and 2. In the
        // reserves the headers are at 0 and 3, with counts 2 and 1 that match the members below
        // them.
        scn::DocAdd(doc, List::Units, Unit("Ames", 2, 5, 1));
        scn::DocAdd(doc, List::Units, Unit("Bree", 3, 5, 3));
        scn::DocAdd(doc, List::Units, Unit("Cole", 4, 4, 0));
        for (const char* t : {"07/01/1863 09:00 3,4 0 2 0", "  Dent", "  Eads", "07/01/1863 10:00 5,6 0 1 0",
                              "  Foy"})
            scn::DocAdd(doc, List::Reserves, t);
        // Drops the steps recorded while filling the lists, so that a test's own command is the
        // first step in the history.
        scn::HistoryClear(h, true);
        replaced = 0;
    }
    std::vector<std::string> texts(List l) const {
        // Copies the entries, so a list taken before a command can still be compared after the
        // document has changed.
        std::vector<std::string> out;
        const pf::ListStore& s = scn::Entries(doc, l);
        for (int i = 0; i < s.size(); ++i) out.emplace_back(s.at(i));
        return out;
    }
    // One step as a command makes it, undone and redone.
    void step_round_trip(const char* label, const scn::Selection& before, const std::function<void()>& change) {
        const auto units = texts(List::Units), reserves = texts(List::Reserves);
        scn::HistoryBegin(h, label, before);
        change();
        ASSERT_TRUE(scn::HistoryEnd(h, {}));
        const auto units_after = texts(List::Units), reserves_after = texts(List::Reserves);
        // However many changes the command made, they must form one step. This also means the
        // helper can run just once on each Doc, since a second run would find two steps.
        EXPECT_EQ(h.done.size(), 1u);
        EXPECT_EQ(scn::UndoLabel(h), label);
        scn::Selection sel;
        ASSERT_TRUE(scn::HistoryUndo(h, doc, &sel));
        EXPECT_EQ(sel, before);
        EXPECT_EQ(texts(List::Units), units);
        EXPECT_EQ(texts(List::Reserves), reserves);
        // The redo leaves the document in its changed state, and the callers check the result
        // there after the helper returns.
        ASSERT_TRUE(scn::HistoryRedo(h, doc, &sel));
        EXPECT_EQ(texts(List::Units), units_after);
        EXPECT_EQ(texts(List::Reserves), reserves_after);
    }
};

int Count(const std::string& header) {
    RSVHDR h{};
    ParseRsvHdr(header, h);
    return h.count;
}

TEST(EntrySets, DelUnitsTakesEverySelectedEntryInOneStep) {
    Doc d;
    // The indexes come in descending order while the selection is ascending. Both mean the entries
    // as they stood before the command, so Bree is the one left.
    d.step_round_trip("Del Units", {.units = 2, .units_set = {0, 2}},
                      [&] { scn::EraseEntries(d.doc, List::Units, {2, 0}); });
    EXPECT_EQ(d.texts(List::Units), (std::vector<std::string>{Unit("Bree", 3, 5, 3)}));

    // A header takes its members; a member alone lowers its group's count.
    Doc r;
    // Index 3 is the second header and 4 its only member, so Foy is named both directly and
    // through its header and must go just once. Index 1 is Dent, which takes the first group's
    // count from 2 to 1.
    r.step_round_trip("Del Units", {.reserves = 4, .reserves_set = {1, 3, 4}},
                      [&] { scn::EraseEntries(r.doc, List::Reserves, {3, 1, 4}); });
    const auto left = r.texts(List::Reserves);
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[1], "  Eads");
    EXPECT_EQ(Count(left[0]), 1);
}

TEST(EntrySets, PasteUnitsAddsOneStepAndNamesWhatItAdded) {
    Doc d;
    scn::Pasted p;
    p.entries = {Unit("Zorn", 1, 1), Unit("Abel", 1, 2)};
    std::vector<int> added;
    d.step_round_trip("Paste Units", {.units = 1}, [&] { added = scn::PasteEntries(d.doc, p); });
    // The indexes are the final ones in ascending order, not in the order pasted. Abel sorts to 0
    // and moves the three old units up, so Zorn ends at 4.
    ASSERT_EQ(added, (std::vector<int>{0, 4}));
    EXPECT_EQ(d.doc.units.at(0), p.entries[1]);
    EXPECT_EQ(d.doc.units.at(4), p.entries[0]);

    // Members go after the last member of the group, raising its count.
    Doc r;
    scn::Pasted m;
    m.kind = scn::ClipKind::Members;
    m.entries = {"  Gray", "  Hale"};
    // The target 1 is Dent, a member, and the paste finds the group from it. Gray and Hale follow
    // Eads at 3 and 4, the count goes from 2 to 4 and the second header moves from 3 to 5.
    r.step_round_trip("Paste Units", {.reserves = 1}, [&] { added = scn::PasteEntries(r.doc, m, 1); });
    EXPECT_EQ(added, (std::vector<int>{3, 4}));
    EXPECT_EQ(Count(r.texts(List::Reserves)[0]), 4);
    EXPECT_EQ(r.texts(List::Reserves)[5], "07/01/1863 10:00 5,6 0 1 0");
    // With no target there is no group to join, so nothing is added.
    EXPECT_TRUE(scn::PasteEntries(r.doc, m, -1).empty());
}

TEST(EntrySets, PlacedAndMovedUnitsKeepTheirShape) {
    std::vector<std::string> e{Unit("Ames", 2, 5), Unit("Bree", 3, 5), Unit("Cole", 4, 4)};
    // The set's top left place, 2,5, goes to the target and the others follow by shape. Bree gets
    // row 6 because its column turns even, while Cole keeps row 4.
    ASSERT_TRUE(scn::PlaceEntries(e, {3, 5}, true));
    EXPECT_EQ(scn::EntryPlaces(e), (std::vector<Place>{{3, 5}, {4, 6}, {5, 4}}));
    std::vector<std::string> far = e;
    // Ames would fit in column 32767, but Bree would need 32768, beyond 16 bits. One place out of
    // range refuses the whole set and leaves every entry as it was.
    EXPECT_FALSE(scn::PlaceEntries(far, {32767, 5}, true));
    EXPECT_EQ(far, e);

    Doc d;
    const std::vector<int> sel{0, 1};
    d.step_round_trip("Move Units", {.units = 0, .units_set = sel},
                      [&] { ASSERT_TRUE(scn::MoveUnits(d.doc, sel, {2, 5}, {3, 5}, true)); });
    EXPECT_EQ(scn::UnitPlaces(d.doc, sel), (std::vector<Place>{{3, 5}, {4, 6}}));
    const auto before = d.texts(List::Units);
    // The first unit would fit in row 32767 and the second, a row further down, would not. The
    // move is refused before the first one is changed.
    EXPECT_FALSE(scn::MoveUnits(d.doc, sel, {3, 5}, {3, 32767}, true));
    EXPECT_EQ(d.texts(List::Units), before);
}

TEST(EntrySets, EditUnitsChangesOnlyTheChangedFields) {
    Doc d;
    const std::vector<int> all{0, 1, 2};
    // A field has a value just when all the units agree: dir and st do, x and y do not. With flags
    // 1, 3 and 0 no bit is set in all of them, and bit 2 is the one of the lowest three that none
    // has.
    const scn::UnitsCommon c = scn::CommonOf(d.doc, all);
    EXPECT_EQ(c.dir, 1);
    EXPECT_EQ(c.st, 3);
    EXPECT_FALSE(c.x);
    EXPECT_FALSE(c.y);
    EXPECT_EQ(c.flags_all, 0);
    EXPECT_EQ(c.flags_none & 7, 4); // bit 2 set in none; bits 0 and 1 differ

    scn::UnitsEdit e;
    e.mv = 7;
    e.move_x = -1;
    // Setting bit 2 and clearing bit 0 turns the flags 1, 3 and 0 into 4, 6 and 4.
    e.flags_set = 4;
    e.flags_clear = 1;
    d.step_round_trip("Edit Units", {.units = 0, .units_set = all}, [&] { ASSERT_TRUE(scn::EditUnits(d.doc, all, e)); });
    for (int i : all) {
        const UnitView v = ReadUnitEntry(d.doc.units.at(i));
        EXPECT_EQ(v.mv, 7);
        EXPECT_EQ(v.dir, 1);
        EXPECT_EQ(v.st, 3);
        EXPECT_EQ(v.flags & 5, 4);
    }
    // The column offset is plain arithmetic and leaves the rows alone, unlike MoveUnits, which
    // corrects them when a column changes between odd and even.
    EXPECT_EQ(scn::UnitPlaces(d.doc, all), (std::vector<Place>{{1, 5}, {2, 5}, {3, 4}}));
    EXPECT_EQ(ReadUnitEntry(d.doc.units.at(1)).flags, 6); // bit 1 kept

    // A unit the edit leaves as it is is not touched.
    Doc t;
    scn::UnitsEdit st;
    st.flags_set = 1;
    ASSERT_TRUE(scn::EditUnits(t.doc, all, st));
    EXPECT_EQ(t.replaced, 1); // Cole alone lacked bit 0
    // Every unit is now in row 2, so the offset below would give 40002, more than 16 bits hold.
    // That edit is refused as a whole, whereas here the same offset is ignored and the edit
    // succeeds.
    scn::UnitsEdit off;
    off.y = 2;
    off.move_y = 40000; // a set value wins over an offset
    ASSERT_TRUE(scn::EditUnits(t.doc, all, off));
    scn::UnitsEdit big;
    big.move_y = 40000;
    const auto before = t.texts(List::Units);
    EXPECT_FALSE(scn::EditUnits(t.doc, all, big));
    EXPECT_EQ(t.texts(List::Units), before);
}

} // namespace
