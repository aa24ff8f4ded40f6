// Finding entries: the search over a list's texts, and the find box over
// the main window driven by scripted keys.
#include "dialog_fixture.h"

#include "dialogs/find.h"
#include "editor/oob_select.h"
#include "editor/state.h"
#include "oob_worked.h"
#include "platform/textfind.h"
#include "resources/ids.h"

namespace {

using dlgtest::DialogTest;

TEST(TextFinder, IgnoresLetterCaseOfWindows1252Letters) {
    struct Case {
        const char* needle;
        const char* hay;
        bool in;
    } cases[] = {
        {"corps", "1.1  First CORPS", true},
        {"1.1.2", "1.1.12 x", false},
        {"2.1", "1.1.2", false},
        {"1.1.2", "2.1.1.2", true},
        {"\xc9t\xe9", "L'\xe9T\xc9", true},  // E acute in both cases
        {"\x9a" "ab", "\x8a" "AB", true},   // S caron
        {"\xff", "\x9f", true},             // Y diaeresis
        {"\xf7", "\xd7", false},            // division and multiplication signs are no letters
        {"[", "{", false},                  // nor the bytes around the ASCII letters
        {"", "anything", false},
        {"longer", "long", false},
        {"end", "the end", true},
        {"the", "the end", true},
    };
    for (const Case& c : cases) EXPECT_EQ(pf::TextFinder(c.needle).in(c.hay), c.in) << c.needle << " in " << c.hay;

    // At every place of texts long and short, among look-alikes that share
    // its first or last letter; places are tried sixteen at a time.
    const pf::TextFinder finder("bRiG");
    for (std::size_t len : {4u, 15u, 19u, 20u, 35u, 64u, 79u}) {
        std::string base;
        while (base.size() < len) base += "brix drig ";
        base.resize(len);
        EXPECT_FALSE(finder.in(base)) << len;
        for (std::size_t p = 0; p + 4 <= len; ++p) {
            std::string hay = base;
            hay.replace(p, 4, p % 2 ? "BRIG" : "brig");
            EXPECT_TRUE(finder.in(hay)) << len << " at " << p;
        }
    }
    std::string long_needle(300, 'x');
    EXPECT_TRUE(pf::TextFinder(long_needle).in(std::string(400, 'X')));
    EXPECT_FALSE(pf::TextFinder(long_needle + "y").in(std::string(400, 'x')));
}

int Quiet(pf::Win, pf::Msg msg, int, int) { return msg == pf::Msg::InitDialog ? 1 : 0; }

TEST(ListFind, SearchesFromAnEntryWrappingAtTheEnds) {
    pf::Model model;
    const pf::Win d = pf::create_dialog(model, 2, 0, Quiet);
    for (const char* e : {"alpha one", "Beta", "ALPHA two", "gamma", "alpha three"}) pf::lb_insert(d, 108, -1, e);
    struct Case {
        const char* text;
        int from;
        bool forward;
        int found;
    } cases[] = {
        {"alpha", 0, true, 0},   {"alpha", 1, true, 2},  {"alpha", 3, true, 4},
        {"alpha", 5, true, 0},   // past the end: from the first
        {"alpha", -1, true, 0},  {"beta", 2, true, 1},   // wraps round to it
        {"alpha", 3, false, 2},  {"alpha", 1, false, 0}, {"alpha", 0, false, 0},
        {"gamma", 2, false, 3},  // wraps back from the first to the last
        {"alpha", -1, false, 4}, // before the first: from the last
        {"delta", 0, true, -1},  {"", 0, true, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pf::lb_find(d, 108, c.text, c.from, c.forward), c.found)
            << c.text << " from " << c.from << (c.forward ? " forward" : " back");
    EXPECT_EQ(pf::lb_find(d, 107, "alpha", 0, true), -1); // an empty list
    EXPECT_EQ(pf::lb_find(d, 999, "alpha", 0, true), -1); // no such list
    EXPECT_EQ(pf::lb_selected(d, 108), -1);                // searching selects nothing

    // The longest entry, the first of equals, which sets how far a view scrolls sideways.
    EXPECT_EQ(pf::lb_longest(d, 108), 4); // "alpha three"
    pf::lb_insert(d, 108, 1, "alpha three");
    EXPECT_EQ(pf::lb_longest(d, 108), 1);
    EXPECT_EQ(pf::lb_longest(d, 107), -1);
    EXPECT_EQ(pf::lb_longest(d, 999), -1);

    // Across the store's blocks and round its ends, both ways.
    for (int i = 0; i < 1000; ++i)
        pf::lb_insert(d, 107, -1, i == 5 || i == 700 ? "mark " + std::to_string(i) : "entry " + std::to_string(i));
    pf::lb_insert(d, 107, 900, "the longest entry of them all");
    EXPECT_EQ(pf::lb_find(d, 107, "MARK", 6, true), 700);
    EXPECT_EQ(pf::lb_find(d, 107, "MARK", 701, true), 5);
    EXPECT_EQ(pf::lb_find(d, 107, "MARK", 699, false), 5);
    EXPECT_EQ(pf::lb_find(d, 107, "MARK", 4, false), 700);
    EXPECT_EQ(pf::lb_find(d, 107, "entry 999", 0, true), 1000);
    EXPECT_EQ(pf::lb_longest(d, 107), 900);
}

class FindBox : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        Fill(kIdOob, kWorkedSide1);
        Fill(kIdUnits, {"1.1        00 00 05 00 00 00,00 00", "1.1.1      00 00 03 00 00 00,00 00",
                        "2.1        00 00 01 00 00 00,00 00"});
        pf::set_focus(pf::get_item(main, kIdTitle));
    }
    void TearDown() override {
        Cur().curr_oob_unit.clear();
        Cur().curr_oob_type = ' ';
        DialogTest::TearDown();
    }
    static pf::Win Box() { return pf::find_dialog(EditorModel(), ids::kTmplFind); }
    static std::string Status() { return pf::get_item_text(Box(), 104); }
    // Types the text into the box and presses Enter.
    void Find(const std::string& text) {
        ui.set_text(ids::kTmplFind, 101, text);
        ui.key(ids::kTmplFind, pf::Key::Enter);
    }
    void ExpectOob(int index) {
        ui.call([this, index] {
            EXPECT_EQ(pf::lb_selected(main, kIdOob), index);
            EXPECT_EQ(Status(), "");
        });
    }
};

