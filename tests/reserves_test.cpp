// The Reserves dialog and the reserve group commands, driven by scripted user
// actions, with the list's invariant checked after random command sequences.
#include "dialog_fixture.h"

#include "editor/oob_select.h"

#include <functional>
#include <random>

namespace {

using dlgtest::DialogTest;
using List = std::vector<std::string>;

// The text Add RSV puts in the list before its dialog writes anything. Its padded zeros differ
// from kDefaultWritten, so comparing entries shows whether a header was left alone or parsed and
// written again.
const std::string kDefault = "07/01/1863 08:00 00,00 00 00 00";
const std::string kDefaultWritten = "07/01/1863 08:00 0,0 0 0 0";

class ReservesTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        Cur().curr_oob_unit = "3.1.4";
        Cur().curr_oob_type = 'B';
    }
    void TearDown() override {
        Cur().curr_oob_unit.clear();
        Cur().curr_oob_type = ' ';
        DialogTest::TearDown();
    }
};

// One command on a given list with a given selection.
struct CommandCase {
    const char* what;
    List before;
    int selected;
    // Add RSV is 122, Del RSV 123, Add Unit 124 and Del Unit 125.
    int command; // 122-125
    std::function<void(pf::Headless&)> in_dialog;
    List after;
    int selected_after;
};

// Like the other ui actions, this only queues the click; nothing happens until Run() plays the
// script.
void OkRsv(pf::Headless& ui) { ui.click(kTmplReserve, 5102); }
void CancelRsv(pf::Headless& ui) { ui.click(kTmplReserve, 5103); }

// Headers stand at 0 and 3; members, indented by two spaces, at 1, 2 and 4. The middle of a
// header's last three numbers is its member count, here 2 and 1.
const List kTwoGroups = {"07/02/1863 14:30 12,40 1 2 0", "  1.1", "  1.2", "07/03/1863 09:00 5,6 0 1 3",
                            "  2.1"};

