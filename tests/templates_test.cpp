// Checks on the template tables that catch transcription faults.
#include "resources/ids.h"
#include "resources/templates.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Looks up the dialog, menu and icon tables and compares them with ids, styles, texts and sizes
// written out here. The tests only read the tables and share no state, so they can run in any
// order. Most walk a dialog's controls in table order and collect what matches, so a moved entry
// fails as well as a changed one. The last test also works out where the main window's lists land
// once the window has grown.
TEST(Templates, IdsUniqueAndControlsInsideEveryDialog) {
    for (int n = 1; n <= 6; ++n) {
        const res::Dialog* d = res::find_dialog(n);
        ASSERT_NE(d, nullptr) << "template " << n;
        EXPECT_EQ(d->number, n);
        EXPECT_STREQ(d->font, "MS Sans Serif");
        EXPECT_EQ(d->font_points, 8);
        std::set<int> ids;
        for (const res::Control& c : d->controls) {
            if (c.id != res::kNoId) {
                // insert reports false for an id already seen. Controls with kNoId are left out,
                // as they may share it.
                EXPECT_TRUE(ids.insert(c.id).second) << n << ": id " << c.id;
            }
            EXPECT_GE(c.x, 0) << n << ": " << c.id << " " << c.text;
            EXPECT_GE(c.y, 0) << n << ": " << c.id << " " << c.text;
            // A control may touch the dialog's edge: x 10 and width 40 fit a dialog 50 wide.
            EXPECT_LE(c.x + c.w, d->w) << n << ": " << c.id << " " << c.text;
            EXPECT_LE(c.y + c.h, d->h) << n << ": " << c.id << " " << c.text;
        }
    }
    // The numbers on either side of 1 to 6 must give null, not a neighbouring template.
    EXPECT_EQ(res::find_dialog(0), nullptr);
    EXPECT_EQ(res::find_dialog(7), nullptr);
}

// Keeps table order and doesn't sort, so comparing the result checks the order of the stops too.
// The template must exist, as the pointer isn't tested.
std::vector<int> tab_stops(int tmpl) {
    std::vector<int> ids;
    for (const res::Control& c : res::find_dialog(tmpl)->controls)
        if (c.style & res::kTabStop) ids.push_back(c.id);
    return ids;
}

TEST(Templates, MainWindowTabOrderAndGroups) {
    // The stops go from 106 straight to 119, so the lists 107 to 109 must not be among them.
    EXPECT_EQ(tab_stops(2),
              (std::vector<int>{101, 102, 103, 104, 105, 106, 119, 120, 121, 122, 123, 124, 125}));
    std::vector<std::string> group_starts;
    for (const res::Control& c : res::find_dialog(2)->controls)
        if (c.style & res::kGroup) group_starts.push_back(c.text);
    EXPECT_EQ(group_starts, (std::vector<std::string>{"Union", "Union Move", "Turns"}));
    const res::Dialog* d = res::find_dialog(2);
    EXPECT_EQ(d->menu, 1);
    EXPECT_TRUE(d->style & res::kSizing);
    EXPECT_TRUE(d->style & res::kMinMax);
}

TEST(Templates, ListStyles) {
    struct Case {
        int tmpl, id;
        bool sorted, notify, extended;
    };
    const Case cases[] = {
        {2, 107, true, true, true},
        {2, 108, false, true, true},
        {2, 109, false, true, true},
        {4, 101, true, false, false},
    };
    for (const Case& k : cases) {
        // Stays null when no control has the id, and the assertion then ends the test before the
        // pointer is used.
        const res::Control* found = nullptr;
        for (const res::Control& c : res::find_dialog(k.tmpl)->controls)
            if (c.id == k.id) found = &c;
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->kind, res::Kind::List);
        // The mask leaves the style's own bit, which needn't be 1, so it is made a bool before it
        // is compared.
        EXPECT_EQ(bool(found->style & res::kSorted), k.sorted) << k.tmpl << "/" << k.id;
        EXPECT_EQ(bool(found->style & res::kNotify), k.notify) << k.tmpl << "/" << k.id;
        EXPECT_EQ(bool(found->style & res::kExtended), k.extended) << k.tmpl << "/" << k.id;
    }
}