TEST_F(FindBox, EnterAndF3FindTheNextShiftF3ThePreviousWrappingAtTheEnds) {
    ui.menu(kTmplMain, ids::kCmdFind);
    ui.call([&] {
        ASSERT_NE(Box(), pf::Win());
        EXPECT_EQ(pf::owner_of(Box()), main);
        EXPECT_EQ(pf::focus(model()), pf::get_item(Box(), 101)); // typing goes to the box
        EXPECT_TRUE(pf::is_enabled(main));                // the box is modeless
    });
    Find("DIVISION"); // the title box had the focus: Order of Battle is searched
    ExpectOob(2);
    Find("1.1.1.");
    ExpectOob(3);
    ui.key(ids::kTmplFind, pf::Key::F3);
    ExpectOob(4);
    ui.key(ids::kTmplFind, pf::Key::F3);
    ExpectOob(5);
    ui.key(ids::kTmplFind, pf::Key::F3); // past the last: round to the first
    ExpectOob(3);
    ui.key(ids::kTmplFind, pf::Key::ShiftF3);
    ExpectOob(5);
    ui.key(ids::kTmplFind, pf::Key::ShiftF3);
    ExpectOob(4);
    ui.click(ids::kTmplFind, 103); // the Previous button
    ExpectOob(3);
    ui.click(ids::kTmplFind, 102); // the Next button
    ExpectOob(4);
    Run();
    EXPECT_TRUE(pf::is_window(Box()));
}

TEST_F(FindBox, WhatItFindsCountsAsTheUsersPickSoAddUnitAddsIt) {
    ui.menu(kTmplMain, ids::kCmdFind);
    Find("bravo");
    ui.click(kTmplMain, 120); // Add Unit
    Run();
    EXPECT_EQ(Cur().curr_oob_unit, "1.1.1.1");
    EXPECT_EQ(Entries(kIdUnits).size(), 4u);
    EXPECT_EQ(Entries(kIdUnits)[2], OobUnitEntry("1.1.1.1", 4)); // sorted in
    EXPECT_TRUE(pf::lb_is_selected(main, kIdOob, 3)); // the found entry alone is selected
    EXPECT_FALSE(pf::lb_is_selected(main, kIdOob, 0));
}

