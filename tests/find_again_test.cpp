// F3 and Shift+F3 in the running editor: from the main window, the map and
// the checker window they find the next and the previous entry of the find
// box's text in the main window's list; without a text they open the box.
#include "harness.h"

#include "editor/check_window.h"
#include "editor/files.h"
#include "editor/map_window.h"
#include "resources/ids.h"
#include "resources/templates.h"

namespace {

const char* kScenario =
    "1\r\nFound\r\n1863 7 1 8 0 0 0 1 8\r\n10 20 30\r\n10 20 30\r\n200 300 600 500\r\n0 0 0\r\n"
    "0 0\r\n0 0 0 0 0 0\r\n1 1.1 1 2 5 3 4 0 12 34\r\n1 1.2 1 2 5 3 4 0 13 34\r\n1 1.3 1 2 5 3 4 0 14 34\r\n"
    "1 2.1 1 2 5 3 4 0 15 34\r\n0\r\n0\r\n";

class FindAgain : public Harness {
protected:
    void SetUp() override {
        Harness::SetUp();
        qmtest::WriteBytes(dir / "a.scn", kScenario);
        Start();
        ASSERT_EQ(OnOpenFile(Main(), (dir / "a.scn").c_str()), 1);
        ASSERT_EQ(OnMapCommand(Main()), 1);
        ASSERT_EQ(OnCheckScenario(Main()), 1);
        ASSERT_TRUE(MapWindow(Cur()));
        ASSERT_TRUE(CheckWindow(Cur()));
    }
    pf::Win Box() const { return pf::find_dialog(model(), ids::kTmplFind); }
    int Selected() const { return pf::lb_selected(Main(), kIdUnits); }
};

TEST_F(FindAgain, F3FromTheMainMapAndCheckerWindowsFindsTheNextInTheMainWindowsList) {
    hl.focus(kTmplMain, kIdUnits);
    hl.menu(kTmplMain, kCmdFind);
    hl.set_text(ids::kTmplFind, ids::find::kText, "1.");
    hl.key(ids::kTmplFind, pf::Key::Enter);
    Pump();
    ASSERT_TRUE(Box());
    ASSERT_EQ(Selected(), 0);
    ASSERT_EQ(pf::get_item_text(Box(), ids::find::kStatus), "");

    struct Press {
        int window; // the template of the window the key is pressed in
        pf::Key key;
        int selected;
    } presses[] = {
        {kTmplMain, pf::Key::F3, 1},
        {res::kMapTemplate, pf::Key::F3, 2},
        {kTmplCheck, pf::Key::F3, 0}, // past "1.3" round to the first; "2.1" holds no "1."
        {kTmplMain, pf::Key::ShiftF3, 2},
        {res::kMapTemplate, pf::Key::ShiftF3, 1},
        {kTmplCheck, pf::Key::ShiftF3, 0},
    };
    for (const Press& p : presses) {
        const int ctl = p.window == kTmplMain   ? int(kIdUnits)
                        : p.window == kTmplCheck ? int(ids::check::kFindings)
                                                 : int(ids::mapwin::kCanvas);
        hl.focus(p.window, ctl);
        hl.key(p.window, p.key);
        Pump();
        EXPECT_EQ(Selected(), p.selected) << "in " << p.window;
        EXPECT_EQ(pf::get_item_text(Box(), ids::find::kStatus), "");
    }

    // The box closed, F3 opens it again and finds nothing by itself.
    hl.key(ids::kTmplFind, pf::Key::Escape);
    Pump();
    ASSERT_FALSE(Box());
    hl.focus(res::kMapTemplate, ids::mapwin::kCanvas);
    hl.key(res::kMapTemplate, pf::Key::F3);
    Pump();
    EXPECT_TRUE(Box());
    EXPECT_EQ(Selected(), 0);
}

} // namespace