// Each case refills the list, so their order does not matter. Add Unit moves the selection to the
// new member, Del Unit to the entry above, and Del RSV clears it; a command that does not apply
// leaves it where it was.
const CommandCase kCommandCases[] = {
    {"Add RSV then Cancel appends the default text", {}, -1, 122, CancelRsv, {kDefault}, -1},
    {"Add RSV then closing appends the default text", kTwoGroups, 1, 122,
     [](pf::Headless& ui) { ui.close(kTmplReserve); },
     {kTwoGroups[0], kTwoGroups[1], kTwoGroups[2], kTwoGroups[3], kTwoGroups[4], kDefault}, 1},
    {"Add RSV then OK appends the written form", {"07/03/1863 09:00 5,6 0 0 3"}, -1, 122, OkRsv,
     {"07/03/1863 09:00 5,6 0 0 3", kDefaultWritten}, -1},
    {"Add RSV with edited fields", {}, -1, 122,
     [](pf::Headless& ui) {
         // The values are month, day, year, hour, minute, x, y and the numbers on either side of
         // the count. No box holds the count, so the written header keeps 0 between 2 and 7.
         dlgtest::SetReserveBoxes(ui, {"9", "8", "1864", "6", "5", "33", "44", "2", "7"});
         OkRsv(ui);
     },
     {"09/08/1864 06:05 33,44 2 0 7"}, -1},
    {"Add Unit below a header becomes its first member", kTwoGroups, 0, 124, nullptr,
     {"07/02/1863 14:30 12,40 1 3 0", "  3.1.4", "  1.1", "  1.2", kTwoGroups[3], kTwoGroups[4]}, 1},
    {"Add Unit below a middle member", kTwoGroups, 1, 124, nullptr,
     {"07/02/1863 14:30 12,40 1 3 0", "  1.1", "  3.1.4", "  1.2", kTwoGroups[3], kTwoGroups[4]}, 2},
    {"Add Unit below the last member of the last group", kTwoGroups, 4, 124, nullptr,
     {kTwoGroups[0], kTwoGroups[1], kTwoGroups[2], "07/03/1863 09:00 5,6 0 2 3", "  2.1", "  3.1.4"},
     5},
    {"Add Unit below an empty default header rewrites it", {kDefault}, 0, 124, nullptr,
     {"07/01/1863 08:00 0,0 0 1 0", "  3.1.4"}, 1},
    {"Add Unit without a selection", kTwoGroups, -1, 124, nullptr, kTwoGroups, -1},
    {"Del Unit on the only member leaves the header selected", {"07/03/1863 09:00 5,6 0 1 3", "  2.1"}, 1,
     125, nullptr, {"07/03/1863 09:00 5,6 0 0 3"}, 0},
    {"Del Unit on a second member selects the one above", kTwoGroups, 2, 125, nullptr,
     {"07/02/1863 14:30 12,40 1 1 0", "  1.1", kTwoGroups[3], kTwoGroups[4]}, 1},
    {"Del Unit in the second group counts to that group", kTwoGroups, 4, 125, nullptr,
     {kTwoGroups[0], kTwoGroups[1], kTwoGroups[2], "07/03/1863 09:00 5,6 0 0 3"}, 3},
    {"Del Unit on a header changes nothing", kTwoGroups, 3, 125, nullptr, kTwoGroups, 3},
    {"Del Unit without a selection", kTwoGroups, -1, 125, nullptr, kTwoGroups, -1},
    {"Del RSV on a member changes nothing", kTwoGroups, 1, 123, nullptr, kTwoGroups, 1},
    {"Del RSV without a selection", kTwoGroups, -1, 123, nullptr, kTwoGroups, -1},
    {"Del RSV takes the members with it", kTwoGroups, 0, 123, nullptr, {kTwoGroups[3], kTwoGroups[4]}, -1},
    {"Del RSV with three members removes four entries",
     {"07/02/1863 14:30 12,40 1 3 0", "  1.1", "  1.2", "  1.3", "07/03/1863 09:00 5,6 0 0 3"}, 0, 123,
     nullptr, {"07/03/1863 09:00 5,6 0 0 3"}, -1},
    {"Del RSV on the last group", kTwoGroups, 3, 123, nullptr, {kTwoGroups[0], kTwoGroups[1], kTwoGroups[2]},
     -1},
    {"Del RSV on the only group empties the list", {kDefault}, 0, 123, nullptr, {}, -1},
};

TEST_F(ReservesTest, CommandsKeepTheGroupsInStep) {
    for (const CommandCase& c : kCommandCases) {
        SCOPED_TRACE(c.what);
        Fill(kIdReserves, c.before);
        pf::lb_select(main, kIdReserves, c.selected);
        ui.click(kTmplMain, c.command);
        if (c.in_dialog) c.in_dialog(ui);
        Run();
        EXPECT_EQ(Entries(kIdReserves), c.after);
        EXPECT_EQ(pf::lb_selected(main, kIdReserves), c.selected_after);
        EXPECT_EQ(pf::find_dialog(model(), kTmplReserve), pf::Win());
    }
}

TEST_F(ReservesTest, AddUnitNeedsAnOrderOfBattlePick) {
    for (auto [unit, type] : {std::pair<std::string, char>{"", 'B'}, {"3.1.4", ' '}}) {
        Cur().curr_oob_unit = unit;
        Cur().curr_oob_type = type;
        Fill(kIdReserves, kTwoGroups);
        // A header is selected, so the missing half of the pick is the only reason left for Add
        // Unit to do nothing.
        pf::lb_select(main, kIdReserves, 0);
        ui.click(kTmplMain, 124);
        Run();
        EXPECT_EQ(Entries(kIdReserves), kTwoGroups);
    }
}