TEST_F(FindBox, SearchesTheListThatHadTheFocusLast) {
    ui.focus(kTmplMain, kIdUnits);
    ui.menu(kTmplMain, ids::kCmdFind);
    Find("1.1");
    ui.call([&] { EXPECT_EQ(pf::lb_selected(main, kIdUnits), 0); });
    ui.key(ids::kTmplFind, pf::Key::F3);
    ui.call([&] {
        EXPECT_EQ(pf::lb_selected(main, kIdUnits), 1);
        EXPECT_EQ(pf::lb_selected(main, kIdOob), -1);
    });
    // The user goes back to the main window, to Order of Battle, and on in the box.
    ui.focus(kTmplMain, kIdOob);
    ui.focus(ids::kTmplFind, 101);
    ui.key(ids::kTmplFind, pf::Key::F3);
    ui.call([&] { EXPECT_EQ(pf::lb_selected(main, kIdOob), 1); });
    ui.focus(kTmplMain, kIdMonth); // no list: Order of Battle again
    ui.key(ids::kTmplFind, pf::Key::F3);
    ui.call([&] { EXPECT_EQ(pf::lb_selected(main, kIdOob), 2); });
    Run();
    EXPECT_EQ(pf::lb_selected(main, kIdUnits), 1);
}

TEST_F(FindBox, NotFoundShowsInTheBoxAndTheSelectionStays) {
    ui.menu(kTmplMain, ids::kCmdFind);
    Find("charlie");
    ExpectOob(4);
    Find("zulu");
    ui.call([&] {
        EXPECT_EQ(Status(), "Not found");
        EXPECT_EQ(pf::lb_selected(main, kIdOob), 4);
    });
    ui.type(ids::kTmplFind, 101, "x"); // editing the text clears the note
    ui.call([&] { EXPECT_EQ(Status(), ""); });
    Find(""); // nothing to look for
    ui.call([&] {
        EXPECT_EQ(Status(), "");
        EXPECT_EQ(pf::lb_selected(main, kIdOob), 4);
    });
    Run();
    EXPECT_TRUE(ui.boxes.empty()); // no message box
}

TEST_F(FindBox, EscapeClosesTheBoxAndTheFocusGoesBackToTheMainWindow) {
    ui.focus(kTmplMain, kIdUnits);
    pf::Win first = 0;
    ui.menu(kTmplMain, ids::kCmdFind);
    ui.call([&] { first = Box(); });
    ui.focus(kTmplMain, kIdUnits);
    ui.menu(kTmplMain, ids::kCmdFind); // a second Find opens no second box; its text box takes the focus
    ui.call([&] {
        EXPECT_EQ(Box(), first);
        EXPECT_EQ(pf::focus(model()), pf::get_item(first, 101));
    });
    ui.key(ids::kTmplFind, pf::Key::Escape);
    ui.call([&] {
        EXPECT_EQ(Box(), pf::Win());
        EXPECT_EQ(pf::focus(model()), pf::get_item(main, kIdUnits));
    });
    ui.menu(kTmplMain, ids::kCmdFind);
    ui.close(ids::kTmplFind); // its close box
    Run();
    EXPECT_EQ(Box(), pf::Win());
    EXPECT_TRUE(pf::is_window(main));
}

TEST_F(FindBox, TakesNoInputWhileAModalDialogRuns) {
    ui.menu(kTmplMain, ids::kCmdFind);
    ui.set_text(ids::kTmplFind, 101, "alpha");
    ui.menu(kTmplMain, 2105); // Victory Conditions, modal
    ui.type(ids::kTmplFind, 101, "zz");
    ui.key(ids::kTmplFind, pf::Key::Enter);
    ui.key(ids::kTmplFind, pf::Key::Escape);
    ui.call([&] {
        EXPECT_NE(pf::find_dialog(model(), kTmplVictory), pf::Win());
        EXPECT_FALSE(pf::is_enabled(Box()));
        EXPECT_EQ(pf::get_item_text(Box(), 101), "alpha");
        EXPECT_EQ(pf::lb_selected(main, kIdOob), -1);
    });
    ui.click(kTmplVictory, 5103);
    ui.key(ids::kTmplFind, pf::Key::Enter); // once it has ended, the box answers again
    Run();
    EXPECT_EQ(pf::lb_selected(main, kIdOob), 2);
}

TEST_F(FindBox, GoesWithTheMainWindow) {
    ui.menu(kTmplMain, ids::kCmdFind);
    Run();
    const pf::Win box = Box();
    ASSERT_NE(box, pf::Win());
    pf::destroy_window(main);
    EXPECT_FALSE(pf::is_window(box));
}

} // namespace
