// The map split over printed pages: as many as the hexes per page need,
// every point of the map on a page, neighbouring pages overlapping by a
// column or a row, and each page's label.
#include "map/hex.h"
#include "map/pages.h"

#include <gtest/gtest.h>

namespace {

using hexmap::Box;
using hexmap::PageSplit;

TEST(Pages, AsManyPagesAsTheHexesAcrossNeedEachOverlappingTheNext) {
    struct Case {
        Box world;
        double hexes_across;
        int page_w, page_h;
        int rows, columns;
    };
    // 20 columns a page: 19 steps of 1.5 and a hex's 2 = 30.5 world units across.
    const Case cases[] = {
        {{0, 0, 30, 20}, 20, 1000, 1000, 1, 1},      // fits on one page
        {{0, 0, 30.5, 30.5}, 20, 1000, 1000, 1, 1},  // exactly
        {{0, 0, 31, 10}, 20, 1000, 1000, 1, 2},      // a little wider
        {{-10, -5, 95, 40}, 20, 1000, 1414, 2, 4},   // 105 wide over steps of 29; 45 high over 43.13 less an overlap
        {{0, 0, 100, 100}, 1, 800, 800, 67, 67},     // one hex a page: 2 units, steps of 1.5
        {{0, 0, 10, 10}, 0, 800, 800, 7, 7},         // fewer than one column is taken as one
    };
    for (const Case& k : cases) {
        const PageSplit s = hexmap::SplitPages(k.world, k.hexes_across, k.page_w, k.page_h);
        SCOPED_TRACE(testing::Message() << k.world.x1 << "x" << k.world.y1 << " at " << k.hexes_across);
        EXPECT_EQ(s.rows, k.rows);
        EXPECT_EQ(s.columns, k.columns);
        ASSERT_EQ(int(s.pages.size()), s.rows * s.columns);
        const double across = std::max(1.0, k.hexes_across);
        EXPECT_NEAR(s.zoom * ((across - 1) * hexmap::kColumnStep + 2), k.page_w, 1e-9);
        for (const hexmap::Page& p : s.pages) {
            EXPECT_NEAR((p.world.x1 - p.world.x0) * s.zoom, k.page_w, 1e-6);
            EXPECT_NEAR((p.world.y1 - p.world.y0) * s.zoom, k.page_h, 1e-6);
        }
        // The last page reaches the map's far corner; the next page begins before this one ends.
        EXPECT_GE(s.pages.back().world.x1, k.world.x1 - 1e-9);
        EXPECT_GE(s.pages.back().world.y1, k.world.y1 - 1e-9);
        if (s.columns > 1) {
            EXPECT_LT(s.pages[1].world.x0, s.pages[0].world.x1 - 0.4);
        }
        if (s.rows > 1) {
            EXPECT_LT(s.pages[std::size_t(s.columns)].world.y0, s.pages[0].world.y1 - 0.4);
        }
    }
    EXPECT_TRUE(hexmap::SplitPages({0, 0, -1, -1}, 20, 1000, 1000).pages.empty());
}

TEST(Pages, EachPageIsLabelledWithItsRowAndColumnAndTheTitle) {
    const PageSplit s = hexmap::SplitPages({0, 0, 100, 55}, 20, 1000, 1000);
    ASSERT_EQ(s.rows, 2);
    ASSERT_EQ(s.columns, 4);
    EXPECT_EQ(hexmap::PageLabel("Harrow Creek", s, s.pages[6]), "Harrow Creek - page row 2 of 2, column 3 of 4");
    EXPECT_EQ(hexmap::PageLabel("", s, s.pages[0]), "Map - page row 1 of 2, column 1 of 4");
}

} // namespace