TEST_F(ReservesTest, AddUnitTakesTheEntryPickedInTheOrderOfBattle) {
    // Drops the fixture's pick, so the unit added below can only come from the selection in the
    // order-of-battle list.
    Cur().curr_oob_unit.clear();
    Cur().File_OOB = QM_TEST_DATA "/oob_worked.oob";
    pf::send_command(main, kIdUnion); // lists the Union side
    Fill(kIdReserves, {kDefault});
    ui.select(kTmplMain, kIdOob, 3); // 1.1.1.1 Bravo Brigade
    ui.select(kTmplMain, kIdReserves, 0);
    ui.click(kTmplMain, 124);
    // Queued so that it runs between the two clicks; sent directly, it would replace the Union
    // listing before the script began.
    ui.call([this] { pf::send_command(main, kIdRebs); }); // a new listing forgets the pick
    ui.click(kTmplMain, 124);
    Run();
    EXPECT_EQ(Entries(kIdReserves), (List{"07/01/1863 08:00 0,0 0 1 0", "  1.1.1.1"}));
}

// The dialog on a double-clicked header: what it shows and what OK writes.
struct HeaderCase {
    const char* what;
    std::string header;
    std::vector<std::pair<int, std::string>> shown;
    std::function<void(pf::Headless&)> act;
    std::string written;
};

const HeaderCase kHeaderCases[] = {
    {"fields go to their boxes", "07/02/1863 14:30 12,40 1 2 9",
     {{102, "7"}, {103, "2"}, {104, "1863"}, {105, "14"}, {106, "30"}, {119, "12"}, {120, "40"},
      {107, "1"}, {108, "9"}},
     OkRsv, "07/02/1863 14:30 12,40 1 2 9"},
    {"a leading zero is decimal", "09/08/1863 08:09 0,0 0 2 0", {{102, "9"}, {103, "8"}, {105, "8"}, {106, "9"}},
     OkRsv, "09/08/1863 08:09 0,0 0 2 0"},
    {"a negative x shows signed and reads back as shown", "07/01/1863 08:00 -3,5 -1 2 0",
     {{119, "-3"}, {107, "-1"}}, OkRsv, "07/01/1863 08:00 -3,5 -1 2 0"},
    {"a header of negatives survives OK unchanged", "07/01/1863 08:00 -3,-4 -1 0 -2", {{120, "-4"}, {108, "-2"}},
     OkRsv, "07/01/1863 08:00 -3,-4 -1 0 -2"},
    {"count is kept though nothing shows it", "07/01/1863 08:00 1,1 1 2 1", {},
     [](pf::Headless& ui) {
         ui.set_text(kTmplReserve, 103, "8");
         OkRsv(ui);
     },
     "07/08/1863 08:00 1,1 1 2 1"},
    {"no number gives 0", "07/01/1863 08:00 1,1 1 2 1", {},
     [](pf::Headless& ui) {
         // Text that does not start with a number reads as 0, so "abc" becomes year 0000 and both
         // "" and "x9" become 0.
         ui.set_text(kTmplReserve, 104, "abc");
         ui.set_text(kTmplReserve, 119, "");
         ui.set_text(kTmplReserve, 120, "x9");
         // The value ends up in 16 signed bits: 40000 - 65536 = -25536.
         ui.set_text(kTmplReserve, 108, "40000");
         OkRsv(ui);
     },
     "07/01/0000 08:00 0,0 1 2 -25536"},
    {"Cancel leaves the entry", "07/01/1863 08:00 00,00 00 02 00", {},
     [](pf::Headless& ui) {
         ui.set_text(kTmplReserve, 102, "12");
         CancelRsv(ui);
     },
     "07/01/1863 08:00 00,00 00 02 00"},
};

TEST_F(ReservesTest, DoubleClickOnAHeaderEditsIt) {
    for (const HeaderCase& c : kHeaderCases) {
        SCOPED_TRACE(c.what);
        // The edited header sits behind another group, so a write to the wrong index shows. Its
        // count need not match the two members, since the dialog carries the count over as it
        // stands.
        const List before = {"07/05/1863 10:00 1,2 0 1 0", "  9.9", c.header, "  1.1", "  1.2"};
        Fill(kIdReserves, before);
        ui.double_click(kTmplMain, kIdReserves, 2);
        // Runs once the double click has opened the dialog and before c.act changes or closes it.
        ui.call([&] {
            for (const auto& [id, text] : c.shown) EXPECT_EQ(Shown(kTmplReserve, id), text) << id;
        });
        c.act(ui);
        Run();
        List after = before;
        after[2] = c.written;
        EXPECT_EQ(Entries(kIdReserves), after);
        EXPECT_EQ(pf::lb_selected(main, kIdReserves), 2);
    }
}

