// Window places on small and large screens: beside the owner without
// covering it, and back onto a screen when a saved place is off every one.
#include "harness.h"

#include "editor/changes_window.h"
#include "editor/check_window.h"
#include "editor/map_window.h"
#include "editor/state.h"
#include "os/ini.h"
#include "platform/placement.h"

#include <fstream>

namespace {

using pf::Place;

// Strict comparisons: places that merely touch do not overlap, so one ending at x = 700 and one
// starting there are apart.
bool Overlap(const Place& a, const Place& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}
// Shared edges count as inside: x 1320 with width 600 ends exactly at 1920 and still fits kLarge.
bool Inside(const Place& p, const Place& s) {
    return p.x >= s.x && p.y >= s.y && p.x + p.w <= s.x + s.w && p.y + p.h <= s.y + s.h;
}
// Gives x,y,w,h as text, so a failure prints readable numbers. The settings hold window places in
// the same form.
std::string Show(const Place& p) {
    return std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.w) + "," + std::to_string(p.h);
}

constexpr Place kLarge{0, 0, 1920, 1080};
constexpr Place kSmall{0, 0, 800, 600};
// Expected places are worked out from the library's own gap, so they follow if it changes.
constexpr int kGap = pf::kWindowGap;

// The right side is tried first at full size, then below. If neither holds the whole window, it is
// shrunk on the side with room, down to its minimum: an owner of 500 x 500 on 800 x 600 leaves 300
// less the gap to the right but 100 less the gap below, so a width of 400 is cut to fit the right.
// An owner at y 900 would put the bottom at 1300, so the window is raised to 1080 - 400 = 680.
TEST(Placement, BesideTheOwnerToTheRightWhenThereIsRoomElseBelow) {
    const struct {
        const char* what;
        std::vector<Place> screens;
        Place owner;
        int w, h, min_w, min_h;
        Place want;
    } cases[] = {
        {"large: to the right", {kLarge}, {0, 0, 700, 500}, 600, 400, 600, 400, {700 + kGap, 0, 600, 400}},
        {"small: below", {kSmall}, {0, 0, 560, 300}, 500, 250, 500, 250, {0, 300 + kGap, 500, 250}},
        {"small, neither whole: the wider side, made narrower", {kSmall}, {0, 0, 500, 500}, 400, 300, 200, 300,
         {500 + kGap, 0, 800 - 500 - kGap, 300}},
        {"small, neither whole: below, made lower", {kSmall}, {0, 0, 760, 380}, 400, 300, 400, 150,
         {0, 380 + kGap, 400, 600 - 380 - kGap}},
        {"the owner's screen, the second one", {kLarge, {1920, 0, 1280, 1024}}, {1920, 100, 700, 500}, 400, 300,
         400, 300, {1920 + 700 + kGap, 100, 400, 300}},
        {"an owner low on the screen: raised to fit", {kLarge}, {100, 900, 700, 150}, 600, 400, 600, 400,
         {800 + kGap, 1080 - 400, 600, 400}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Place got = pf::place_beside(c.owner, c.w, c.h, c.min_w, c.min_h, c.screens);
        EXPECT_EQ(Show(got), Show(c.want));
        EXPECT_FALSE(Overlap(got, c.owner));
        // Measured against the owner's screen, so with two screens a window that lands on the
        // first one fails.
        EXPECT_TRUE(Inside(got, pf::screen_of(c.owner, c.screens)));
    }
    // A window wider than its screen can be is no wider than the screen.
    const Place got = pf::place_beside({0, 0, 790, 590}, 1000, 700, 1000, 700, {kSmall});
    // The owner leaves 10 pixels free on either side and the minimum is larger than the screen, so
    // fitting the screen is all that is asked; overlap with the owner is not checked.
    EXPECT_TRUE(Inside(got, kSmall)) << Show(got);
}

// A place is kept when enough of it shows: at x 1800 there are 120 pixels in view, but at x -390
// just 10, which counts as off. A move goes no further than needed, so x 2400 becomes 1920 - 400 =
// 1520 and y 200 stays. A window larger than the screen is also cut to its size.
TEST(Placement, ASavedPlaceNoScreenShowsIsMovedOntoTheNearestScreen) {
    const std::vector<Place> two = {kLarge, {1920, 0, 1280, 1024}};
    const struct {
        const char* what;
        std::vector<Place> screens;
        Place saved, want;
    } cases[] = {
        {"on the screen: kept", {kLarge}, {100, 100, 400, 300}, {100, 100, 400, 300}},
        {"the caption partly shown: kept", {kLarge}, {1800, 100, 400, 300}, {1800, 100, 400, 300}},
        {"on a second screen that is gone", {kLarge}, {2400, 200, 400, 300}, {1520, 200, 400, 300}},
        {"on the second screen that is there", two, {2400, 200, 400, 300}, {2400, 200, 400, 300}},
        {"off the left edge, a sliver shown", {kLarge}, {-390, 50, 400, 300}, {0, 50, 400, 300}},
        {"above the top", {kLarge}, {100, -500, 400, 300}, {100, 0, 400, 300}},
        {"below the bottom", {kSmall}, {100, 700, 400, 300}, {100, 300, 400, 300}},
        {"larger than the screen", {kSmall}, {0, 0, 1600, 1200}, {0, 0, 800, 600}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Show(pf::onto_screen(c.saved, c.screens)), Show(c.want));
    }
}

// The map, checker and change list windows of the editor (headless: templates measured
// in its base units).
class OwnedWindows : public Harness {
protected:
    void SetUp() override {
        Harness::SetUp();
        Settings("");
    }
    // Replaces the whole file, so places saved by an earlier run are gone unless passed in extra,
    // whose lines land in the QMW section.
    void Settings(const std::string& extra) {
        std::ofstream(ini) << "[QMW]\ndir=" << dir.string() << "\noob=" << QM_EXAMPLES "/main.oob\n" << extra;
    }
    Place PlaceOf(pf::Win w) {
        Place p;
        EXPECT_TRUE(pf::window_place(w, p));
        return p;
    }
    // Opens all three owned windows, the change list too. The fatal checks end this helper but not
    // the test that called it.
    void OpenBoth() {
        hl.menu(kTmplMain, kCmdMap);
        hl.menu(kTmplMain, kCmdCheck);
        hl.menu(kTmplMain, kCmdChanges);
        Pump();
        ASSERT_NE(MapWindow(Cur()), pf::Win());
        ASSERT_NE(CheckWindow(Cur()), pf::Win());
        ASSERT_NE(ChangesWindowOpen(Cur()), pf::Win());
    }
};

// To the right of the main window the small screen has 1024 - 540 = 484 pixels, less than the
// map's 540 or the checker's 780, so the windows go below. The large one has 1380 there, enough
// for both.
TEST_F(OwnedWindows, OpenBesideTheMainWindowOnASmallAndALargeScreen) {
    // The main window as large as its template (360 x 250 units, 540 x 375
    // pixels here); the map window is as large, the checker 780 x 240.
    const struct {
        Place screen;
        bool right;
    } cases[] = {{kLarge, true}, {{0, 0, 1024, 768}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(Show(c.screen));
        NewRun(hl);
        hl.screen_areas = {c.screen};
        Settings(""); // no place kept from before
        Start();
        const Place main{0, 0, 540, 375};
        // Sets the owner's place before the windows open, since their own places are worked out
        // from it.
        pf::note_window_place(Main(), main);
        OpenBoth();
        for (pf::Win w : {MapWindow(Cur()), CheckWindow(Cur()), ChangesWindowOpen(Cur())}) {
            const Place p = PlaceOf(w);
            EXPECT_FALSE(Overlap(p, main)) << Show(p);
            EXPECT_TRUE(Inside(p, c.screen)) << Show(p);
            // Tests just the axis that decides the side; the two checks above cover the rest.
            if (c.right)
                EXPECT_GE(p.x, main.x + main.w) << Show(p);
            else
                EXPECT_GE(p.y, main.y + main.h) << Show(p);
        }
        // Leaving the editor saves the window places, which is why the next round writes its
        // settings afresh before Start.
        hl.menu(kTmplMain, kCmdExit);
        Pump();
    }
}

TEST_F(OwnedWindows, EachKeepsItsPlaceInTheSettingsAndOneOffEveryScreenComesBack) {
    Start();
    OpenBoth();
    // Three different places, so a value saved under another window's key would show.
    pf::note_window_place(MapWindow(Cur()), {30, 40, 500, 400});
    pf::note_window_place(CheckWindow(Cur()), {50, 60, 700, 300});
    pf::note_window_place(ChangesWindowOpen(Cur()), {70, 80, 600, 200});
    // The places reach the settings on exit, so they are read after this has been pumped.
    hl.menu(kTmplMain, kCmdExit);
    Pump();
    EXPECT_EQ(pf::ini_get(ini.string(), "QMW", "checkwin", "", 64), "50,60,700,300");
    EXPECT_EQ(pf::ini_get(ini.string(), "QMW", "mapwin", "", 64), "30,40,500,400");
    EXPECT_EQ(pf::ini_get(ini.string(), "QMW", "diffwin", "", 64), "70,80,600,200");

    // The next run: the places the settings hold, the one no screen shows
    // any more moved onto the screen.
    NewRun(hl);
    // Two of the three are off the screen, one by x and one by y; the map's place fits and must
    // come back untouched.
    Settings("checkwin=5000,60,700,300\nmapwin=30,40,500,400\ndiffwin=70,-900,600,200\n");
    Start();
    OpenBoth();
    EXPECT_EQ(Show(PlaceOf(MapWindow(Cur()))), "30,40,500,400");
    // Moved left until its right edge meets the screen's: 1024 - 700 = 324. The y and the size
    // stay as saved.
    EXPECT_EQ(Show(PlaceOf(CheckWindow(Cur()))), "324,60,700,300"); // the screen is 1024 wide
    // Here y was -900, wholly above the screen, and becomes 0 while x stays 70.
    EXPECT_EQ(Show(PlaceOf(ChangesWindowOpen(Cur()))), "70,0,600,200");
}

} // namespace