TEST(Templates, UnitEditFlagBoxesInBitOrder) {
    // The place in this list carries the order, not the id, which jumps from 117 to 122.
    const std::vector<std::pair<int, std::string>> expected = {
        {117, "Rout"},   {122, "Brown"},  {123, "Silver"},  {124, "?1"},      {125, "?2"},
        {126, "?3"},     {127, "?4"},     {128, "?5"},      {129, "uncrew"},  {130, "red F"},
        {131, "no cmd"}, {132, "Star"},   {133, "Disrupt"}, {134, "?6"},      {135, "?7"},
        {136, "?8"},     {137, "?9"},     {138, "no blt"},  {139, "col/mnt"}, {140, "?10"},
        {141, "out ammo"}, {142, "Brstwrk"}, {143, "?11"},  {144, "?12"},
    };
    std::vector<std::pair<int, std::string>> boxes;
    for (const res::Control& c : res::find_dialog(3)->controls)
        if (c.kind == res::Kind::Check) boxes.emplace_back(c.id, c.text);
    EXPECT_EQ(boxes, expected);
}

TEST(Templates, EditingDialogsFramesAndButtons) {
    for (int n = 3; n <= 6; ++n) {
        const res::Dialog* d = res::find_dialog(n);
        // Of these four dialogs, only template 3 may be resized, minimised and maximised.
        EXPECT_EQ(bool(d->style & res::kSizing), n == 3) << n;
        EXPECT_EQ(bool(d->style & res::kMinMax), n == 3) << n;
        // -1 stands for a button not found. It has every bit set and would pass the kDefault test,
        // hence the check for >= 0 below; a style of 0 is a valid one.
        int ok_style = -1, cancel_style = -1;
        for (const res::Control& c : d->controls) {
            if (c.id == 5102) ok_style = int(c.style);
            if (c.id == 5103) cancel_style = int(c.style);
        }
        EXPECT_TRUE(ok_style >= 0 && (ok_style & res::kDefault)) << n;
        EXPECT_TRUE(cancel_style >= 0 && !(cancel_style & res::kDefault)) << n;
    }
}

TEST(Templates, MenuAndIcon) {
    std::vector<int> commands;
    int right = 0;
    for (const res::MenuItem& m : res::menu(1)) {
        // Entries with command 0 are passed over; the rest must come in menu order, which isn't
        // numeric.
        if (m.command) commands.push_back(m.command);
        if (m.right) {
            ++right;
            EXPECT_STREQ(m.text, "&Help");
        }
    }
    EXPECT_EQ(commands, (std::vector<int>{2101, 2102, 2103, 2104, 2150, 2159, 2121, 2122, 2001, 2105, 2106, 2144,
                                          2108, 2109, 2141, 2142, 2143, 2107, 2191, 2201, 2202, 2203, 2209, 2130,
                                          2002, 2012}));
    EXPECT_EQ(right, 1);
    // An unknown menu gives an empty list, where an unknown dialog or icon gives null.
    EXPECT_TRUE(res::menu(2).empty());

    const res::IconData* ic = res::icon(1);
    ASSERT_NE(ic, nullptr);
    // The size must hold before the loop, which reads 32 * 32 pixels by index.
    ASSERT_EQ(ic->width, 32);
    ASSERT_EQ(ic->height, 32);
    std::set<int> used;
    for (int i = 0; i < 32 * 32; ++i) {
        ASSERT_LT(ic->pixels[i], 16);
        used.insert(ic->pixels[i]);
    }
    EXPECT_GE(used.size(), 4u); // a picture, not a blank square
    EXPECT_EQ(res::icon(2), nullptr);
}

} // namespace