TEST_F(ReservesTest, EditedDateSurvivesMemberChanges) {
    Fill(kIdReserves, {"07/01/1863 08:00 3,4 1 1 2", "  1.1"});
    ui.double_click(kTmplMain, kIdReserves, 0);
    ui.set_text(kTmplReserve, 103, "8");
    OkRsv(ui);
    ui.click(kTmplMain, 124); // header still selected: new first member
    // The new member went in at 1 and pushed 1.1 down to 2, so this picks the old member for
    // removal. The count goes from 1 to 2 and back, and each rewrite of the header must carry the
    // edited day 8.
    ui.select(kTmplMain, kIdReserves, 2);
    ui.click(kTmplMain, 125);
    ui.double_click(kTmplMain, kIdReserves, 0);
    ui.call([&] { EXPECT_EQ(Shown(kTmplReserve, 103), "8"); });
    CancelRsv(ui);
    Run();
    EXPECT_EQ(Entries(kIdReserves), (List{"07/08/1863 08:00 3,4 1 1 2", "  3.1.4"}));
}

TEST_F(ReservesTest, DoubleClickOnAMemberOrAnotherNotificationOpensNothing) {
    Fill(kIdReserves, kTwoGroups);
    ui.double_click(kTmplMain, kIdReserves, 1);
    ui.select(kTmplMain, kIdReserves, 0); // selection change only
    ui.call([&] { EXPECT_EQ(pf::find_dialog(model(), kTmplReserve), pf::Win()); });
    Run();
    pf::lb_select(main, kIdReserves, -1);
    pf::send_command(main, kIdReserves, pf::kNotifyDblClk); // no selection
    EXPECT_EQ(Entries(kIdReserves), kTwoGroups);
}

TEST_F(ReservesTest, WithoutTheDialogsInstanceAddRsvDoesNothing) {
    pf::free_proc_instance(model(), Cur().dpReserve);
    // With the handle at 0, both Add RSV and a double click on a header must leave the list alone;
    // not even the default text is appended.
    Cur().dpReserve = 0;
    Fill(kIdReserves, kTwoGroups);
    ui.click(kTmplMain, 122);
    ui.double_click(kTmplMain, kIdReserves, 0);
    Run();
    EXPECT_EQ(Entries(kIdReserves), kTwoGroups);
}

TEST_F(ReservesTest, ListFunctions) {
    const List list = {"07/02/1863 14:30 12,40 1 2 0", "  1.1", "  1.2", "07/01/1863 08:00 00,00 00 00 00",
                          "07/03/1863 09:00 5,6 0 1 3", "  2.1"};
    Fill(kIdReserves, list);
    // A header answers with its own index, a member with that of the nearest header above it: 5
    // gives 4. An index with no entry, 6 or -1, gives 1, which is a member here, so the result
    // means something only for an index that has an entry.
    struct { int index, header; } hdr_cases[] = {{0, 0}, {1, 0}, {2, 0}, {3, 3}, {4, 4}, {5, 4}, {6, 1}, {-1, 1}};
    for (auto c : hdr_cases) EXPECT_EQ(GetRsvHdr(main, c.index), c.header) << c.index;

    // Only members from the index up to 0: the search meets no header.
    Fill(kIdReserves, {"  1.1", "  1.2"});
    EXPECT_EQ(GetRsvHdr(main, 1), 1);

    Fill(kIdReserves, list);
    UpdRsvHdr(main, 3, -1); // count 0 stays 0, in the written form
    // Count 2 becomes 3 although no member is added: UpdRsvHdr changes only the header's text, and
    // the caller must insert or remove the member itself.
    UpdRsvHdr(main, 0, 1);
    UpdRsvHdr(main, 9, 1); // no entry there
    List want = list;
    want[3] = "07/01/1863 08:00 0,0 0 0 0";
    want[0] = "07/02/1863 14:30 12,40 1 3 0";
    EXPECT_EQ(Entries(kIdReserves), want);

    Fill(kIdReserves, list);
    DelRsvHdr(main, 0); // members go, the header stays
    DelRsvHdr(main, 1); // count 0: nothing
    DelRsvHdr(main, 9);
    // list[0] still says 2 members though both are gone: DelRsvHdr does not touch the count, so a
    // caller that kept the header would break the invariant checked below.
    EXPECT_EQ(Entries(kIdReserves), (List{list[0], list[3], list[4], list[5]}));
}

