// The numbers along the map's edges: each column and row numbered at its
// centre while the numbers fit, else every 2nd, 5th, 10th ... so that no
// two numbers touch; only the extent's hexes in view; none in the corner.
#include "map/hex.h"
#include "map/rulers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using hexmap::HexGrid;
using hexmap::Rulers;

constexpr int kDigit = 7, kText = 13;

int Width(int n) { return int(std::to_string(n).size()) * kDigit; }

// Whether the numbers along one edge keep apart: `size` gives each one's extent along the edge.
template <class Size>
void ExpectApart(const std::vector<hexmap::EdgeNumber>& ns, Size size, const char* edge) {
    for (std::size_t i = 1; i < ns.size(); ++i) {
        const double room = ns[i].at - ns[i - 1].at;
        EXPECT_GE(room, (size(ns[i]) + size(ns[i - 1])) / 2.0) << edge << " " << ns[i - 1].number << " and " << ns[i].number;
    }
}

TEST(Rulers, EveryZoomNumbersAsManyAsFitAndNoTwoTouch) {
    const HexGrid g(true);
    const hexmap::HexRange extent{-3, -2, 140, 90};
    const struct {
        double zoom;
        int column_step, row_step;
    } cases[] = {{40, 1, 1}, {12, 1, 1}, {6, 2, 2}, {3, 10, 5}, {1, 20, 10}, {0.3, 100, 50}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zoom);
        hexmap::Viewport v;
        v.zoom = c.zoom;
        v.w = 800;
        v.h = 600;
        v.cx = 30 * hexmap::kColumnStep;
        v.cy = 20 * hexmap::kRowStep;
        const Rulers r = hexmap::RulersFor(g, v, extent, kDigit, kText);
        EXPECT_EQ(r.column_step, c.column_step);
        EXPECT_EQ(r.row_step, c.row_step);
        ASSERT_FALSE(r.columns.empty());
        ASSERT_FALSE(r.rows.empty());
        ExpectApart(r.columns, [](const hexmap::EdgeNumber& n) { return Width(n.number) + 2.0; }, "columns");
        ExpectApart(r.rows, [](const hexmap::EdgeNumber&) { return double(kText); }, "rows");
        for (const hexmap::EdgeNumber& n : r.columns) {
            EXPECT_EQ(n.number % r.column_step, 0);
            EXPECT_TRUE(extent.x0 <= n.number && n.number <= extent.x1);
            EXPECT_NEAR(n.at, v.to_screen(g.center({n.number, 0})).x, 1e-9); // at the column's centre
            EXPECT_GE(n.at, r.left);                                         // not in the corner
            EXPECT_LE(n.at, v.w);
        }
        for (const hexmap::EdgeNumber& n : r.rows) {
            EXPECT_EQ(n.number % r.row_step, 0);
            EXPECT_TRUE(extent.y0 <= n.number && n.number <= extent.y1);
            EXPECT_NEAR(n.at, v.to_screen(g.center({0, n.number})).y, 1e-9); // in a column that is not lower
            EXPECT_GE(n.at, r.top);
        }
        // No number of the step is missing between the first and the last.
        EXPECT_EQ(r.columns.back().number - r.columns.front().number,
                  int(r.columns.size() - 1) * r.column_step);
    }
}

TEST(Rulers, OnlyTheExtentsColumnsAndRowsAreNumbered) {
    const HexGrid g(false);
    hexmap::Viewport v;
    v.zoom = 20;
    v.w = 800;
    v.h = 600;
    const hexmap::HexRange extent{0, 0, 5, 3}; // all of it in view, with room around
    v.cx = 2.5 * hexmap::kColumnStep;
    v.cy = 1.5 * hexmap::kRowStep;
    const Rulers r = hexmap::RulersFor(g, v, extent, kDigit, kText);
    std::vector<int> cols, rows;
    for (const auto& n : r.columns) cols.push_back(n.number);
    for (const auto& n : r.rows) rows.push_back(n.number);
    EXPECT_EQ(cols, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(rows, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_NEAR(r.rows[0].at, v.to_screen(g.center({1, 0})).y, 1e-9); // column 0 sits lower here, 1 does not
    // Nothing in view, or no extent: no numbers.
    v.cx = 1000;
    EXPECT_TRUE(hexmap::RulersFor(g, v, extent, kDigit, kText).columns.empty());
    EXPECT_TRUE(hexmap::RulersFor(g, v, hexmap::HexRange{}, kDigit, kText).rows.empty());
}

} // namespace
