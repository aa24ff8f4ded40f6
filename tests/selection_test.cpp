// The session's selection of several entries: the user's picks in the Units
// and Reserves lists, the Reserves rule of whole groups, the listeners, and
// undo giving the selection back.
#include "dialog_fixture.h"

#include "editor/selection.h"
#include "editor/undo.h"

namespace {

using dlgtest::DialogTest;
using scn::List;

class Selection : public DialogTest {
protected:
    std::vector<int> Sel(List l) { return SelectedEntries(Cur(), l); }
};

// Rows that begin with blanks are members of the header above them. The number before the last in
// a header is its member count, so it must match the rows that follow.
const std::vector<std::string> kGroups = {
    "07/02/1863 14:30 12,40 1 2 0", "  1.1", "  1.2", // 0-2
    "07/03/1863 09:00 5,6 0 1 3",   "  2.1",          // 3-4
    "07/04/1863 09:00 5,6 0 2 3",   "  3.1", "  3.2", // 5-7
};

// A header picked alone selects just itself, but once a second group joins in, each group is
// selected with all its members. In the Shift case from row 0 to row 3 the range ends on a header,
// so its member in row 4 is added. From row 2 to row 4 the range holds header 3 but not header 0,
// so row 2 is dropped and {3, 4} remains.
TEST_F(Selection, ReservesPicksHoldWholeGroupsOrMembersOfOneGroup) {
    struct Pick {
        int index, mode;
    };
    const struct {
        const char* what;
        std::vector<Pick> picks;
        std::vector<int> selected;
    } cases[] = {
        {"a header alone", {{0, pf::kSelPlain}}, {0}},
        {"a member alone", {{1, pf::kSelPlain}}, {1}},
        {"Shift from a header takes whole groups", {{0, pf::kSelPlain}, {3, pf::kSelRange}}, {0, 1, 2, 3, 4}},
        {"Ctrl on a second header adds its group", {{0, pf::kSelPlain}, {5, pf::kSelToggle}}, {0, 1, 2, 5, 6, 7}},
        {"members of one group", {{1, pf::kSelPlain}, {2, pf::kSelToggle}}, {1, 2}},
        {"a member of another group takes its own group's members",
         {{1, pf::kSelPlain}, {6, pf::kSelToggle}},
         {6}},
        {"a member picked beside groups takes the members", {{0, pf::kSelPlain}, {6, pf::kSelToggle}}, {6}},
        {"Shift from a member across a header takes the groups", {{2, pf::kSelPlain}, {4, pf::kSelRange}},
         {3, 4}},
        {"Ctrl+A takes every group", {{4, pf::kSelAll}}, {0, 1, 2, 3, 4, 5, 6, 7}},
    };
    for (const auto& c : cases) {
        // Filled again for each case, so every row of the table starts from the same list.
        Fill(kIdReserves, kGroups);
        for (const Pick& p : c.picks) ui.select(kTmplMain, kIdReserves, p.index, p.mode);
        Run();
        EXPECT_EQ(Sel(List::Reserves), c.selected) << c.what;
    }
}

TEST_F(Selection, UnitsExtendAndTellTheListenersOfUserAndProgramChanges) {
    Fill(kIdUnits, {"1.1 01 01 1 1 1 1,1 0", "1.2 01 01 1 1 1 2,2 0", "1.3 01 01 1 1 1 3,3 0",
                    "1.4 01 01 1 1 1 4,4 0"});
    std::vector<std::vector<int>> told;
    // The listener hears about both lists, so it has to filter. It stores into a local by
    // reference and must be removed before that local goes away.
    const int token = OnSelectionChanged(Cur(), [&](Session& s, List l) {
        if (l == List::Units) told.push_back(SelectedUnits(s));
    });
    ui.select(kTmplMain, kIdUnits, 1);
    ui.select(kTmplMain, kIdUnits, 3, pf::kSelRange);
    ui.select(kTmplMain, kIdUnits, 2, pf::kSelToggle);
    Run();
    EXPECT_EQ(told, (std::vector<std::vector<int>>{{1}, {1, 2, 3}, {1, 3}}));
    // The focus stays on the row clicked last, even though that click took row 2 out of the
    // selection.
    EXPECT_EQ(FocusEntry(Cur(), List::Units), 2);

    // The request is tidied: the second 3 is dropped, 9 lies beyond the four rows, and the rest is
    // sorted, which leaves {0, 3}.
    SelectUnits(Cur(), {3, 0, 3, 9}, 3);
    EXPECT_EQ(SelectedUnits(Cur()), (std::vector<int>{0, 3}));
    EXPECT_EQ(FocusEntry(Cur(), List::Units), 3);
    EXPECT_EQ(told.back(), (std::vector<int>{0, 3}));
    RemoveSelectionListener(Cur(), token);
    SelectUnits(Cur(), {1});
    // Three changes by the user and one by the program make four, so the last call was not
    // reported after the removal.
    EXPECT_EQ(told.size(), 4u);
}

TEST_F(Selection, UndoAndRedoGiveBackTheSelectionOfSeveral) {
    Fill(kIdUnits, {"1.1 01 01 1 1 1 1,1 0", "1.2 01 01 1 1 1 2,2 0", "1.3 01 01 1 1 1 3,3 0"});
    Fill(kIdReserves, kGroups);
    ResetHistory(Cur(), true);
    ui.select(kTmplMain, kIdUnits, 0);
    ui.select(kTmplMain, kIdUnits, 2, pf::kSelToggle);
    ui.select(kTmplMain, kIdReserves, 1);
    ui.select(kTmplMain, kIdReserves, 2, pf::kSelToggle);
    // Adds a reserve through its dialog, which gives undo a change to take back while several rows
    // are selected in both lists.
    ui.click(kTmplMain, kIdAddRsv);
    ui.click(kTmplReserve, 5103);
    Run();
    // Moves both selections elsewhere, so the rows found after undo can only come from the
    // history.
    SelectUnits(Cur(), {1});
    pf::lb_select(main, kIdReserves, 0);
    pf::send_command(main, kCmdUndo);
    EXPECT_EQ(Sel(List::Units), (std::vector<int>{0, 2}));
    EXPECT_EQ(FocusEntry(Cur(), List::Units), 2);
    EXPECT_EQ(Sel(List::Reserves), (std::vector<int>{1, 2}));
    // Emptied for the same reason before redo, which has to bring back {0, 2} by itself.
    SelectUnits(Cur(), {});
    pf::send_command(main, kCmdRedo);
    EXPECT_EQ(Sel(List::Units), (std::vector<int>{0, 2}));
}

} // namespace