// Every header is followed by exactly `count` members; the list starts with one.
::testing::AssertionResult InvariantHolds(const List& list) {
    // Each pass starts where a header must stand and takes in all members after it, so a stray
    // member can only be met at the start of the list. An empty list holds.
    std::size_t i = 0;
    while (i < list.size()) {
        if (IsMemberEntry(list[i])) return ::testing::AssertionFailure() << "member without header at " << i;
        RSVHDR h{};
        ParseRsvHdr(list[i], h);
        std::size_t members = 0;
        std::size_t j = i + 1;
        while (j < list.size() && IsMemberEntry(list[j])) ++members, ++j;
        // A negative count turns into a huge unsigned number here, so it cannot match.
        if (members != static_cast<std::size_t>(h.count))
            return ::testing::AssertionFailure() << "header " << i << " counts " << h.count << ", has " << members;
        i = j;
    }
    return ::testing::AssertionSuccess();
}

TEST_F(ReservesTest, RandomCommandSequencesKeepTheInvariant) {
    for (unsigned seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        // mt19937 gives the same numbers for a seed on every platform, and plain % adds no
        // library-dependent distribution, so a failing seed can be run again.
        std::mt19937 rng(seed);
        Fill(kIdReserves, {});
        int adds = 0, unit_adds = 0;
        std::size_t steps_checked = 0;
        // This loop only writes the script: all 150 steps are queued before Run() plays them, so
        // whatever depends on the list must be read inside a ui.call.
        for (int step = 0; step < 150; ++step) {
            const int command = 122 + static_cast<int>(rng() % 4);
            const unsigned pick = rng();
            // Select at run time, from the list as it then stands (or nothing).
            ui.call([this, pick] {
                // pick % (n + 1) lies in 0 to n, so the selection lies in -1 to n - 1. With 5
                // entries and pick 17, 17 % 6 - 1 selects entry 4; an empty list gives -1.
                int n = pf::lb_count(main, kIdReserves);
                pf::lb_select(main, kIdReserves, static_cast<int>(pick % (n + 1)) - 1);
            });
            if (command == 124) {
                const std::string id = "9." + std::to_string(step);
                // Captured by value, since id is gone when the call runs. Set directly, the unit
                // would be the last one scripted for every Add Unit.
                ui.call([id] { Cur().curr_oob_unit = id; });
                ++unit_adds;
            }
            ui.click(kTmplMain, command);
            if (command == 122) {
                ++adds;
                // Each Add RSV opens a dialog that has to be ended before the next step; pick
                // chooses OK, Cancel or closing the window.
                switch (pick % 3) {
                case 0: ui.set_text(kTmplReserve, 107, std::to_string(step)); OkRsv(ui); break;
                case 1: CancelRsv(ui); break;
                default: ui.close(kTmplReserve); break;
                }
            }
            ui.call([this, &steps_checked] {
                EXPECT_TRUE(InvariantHolds(Entries(kIdReserves)));
                ++steps_checked;
            });
        }
        Run();
        // Shows that the whole script ran: a check queued but not reached would leave the count
        // below 150.
        EXPECT_EQ(steps_checked, 150u);
        // These count commands scripted, not entries made: an Add Unit with nothing selected is
        // counted too.
        EXPECT_GT(adds, 0);
        EXPECT_GT(unit_adds, 0);
    }
}

} // namespace
