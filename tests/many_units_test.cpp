// Commands on several selected units and reserve entries: Del Units, Edit
// Units, and Cut, Copy and Paste through the clipboard, each one step.
#include "dialog_fixture.h"

#include "editor/selection.h"
#include "editor/undo.h"
#include "platform/clipboard.h"
#include "scenario/clip_text.h"

namespace {

using dlgtest::DialogTest;
using scn::List;
using namespace ids::unit;

// Goes through FormatUnitEntry, so expected entries have the form the program itself writes. Every
// unit gets mv 4, and dir 1 unless given; the Edit Units test counts on both as values its units
// share.
std::string Unit(const char* name, int st, int fa, int x, int y, int flags, int dir = 1) {
    UNITREC u{};
    u.name = name;
    u.dir = static_cast<std::int16_t>(dir);
    u.loc = 1;
    u.st = static_cast<std::int16_t>(st);
    u.fa = static_cast<std::int16_t>(fa);
    u.mv = 4;
    u.x = static_cast<std::int16_t>(x);
    u.y = static_cast<std::int16_t>(y);
    u.flags = flags;
    return FormatUnitEntry(u);
}

// The first three units differ in st, have fa 1, 1, 2 and share flag bit 0x1, while only the
// second has 0x2. That gives the Edit Units test shared, differing and mixed fields at once; the
// fourth stays out of that selection and must come through unchanged.
const std::vector<std::string> kUnits = {Unit("1.1", 10, 1, 5, 5, 0x1), Unit("1.2", 20, 1, 6, 5, 0x3),
                                         Unit("1.3", 30, 2, 7, 6, 0x1), Unit("1.4", 40, 1, 8, 8, 0)};

// A group is a header line followed by its members, each indented by two blanks. The header's
// second number from the end counts the members: 2 in the first, 1 in the second. Tests that add
// or remove members expect that count to follow.
const std::vector<std::string> kGroups = {
    "07/02/1863 14:30 12,40 1 2 0", "  2.1", "  2.2", // 0-2
    "07/03/1863 09:00 5,6 0 1 3",   "  3.1",          // 3-4
};

class ManyUnits : public DialogTest {
protected:
    // The history is reset only after both lists are filled, so the filled lists are where undo
    // ends. The Edit Units test relies on this when it expects nothing left to undo.
    void SetUp() override {
        DialogTest::SetUp();
        Fill(kIdUnits, kUnits);
        Fill(kIdReserves, kGroups);
        ResetHistory(Cur(), true);
    }
    // Units `indexes` picked as the user does (a click, then Ctrl+clicks), the list focused.
    void Pick(int id, std::vector<int> indexes) {
        // The focus decides which list the commands act on. The plain click drops any earlier
        // selection and the later ones toggle, so an index given twice would end up unselected.
        ui.focus(kTmplMain, id);
        for (std::size_t i = 0; i < indexes.size(); ++i)
            ui.select(kTmplMain, id, indexes[i], i == 0 ? pf::kSelPlain : pf::kSelToggle);
    }
    std::vector<int> Sel(List l) { return SelectedEntries(Cur(), l); }
    // Only reads the label of the step that would be undone next; kCmdUndo does the undoing.
    const std::string& Undo() { return scn::UndoLabel(Cur().history); }
};

TEST_F(ManyUnits, DelUnitsByButtonOrKeyIsOneStepThatUndoGivesBackSelected) {
    for (bool key : {false, true}) {
        Pick(kIdUnits, {0, 2, 3});
        if (key)
            ui.key(kTmplMain, pf::Key::Delete);
        else
            ui.click(kTmplMain, kIdDelUnit);
        Run();
        EXPECT_EQ(Entries(kIdUnits), (std::vector<std::string>{kUnits[1]})) << key;
        EXPECT_EQ(Undo(), "Del Units");
        EXPECT_TRUE(Sel(List::Units).empty());
        pf::send_command(main, kCmdUndo);
        EXPECT_EQ(Entries(kIdUnits), kUnits);
        EXPECT_EQ(Sel(List::Units), (std::vector<int>{0, 2, 3}));
        pf::send_command(main, kCmdRedo);
        EXPECT_EQ(Entries(kIdUnits).size(), 1u);
        // Puts the units back for the second pass, which deletes the same three with the key.
        pf::send_command(main, kCmdUndo);
    }
}

TEST_F(ManyUnits, DelOnReservesTakesWholeGroupsOrMembersOfOneGroup) {
    Pick(kIdReserves, {1, 2});
    ui.click(kTmplMain, kIdDelRsvUnit);
    Run();
    // With only members picked the header stays, its count going from 2 to 0.
    EXPECT_EQ(Entries(kIdReserves), (std::vector<std::string>{"07/02/1863 14:30 12,40 1 0 0", kGroups[3], kGroups[4]}));
    EXPECT_EQ(Undo(), "Del Units");
    pf::send_command(main, kCmdUndo);
    // Only the two headers are picked, yet their members go too and the list ends up empty.
    Pick(kIdReserves, {0, 3});
    ui.key(kTmplMain, pf::Key::Delete);
    Run();
    EXPECT_TRUE(Entries(kIdReserves).empty());
    pf::send_command(main, kCmdUndo);
    EXPECT_EQ(Entries(kIdReserves), kGroups);
    // Undo selects all five restored lines, including the members that were not picked themselves.
    EXPECT_EQ(Sel(List::Reserves), (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(ManyUnits, EditUnitsShowsWhatTheUnitsShareAndChangesOnlyWhatWasChanged) {
    Pick(kIdUnits, {0, 1, 2});
    ui.key(kTmplMain, pf::Key::Enter); // Enter on several opens Edit Units
    ui.call([&] {
        const pf::Win d = pf::find_dialog(model(), res::kUnitsEditTemplate);
        ASSERT_TRUE(d);
        EXPECT_EQ(pf::get_item_text(d, kName), "3 units");
        EXPECT_EQ(pf::get_item_text(d, kSt), "");   // 10, 20, 30
        EXPECT_EQ(pf::get_item_text(d, kMv), "4");  // shared
        EXPECT_EQ(pf::get_item_text(d, kFa), "");
        EXPECT_TRUE(pf::is_checked(d, kDirFirst));  // all face 1
        EXPECT_TRUE(pf::is_checked(d, kFlagBoxes[0]));   // all Rout
        EXPECT_TRUE(pf::is_mixed(d, kFlagBoxes[1]));     // one Brown
        EXPECT_FALSE(pf::is_checked(d, kFlagBoxes[2]) || pf::is_mixed(d, kFlagBoxes[2]));
    });
    ui.set_text(res::kUnitsEditTemplate, kSt, "7");
    // The move is added to each unit's own x: 5, 6, 7 become 3, 4, 5, and y stays.
    ui.set_text(res::kUnitsEditTemplate, ids::units::kMoveX, "-2");
    ui.click(res::kUnitsEditTemplate, kFlagBoxes[0]); // Rout: checked, third state,
    ui.click(res::kUnitsEditTemplate, kFlagBoxes[0]); // then off for all
    // Dir values are single bits, so the third button gives 1 << 2 = 4.
    ui.click(res::kUnitsEditTemplate, kDirFirst + 2);
    ui.click(res::kUnitsEditTemplate, ids::kOk);
    Run();
    // fa was shown blank and not touched, so each unit keeps its own: 1, 1, 2. Clearing Rout takes
    // only bit 0x1 away, so the second unit's 0x3 becomes 0x2.
    EXPECT_EQ(Entries(kIdUnits), (std::vector<std::string>{Unit("1.1", 7, 1, 3, 5, 0, 4), Unit("1.2", 7, 1, 4, 5, 0x2, 4),
                                                            Unit("1.3", 7, 2, 5, 6, 0, 4), kUnits[3]}));
    EXPECT_EQ(Undo(), "Edit Units");
    EXPECT_EQ(Sel(List::Units), (std::vector<int>{0, 1, 2}));
    pf::send_command(main, kCmdUndo);
    EXPECT_EQ(Entries(kIdUnits), kUnits);

    // OK with nothing changed, and Cancel after changes, change nothing.
    ui.menu(kTmplMain, kCmdEditUnits);
    ui.click(res::kUnitsEditTemplate, ids::kOk);
    ui.menu(kTmplMain, kCmdEditUnits);
    ui.set_text(res::kUnitsEditTemplate, kSt, "9");
    ui.click(res::kUnitsEditTemplate, ids::kCancel);
    Run();
    EXPECT_EQ(Entries(kIdUnits), kUnits);
    EXPECT_FALSE(scn::CanUndo(Cur().history)); // no new step: the undone one is still there to redo
    EXPECT_EQ(scn::RedoLabel(Cur().history), "Edit Units");
}

TEST_F(ManyUnits, CopyAndPasteUnitsAskAboutThoseThereAndSelectWhatWasAdded) {
    Pick(kIdUnits, {1, 3});
    ui.menu(kTmplMain, kCmdCopy);
    Run();
    const pf::ClipData clip = pf::clipboard(model());
    EXPECT_EQ(clip.text, scn::UnitLines(Cur().doc, std::vector<int>{1, 3}));
    EXPECT_EQ(clip.text.substr(0, 6), "1 1.2 ");
    // Both are there already: Skip those pastes nothing, Cancel nothing,
    // Paste anyway adds both and selects them.
    ui.answer_box(pf::kResNo);
    ui.menu(kTmplMain, kCmdPaste);
    ui.answer_box(pf::kResCancel);
    ui.menu(kTmplMain, kCmdPaste);
    Run();
    EXPECT_EQ(Entries(kIdUnits), kUnits);
    ASSERT_EQ(ui.boxes.size(), 2u);
    EXPECT_EQ(ui.boxes[0].text, "2 of the pasted units are already in this scenario.");
    EXPECT_EQ(ui.boxes[0].buttons, pf::Buttons::PasteSkipCancel);
    ui.answer_box(pf::kResYes);
    ui.menu(kTmplMain, kCmdPaste);
    Run();
    EXPECT_EQ(Entries(kIdUnits).size(), 6u);
    EXPECT_EQ(Undo(), "Paste Units");
    // Each copy lands right after its equal: 1.1, 1.2, 1.2, 1.3, 1.4, 1.4, which puts the added
    // ones at 2 and 5.
    EXPECT_EQ(Sel(List::Units), (std::vector<int>{2, 5}));
    pf::send_command(main, kCmdUndo);
    EXPECT_EQ(Entries(kIdUnits), kUnits);
}

TEST_F(ManyUnits, PastedTextFromATextEditorOrWithABadLine) {
    ui.focus(kTmplMain, kIdUnits);
    ui.call([&] {
        // Line ends of both kinds, blank lines and numbers with leading zeros are all accepted.
        pf::set_clipboard(model(), {"\r\n1 9.9 01 01 5 6 7 0 3 4\r\n\r\n1 9.8 1 1 5 6 7 8 9 9\n", ""});
    });
    ui.menu(kTmplMain, kCmdPaste);
    Run();
    ASSERT_EQ(Entries(kIdUnits).size(), 6u);
    EXPECT_EQ(Sel(List::Units).size(), 2u);
    for (int i : Sel(List::Units)) EXPECT_EQ(Entries(kIdUnits)[static_cast<std::size_t>(i)].substr(0, 2), "9.");
    ui.call([&] { pf::set_clipboard(model(), {"1 9.7 1 1 5 6 7 8 9 9\n\nnot a unit\n", ""}); });
    ui.menu(kTmplMain, kCmdPaste);
    Run();
    EXPECT_EQ(Entries(kIdUnits).size(), 6u);
    // One box in all: the first paste asked nothing, since neither 9.9 nor 9.8 was in the
    // scenario.
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text.rfind("Line 3 is not a unit line", 0), 0u) << ui.boxes[0].text;
}

TEST_F(ManyUnits, ReservesCopyGroupsAndPasteMembersIntoTheSelectedGroup) {
    Pick(kIdReserves, {3});
    ui.menu(kTmplMain, kCmdCopy); // the group with its member
    Pick(kIdReserves, {0});
    ui.answer_box(pf::kResYes); // 3.1 is there already: pasted anyway
    ui.menu(kTmplMain, kCmdPaste);
    Run();
    EXPECT_EQ(Entries(kIdReserves).size(), 7u);
    // The pasted group is placed after the one it equals, at 5 and 6, not beside the selected
    // group at 0.
    EXPECT_EQ(Sel(List::Reserves), (std::vector<int>{5, 6}));
    Pick(kIdReserves, {1, 2});
    ui.menu(kTmplMain, kCmdCut); // members: copied, and taken out
    // With both members cut, the first group is its header alone, so the next header has moved
    // from 3 to 1.
    Pick(kIdReserves, {1});
    ui.menu(kTmplMain, kCmdPaste); // into the group now at 1
    Run();
    // The receiving group's count goes from 1 to 3, and the new members follow 3.1, the one it
    // had.
    EXPECT_EQ(Entries(kIdReserves),
              (std::vector<std::string>{"07/02/1863 14:30 12,40 1 0 0", "07/03/1863 09:00 5,6 0 3 3", "  3.1", "  2.1",
                                        "  2.2", kGroups[3], kGroups[4]}));
    // The only box is the one for 3.1. Cut had taken 2.1 and 2.2 out of the scenario, so pasting
    // them asks nothing.
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(Sel(List::Reserves), (std::vector<int>{3, 4}));
    EXPECT_EQ(Undo(), "Paste Units");
    pf::send_command(main, kCmdUndo);
    // Cut and Paste are separate steps: undoing the paste leaves the cut as the next to undo.
    EXPECT_EQ(Undo(), "Cut");
}

TEST_F(ManyUnits, CutIsCopyThenDeleteInOneStepAndAnEditBoxKeepsTheKeys) {
    Pick(kIdUnits, {0, 1});
    ui.menu(kTmplMain, kCmdCut);
    Run();
    EXPECT_EQ(Entries(kIdUnits), (std::vector<std::string>{kUnits[2], kUnits[3]}));
    EXPECT_EQ(pf::clipboard(model()).text.substr(0, 6), "1 1.1 ");
    pf::send_command(main, kCmdUndo);
    EXPECT_EQ(Entries(kIdUnits), kUnits);
    // With the focus in a header box the commands leave the lists alone.
    Pick(kIdUnits, {0, 1});
    ui.focus(kTmplMain, kIdTitle);
    ui.menu(kTmplMain, kCmdCut);
    ui.menu(kTmplMain, kCmdPaste);
    Run();
    EXPECT_EQ(Entries(kIdUnits), kUnits);
}

} // namespace
