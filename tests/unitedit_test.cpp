// Unit Edit and the Units list commands, driven by scripted user actions.
#include "dialog_fixture.h"

#include <functional>

namespace {

using dlgtest::DialogTest;
using UnitEditTest = DialogTest;

// This row stands after the edited one in each edit case, so a write to the wrong index or a lost
// row would show.
const std::string kOther = "Z.9        01 01 01 01 01 01,01 01";

// What the dialog shows for an entry.
struct OpenCase {
    const char* what;
    std::string entry;
    // Dir values 1, 2, 4, 8, 16 and 32 belong to buttons 104 to 109 in that order, and the same
    // Loc values to 110 to 115. So 32 gives 109 and 16 gives 114. A 0 here means that no button of
    // the group is checked.
    int dir_button, loc_button;
    // These are compared as text with what the boxes show, which has no leading zeros: 03 in the
    // entry appears as "3".
    std::string name, st, fa, mv, x, y;
    std::vector<int> checked; // flag boxes
};

// An entry holds the name, Dir, Loc, st, fa, mv, the pair x,y and last the flags as one decimal
// number. Bit 0 of the flags belongs to box 117 and bit n, from 1 to 23, to box 121 + n. Flags 09
// are bits 0 and 3, so boxes 117 and 124 are checked.
const OpenCase kOpenCases[] = {
    // A value that is none of the six sides checks no button.
    {"just added", "1.2.3      00 00 05 00 00 00,00 00", 0, 0, "1.2.3", "5", "0", "0", "0", "0", {}},
    {"every field", "2.1        32 16 -5 03 04 12,34 09", 109, 114, "2.1", "-5", "3", "4", "12", "34",
     {117, 124}},
    {"values outside the six", "A          03 64 01 01 01 01,01 00", 0, 0, "A", "1", "1", "1", "1", "1", {}},
    {"one outside, one a side", "A          128 01 01 01 01 01,01 00", 0, 110, "A", "1", "1", "1", "1", "1", {}},
    {"leading zeros are decimal", "B          08 02 09 00 00 00,08 08", 107, 111, "B", "9", "0", "0", "0",
     "8", {124}},
    {"each remaining button", "C          02 04 00 00 00 00,00 00", 105, 112, "C", "0", "0", "0", "0",
     "0", {}},
    {"negative coordinate", "D          04 08 00 00 00 -1,-7 00", 106, 113, "D", "0", "0", "0", "-1",
     "-7", {}},
    {"bits 24-31 have no box", "E          01 32 00 00 00 00,00 16777218", 104, 115, "E", "0", "0", "0",
     "0", "0", {122}},
    {"all 24 boxes", "F          16 01 00 00 00 00,00 16777215", 108, 110, "F", "0", "0", "0", "0", "0",
     {117, 122, 123, 124, 125, 126, 127, 128, 129, 130, 131, 132, 133, 134, 135, 136, 137, 138, 139,
      140, 141, 142, 143, 144}},
};

TEST_F(UnitEditTest, OpeningShowsTheEntry) {
    const int boxes[] = {117, 122, 123, 124, 125, 126, 127, 128, 129, 130, 131, 132,
                         133, 134, 135, 136, 137, 138, 139, 140, 141, 142, 143, 144};
    // Every case refills the list with its single entry, so row 0 is the one opened and no case
    // depends on the one before.
    for (const OpenCase& c : kOpenCases) {
        SCOPED_TRACE(c.what);
        Fill(kIdUnits, {c.entry});
        ui.double_click(kTmplMain, kIdUnits, 0);
        // The checks are a step of the script between the double-click and Cancel, because the
        // controls can be read only while the dialog is open.
        ui.call([&] {
            // One loop covers both button groups. It also proves that nothing else is checked, and
            // with both expected ids 0 it demands twelve clear buttons.
            for (int b = 104; b <= 115; ++b)
                EXPECT_EQ(Checked(kTmplUnitEdit, b), b == c.dir_button || b == c.loc_button) << b;
            EXPECT_EQ(Shown(kTmplUnitEdit, 101), c.name);
            EXPECT_EQ(Shown(kTmplUnitEdit, 116), c.st);
            EXPECT_EQ(Shown(kTmplUnitEdit, 121), c.fa);
            // The mv box is 3117, not to be confused with flag box 117.
            EXPECT_EQ(Shown(kTmplUnitEdit, 3117), c.mv);
            EXPECT_EQ(Shown(kTmplUnitEdit, 119), c.x);
            EXPECT_EQ(Shown(kTmplUnitEdit, 120), c.y);
            for (int b : boxes) {
                bool want = std::find(c.checked.begin(), c.checked.end(), b) != c.checked.end();
                EXPECT_EQ(Checked(kTmplUnitEdit, b), want) << "box " << b;
            }
        });
        // Cancel must leave the text exactly as it was, including values that no button could
        // show, such as 03 or 64.
        ui.click(kTmplUnitEdit, 5103);
        Run();
        EXPECT_EQ(Entries(kIdUnits), std::vector<std::string>{c.entry});
    }
}

// What the dialog writes back after the user's actions.
struct EditCase {
    const char* what;
    std::string entry;
    // The action has to end by closing the dialog, through OK, Cancel, Enter or the window's
    // close, since the test then expects it to be gone.
    std::function<void(pf::Headless&)> act;
    // This is the full text of the row, padding included: a short name fills ten columns before
    // the separating space, while a longer one pushes the numbers to the right.
    std::string expected;
};

void Ok(pf::Headless& ui) { ui.click(kTmplUnitEdit, 5102); }

const EditCase kEditCases[] = {
    {"OK on a unit just added keeps Dir and Loc 0", "1.2.3      00 00 05 00 00 00,00 00", Ok,
     "1.2.3      00 00 05 00 00 00,00 00"},
    {"a value outside the six is kept", "A          03 64 01 02 03 04,05 00", Ok,
     "A          03 64 01 02 03 04,05 00"},
    {"a button clicked replaces a value outside the six", "A          03 128 01 02 03 04,05 00",
     [](pf::Headless& ui) {
         // Only Dir is clicked, so 03 becomes 02 while Loc keeps its 128, which has no button
         // either.
         ui.click(kTmplUnitEdit, 105);
         Ok(ui);
     },
     "A          02 128 01 02 03 04,05 00"},
    {"the top button clicked gives 1", "A          00 00 01 02 03 04,05 00",
     [](pf::Headless& ui) {
         ui.click(kTmplUnitEdit, 104);
         ui.click(kTmplUnitEdit, 110);
         Ok(ui);
     },
     "A          01 01 01 02 03 04,05 00"},
    {"flags 8 and 9 survive", "B          02 04 01 01 01 01,01 09", Ok, "B          02 04 01 01 01 01,01 09"},
    {"OK keeps bits 24-31", "C          01 01 01 01 01 01,01 16777217", Ok,
     "C          01 01 01 01 01 01,01 16777217"},
    {"a box clicked keeps bits 24-31", "C          01 01 01 01 01 01,01 -16777215",
     [](pf::Headless& ui) {
         // As 32 bits, -16777215 is FF000001 in hex. Clearing bit 0 and setting bit 1 gives
         // FF000002, which is written as the signed number -16777214.
         ui.click(kTmplUnitEdit, 117); // clears Rout, bit 0
         ui.click(kTmplUnitEdit, 122); // sets Brown, bit 1
         Ok(ui);
     },
     "C          01 01 01 01 01 01,01 -16777214"},
    {"Cancel keeps bits 24-31", "C          01 01 01 01 01 01,01 16777217",
     [](pf::Headless& ui) {
         // Both a flag and a number are changed before Cancel, so a dialog that wrote its changes
         // early would be caught.
         ui.click(kTmplUnitEdit, 117);
         ui.set_text(kTmplUnitEdit, 116, "7");
         ui.click(kTmplUnitEdit, 5103);
     },
     "C          01 01 01 01 01 01,01 16777217"},
    {"closing keeps the entry", "C          08 08 01 01 01 01,01 00",
     [](pf::Headless& ui) {
         ui.click(kTmplUnitEdit, 104);
         ui.close(kTmplUnitEdit);
     },
     "C          08 08 01 01 01 01,01 00"},
    {"a negative x reads back as shown", "D          01 01 01 01 01 -1,07 00", Ok,
     "D          01 01 01 01 01 -1,07 00"},
    {"every negative field survives OK unchanged", "D          01 01 -25536 -1 -32768 -3,-4 00", Ok,
     "D          01 01 -25536 -1 -32768 -3,-4 00"},
    {"40000 is stored as its 16-bit value", "E          01 01 01 01 01 01,01 00",
     [](pf::Headless& ui) {
         // The field is 16 bits wide and signed, so 40000 wraps to 40000 - 65536 = -25536.
         ui.set_text(kTmplUnitEdit, 116, "40000");
         Ok(ui);
     },
     "E          01 01 -25536 01 01 01,01 00"},
    {"empty and letters give 0, minus reads signed", "F          01 01 09 09 09 09,09 00",
     [](pf::Headless& ui) {
         // The texts go to st, fa, mv, x and y in that order. Reading skips the leading blank and
         // stops at the first character that is no digit, so " 12x" gives 12, and a lone minus
         // gives 0.
         dlgtest::SetUnitNumbers(ui, {"", "abc", "-3", "-", " 12x"});
         Ok(ui);
     },
     "F          01 01 00 00 -3 00,12 00"},
    {"each box goes to its field", "G          01 01 00 00 00 00,00 00",
     [](pf::Headless& ui) {
         // Five different numbers make any swap of two fields visible in the rebuilt entry.
         ui.set_text(kTmplUnitEdit, 116, "11");
         ui.set_text(kTmplUnitEdit, 121, "22");
         ui.set_text(kTmplUnitEdit, 3117, "33");
         ui.set_text(kTmplUnitEdit, 119, "44");
         // The y box is edited by keystrokes instead of having its text set, so typed input is
         // covered as well.
         ui.backspace(kTmplUnitEdit, 120);
         ui.type(kTmplUnitEdit, 120, "55");
         Ok(ui);
     },
     "G          01 01 11 22 33 44,55 00"},
    {"buttons and boxes clicked", "H          01 01 00 00 00 00,00 09",
     [](pf::Headless& ui) {
         ui.click(kTmplUnitEdit, 107);
         ui.click(kTmplUnitEdit, 115);
         ui.click(kTmplUnitEdit, 117); // clears Rout
         // The entry starts with flags 9, bits 0 and 3. With bit 0 cleared and bits 23 and 12 set,
         // the sum is 8 + 8388608 + 4096 = 8392712.
         ui.click(kTmplUnitEdit, 144); // sets ?12, bit 23
         ui.click(kTmplUnitEdit, 133); // sets Disrupt, bit 12
         Ok(ui);
     },
     "H          08 32 00 00 00 00,00 8392712"},
    {"Enter presses the default OK", "I          01 01 00 00 00 00,00 00",
     [](pf::Headless& ui) {
         ui.click(kTmplUnitEdit, 106);
         // The focus is in a number box, not on a button, when Enter is pressed.
         ui.focus(kTmplUnitEdit, 116);
         ui.key(kTmplUnitEdit, pf::Key::Enter);
     },
     "I          04 01 00 00 00 00,00 00"},
    {"a long identifier is kept whole", "ABCDEFGHIJKLMNOPQRSTUVWXYZ 01 01 02 03 04 05,06 00", Ok,
     "ABCDEFGHIJKLMNOPQRSTUVWXYZ 01 01 02 03 04 05,06 00"},
    {"an incomplete entry gives 0 for what is missing", "LONELY 04 08", Ok,
     "LONELY     04 08 00 00 00 00,00 00"},
};

TEST_F(UnitEditTest, OkRebuildsTheEntryInPlace) {
    for (const EditCase& c : kEditCases) {
        SCOPED_TRACE(c.what);
        Fill(kIdUnits, {"0.1        01 01 01 01 01 01,01 01", c.entry, kOther});
        // The edited entry is the middle row, with a neighbour on each side that must come through
        // unchanged.
        ui.double_click(kTmplMain, kIdUnits, 1);
        c.act(ui);
        Run();
        EXPECT_EQ(Entries(kIdUnits),
                  (std::vector<std::string>{"0.1        01 01 01 01 01 01,01 01", c.expected, kOther}));
        // The selection must stay on the rewritten row, whether the entry was changed or the
        // dialog was cancelled.
        EXPECT_EQ(pf::lb_selected(main, kIdUnits), 1);
        EXPECT_EQ(pf::find_dialog(model(), kTmplUnitEdit), pf::Win());
    }
}

TEST_F(UnitEditTest, ReopeningShowsWhatOkWrote) {
    Fill(kIdUnits, {"1.2.3      00 00 05 00 00 00,00 00"});
    ui.double_click(kTmplMain, kIdUnits, 0);
    ui.click(kTmplUnitEdit, 124); // ?1: flags 8
    ui.click(kTmplUnitEdit, 112);
    ui.click(kTmplUnitEdit, 5102);
    // The second opening follows in the same script, so the dialog has to read the row that OK has
    // just rewritten.
    ui.double_click(kTmplMain, kIdUnits, 0);
    ui.call([&] {
        EXPECT_TRUE(Checked(kTmplUnitEdit, 124));
        EXPECT_FALSE(Checked(kTmplUnitEdit, 117));
        EXPECT_TRUE(Checked(kTmplUnitEdit, 112));
        for (int b = 104; b <= 109; ++b) EXPECT_FALSE(Checked(kTmplUnitEdit, b)); // dir 0 as before
    });
    ui.click(kTmplUnitEdit, 5103);
    Run();
    // Box 124 added bit 3, which is 8, and button 112 set Loc to 4. The second visit ended with
    // Cancel, so this text comes from the first OK alone.
    EXPECT_EQ(Entries(kIdUnits), std::vector<std::string>{"1.2.3      00 04 05 00 00 00,00 08"});
}

// The dialog procedure is called directly here, and a result of 0 means that it did not handle the
// message.
TEST_F(UnitEditTest, OtherCommandsOfTheDialogAreNotHandled) {
    Fill(kIdUnits, {"1.2.3      00 00 05 00 00 00,00 00"});
    ui.double_click(kTmplMain, kIdUnits, 0);
    ui.call([&] {
        pf::Win d = pf::find_dialog(model(), kTmplUnitEdit);
        EXPECT_EQ(UNITEDITDP(d, pf::Msg::Command, 104, pf::kNotifyClicked), 0);
        // The dialog's own Cancel button is 5103, so the standard cancel id must neither be
        // handled nor close the window.
        EXPECT_EQ(UNITEDITDP(d, pf::Msg::Command, pf::kIdCancel, 0), 0);
        EXPECT_EQ(UNITEDITDP(d, pf::Msg::LButtonDown, 5, 5), 0);
        EXPECT_TRUE(pf::is_window(d)); // still open
    });
    ui.click(kTmplUnitEdit, 5102);
    Run();
}

TEST_F(UnitEditTest, UnitsListCommandsWithoutASelectionDoNothing) {
    const std::vector<std::string> units = {"1.1        01 01 01 01 01 01,01 01",
                                            "1.2        01 01 01 01 01 01,01 01"};
    Fill(kIdUnits, units);
    // The notification is sent straight to the main window because a scripted double-click names a
    // row, and this case needs none selected.
    pf::send_command(main, kIdUnits, pf::kNotifyDblClk);
    // In the main window 121 is the delete command; in Unit Edit the same number is the fa box.
    pf::send_command(main, 121);
    ui.select(kTmplMain, kIdUnits, 1); // a selection change opens nothing
    ui.call([&] { EXPECT_EQ(pf::find_dialog(model(), kTmplUnitEdit), pf::Win()); });
    Run();
    EXPECT_EQ(Entries(kIdUnits), units);

    // Without the dialog's instance a double-click leaves everything as it is.
    pf::free_proc_instance(model(), Cur().dpUnitEdit);
    // With 0 here, even a double-click on a valid row must open no dialog and change no entry.
    Cur().dpUnitEdit = 0;
    ui.double_click(kTmplMain, kIdUnits, 0);
    ui.call([&] { EXPECT_EQ(pf::find_dialog(model(), kTmplUnitEdit), pf::Win()); });
    Run();
    EXPECT_EQ(Entries(kIdUnits), units);
}

TEST_F(UnitEditTest, DelUnitRemovesTheSelectedEntry) {
    Fill(kIdUnits, {"1.1        01 01 01 01 01 01,01 01", "1.2        01 01 01 01 01 01,01 01",
                    "1.3        01 01 01 01 01 01,01 01"});
    ui.select(kTmplMain, kIdUnits, 1);
    ui.click(kTmplMain, 121);
    Run();
    EXPECT_EQ(Entries(kIdUnits), (std::vector<std::string>{"1.1        01 01 01 01 01 01,01 01",
                                                           "1.3        01 01 01 01 01 01,01 01"}));
    // Deleting leaves no row selected, so the next click has nothing to remove and the count stays
    // at 2.
    EXPECT_EQ(pf::lb_selected(main, kIdUnits), -1);
    ui.click(kTmplMain, 121); // nothing selected now
    Run();
    EXPECT_EQ(Entries(kIdUnits).size(), 2u);
}

} // namespace