namespace {

TEST(Templates, OwnFindBoxAndCancelButtons) {
    const res::Dialog* f = res::find_dialog(ids::kTmplFind);
    ASSERT_NE(f, nullptr);
    std::set<int> ids;
    int defaults = 0;
    for (const res::Control& c : f->controls) {
        if (c.id != res::kNoId) {
            EXPECT_TRUE(ids.insert(c.id).second) << c.id;
        }
        EXPECT_LE(c.x + c.w, f->w) << c.id;
        EXPECT_LE(c.y + c.h, f->h) << c.id;
        // Adds 1 for each control with the default style, so two default buttons fail as surely as
        // none.
        defaults += (c.style & res::kDefault) != 0;
    }
    EXPECT_EQ(tab_stops(ids::kTmplFind), (std::vector<int>{101, 102, 103})); // typing first
    EXPECT_EQ(defaults, 1);
    // Escape presses Cancel in the four editing dialogs, and nothing else is pressed by it.
    for (int n : {1, 2, 3, 4, 5, 6, int(ids::kTmplFind)})
        for (const res::Control& c : res::find_dialog(n)->controls)
            EXPECT_EQ(bool(c.style & res::kCancelButton), n >= 3 && n <= 6 && c.id == 5103) << n << "/" << c.id;
}

// A null text counts as empty. Menu texts aren't covered, and one of them is "&Help".
TEST(Templates, NoControlTextCarriesAMnemonic) {
    for (int n : {1, 2, 3, 4, 5, 6, int(ids::kTmplFind)})
        for (const res::Control& c : res::find_dialog(n)->controls)
            EXPECT_EQ(std::string(c.text ? c.text : "").find('&'), std::string::npos) << n << "/" << c.id;
}

TEST(Templates, MainWindowListsShareExtraRoomWithoutOverlapping) {
    const res::Dialog* d = res::find_dialog(2);
    // Gives a control's place after the window has grown by dx and dy: the template's rectangle
    // plus a percentage of the extra room. The division drops fractions, so a share of 50 adds 49
    // for 99 extra units. A control without a Grow entry stays where the template has it.
    auto at = [&](int id, int dx, int dy) {
        res::Rect r{};
        for (const res::Control& c : d->controls)
            if (c.id == id) r = {c.x, c.y, c.w, c.h};
        for (const res::Grow& g : d->grow)
            if (g.id == id) r = {r.x + dx * g.x / 100, r.y + dy * g.y / 100, r.w + dx * g.w / 100, r.h + dy * g.h / 100};
        return r;
    };
    // Only the three lists may move or stretch; other controls keep their places.
    for (const res::Grow& g : d->grow) EXPECT_TRUE(g.id == 107 || g.id == 108 || g.id == 109) << g.id;
    // 0 checks the template itself, 1 and 99 bring out the rounding, and 5000 a very large window.
    for (int extra : {0, 1, 99, 640, 5000}) {
        SCOPED_TRACE(extra);
        const res::Rect units = at(107, extra, extra), reserves = at(108, extra, extra), oob = at(109, extra, extra);
        EXPECT_GE(reserves.x - (units.x + units.w), 6);         // the template's gap, at least
        // Reserves keeps its right side where Order of Battle has it (rounding may take one unit).
        EXPECT_GE(reserves.x + reserves.w, 355 + extra - 1);
        EXPECT_LE(reserves.x + reserves.w, 355 + extra);
        // No unit may be lost here: with 99 extra, the right side is at 454 and the bottom at 345.
        EXPECT_EQ(oob.x + oob.w, 355 + extra);
        EXPECT_EQ(oob.y + oob.h, 246 + extra);
        EXPECT_GE(oob.y, units.y + units.h);                    // the lists above keep their height
        EXPECT_GE(oob.y, reserves.y + reserves.h);
    }
    EXPECT_TRUE(res::find_dialog(ids::kTmplFind)->grow.empty());
}

} // namespace
