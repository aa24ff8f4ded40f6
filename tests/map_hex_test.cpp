// The map's hex grid, both ways: centres to hexes and back over a whole
// grid, the six sides and the places toward them, which columns sit lower,
// and the outline of a known map size.
#include "map/extent.h"
#include "map/hex.h"
#include "map/layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using hexmap::Hex;
using hexmap::HexGrid;
using hexmap::Pt;

class Grid : public ::testing::TestWithParam<bool> {
protected:
    HexGrid g{GetParam()};
};

TEST_P(Grid, EveryCentreOfAFiftyByFiftyGridMapsBackToItsHex) {
    for (int x = -25; x < 25; ++x)
        for (int y = -25; y < 25; ++y) {
            const Hex h{x, y};
            const Pt c = g.center(h);
            ASSERT_EQ(g.hex_at(c), h) << x << "," << y;
            // Points well inside, toward each corner, stay in the hex too.
            Pt corners[6];
            g.corners(h, corners);
            for (const Pt& k : corners) {
                const Pt inside{c.x + (k.x - c.x) * 0.9, c.y + (k.y - c.y) * 0.9};
                ASSERT_EQ(g.hex_at(inside), h) << x << "," << y;
            }
        }
}

// The neighbour across each side, clockwise from the top (Dir and Loc 1, 2,
// 4, 8, 16, 32), from a column that sits higher and from one that sits lower.
TEST_P(Grid, AcrossEachSideLiesTheNeighbourTheColumnsGive) {
    struct Case {
        int side;
        Hex from_high, from_low; // the neighbour of 0,0 seen from a higher and a lower column
    };
    const Case cases[] = {
        {0, {0, -1}, {0, -1}}, {1, {1, -1}, {1, 0}}, {2, {1, 0}, {1, 1}},
        {3, {0, 1}, {0, 1}},   {4, {-1, 0}, {-1, 1}}, {5, {-1, -1}, {-1, 0}},
    };
    const int high = g.lowered(0) ? 1 : 0; // a column that does not sit lower
    const int low = high + 1;
    for (const Case& k : cases) {
        for (int x : {high, low}) {
            const Hex h{x, 3};
            const Pt c = g.center(h);
            const Pt d = hexmap::SideDirection(k.side);
            const Hex across = g.hex_at({c.x + d.x * hexmap::kSqrt3, c.y + d.y * hexmap::kSqrt3});
            const Hex want = x == high ? k.from_high : k.from_low;
            EXPECT_EQ(across, (Hex{x + want.x, 3 + want.y})) << "side " << k.side << " column " << x;
            // Just inside the side's middle is still the hex, just beyond it the neighbour.
            EXPECT_EQ(g.hex_at({c.x + d.x * 0.85, c.y + d.y * 0.85}), h);
            EXPECT_EQ(g.hex_at({c.x + d.x * 0.88, c.y + d.y * 0.88}), across);
        }
    }
}

TEST_P(Grid, OddOrEvenColumnsSitHalfAHexLower) {
    for (int x : {-3, -2, -1, 0, 1, 2, 3}) {
        const bool odd = (x % 2) != 0;
        EXPECT_EQ(g.lowered(x), odd == GetParam()) << x;
        const double drop = g.center({x, 0}).y;
        EXPECT_NEAR(drop, g.lowered(x) ? hexmap::kSqrt3 / 2 : 0, 1e-12) << x;
    }
}

// The six places of a counter lie toward their sides, inside the hex; any
// other loc puts it in the centre. The facing mark sits on the edge its dir names.
TEST_P(Grid, CountersTakeTheSixPlacesInsideTheirHex) {
    const int locs[] = {1, 2, 4, 8, 16, 32, 0, 3, 64, -1};
    for (int loc : locs) {
        hexmap::Item c;
        c.kind = hexmap::ItemKind::Counter;
        c.x = 7;
        c.y = -4;
        c.loc = static_cast<std::int8_t>(hexmap::SideOf(loc));
        const hexmap::Box b = hexmap::CounterBox(g, c);
        const Pt mid{(b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2};
        const Pt centre = g.center({7, -4});
        const int side = hexmap::SideOf(loc);
        if (side < 0) {
            EXPECT_NEAR(mid.x, centre.x, 1e-12) << loc;
            EXPECT_NEAR(mid.y, centre.y, 1e-12) << loc;
        } else {
            const Pt d = hexmap::SideDirection(side);
            EXPECT_NEAR((mid.x - centre.x) * d.x + (mid.y - centre.y) * d.y, hexmap::kPlaceDistance, 1e-12) << loc;
        }
        for (const Pt& k : {Pt{b.x0, b.y0}, Pt{b.x1, b.y0}, Pt{b.x0, b.y1}, Pt{b.x1, b.y1}})
            EXPECT_EQ(g.hex_at(k), (Hex{7, -4})) << "loc " << loc;
        for (int dir = 0; dir < 6; ++dir) {
            Pt t[3];
            hexmap::FacingMark(b, dir, t);
            const Pt d = hexmap::SideDirection(dir);
            // The tip on the counter's edge, ahead of the base toward the side.
            EXPECT_NEAR(std::max(std::fabs(t[0].x - mid.x), std::fabs(t[0].y - mid.y)), hexmap::kCounterHalf, 1e-9);
            EXPECT_GT((t[0].x - mid.x) * d.x + (t[0].y - mid.y) * d.y, (t[1].x - mid.x) * d.x + (t[1].y - mid.y) * d.y);
        }
    }
}

bool Inside(const std::vector<Pt>& poly, Pt p) {
    bool in = false;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
        if ((poly[i].y > p.y) != (poly[j].y > p.y) &&
            p.x < (poly[j].x - poly[i].x) * (p.y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
            in = !in;
    return in;
}

TEST_P(Grid, TheOutlineOfAMapSizeHoldsExactlyItsHexes) {
    for (hexmap::MapSize size : {hexmap::MapSize{1, 1}, {2, 3}, {5, 4}, {6, 1}}) {
        const std::vector<Pt> outline = hexmap::MapOutline(g, size);
        ASSERT_FALSE(outline.empty());
        for (std::size_t i = 0; i < outline.size(); ++i) {
            const Pt a = outline[i], b = outline[(i + 1) % outline.size()];
            // Every step is one side of a hex.
            EXPECT_NEAR(std::hypot(b.x - a.x, b.y - a.y), 1.0, 1e-9) << size.cols << "x" << size.rows << " " << i;
        }
        for (int x = -2; x < size.cols + 2; ++x)
            for (int y = -2; y < size.rows + 2; ++y)
                EXPECT_EQ(Inside(outline, g.center({x, y})), !hexmap::OutsideMap({x, y}, size))
                    << size.cols << "x" << size.rows << " at " << x << "," << y;
    }
    EXPECT_TRUE(hexmap::MapOutline(g, {}).empty());
}

INSTANTIATE_TEST_SUITE_P(OddAndEven, Grid, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "OddLower" : "EvenLower"; });

TEST(MapExtent, TakesInZeroZeroTheItemsWithAMarginAndTheMapSize) {
    struct Case {
        hexmap::HexRange items;
        hexmap::MapSize size;
        hexmap::HexRange want;
    };
    const Case cases[] = {
        {{}, {}, {-2, -2, 2, 2}},                          // nothing: 0,0 and the margin
        {{6, 5, 60, 45}, {}, {-2, -2, 62, 47}},            // the sample's spread
        {{-9, -3, -4, 7}, {}, {-11, -5, 2, 9}},            // negative ones, and still 0,0
        {{6, 5, 60, 45}, {80, 30}, {-2, -2, 79, 47}},      // the map size widens
        {{32760, 0, 32767, 0}, {}, {-2, -2, 32767, 2}},    // never past what a coordinate holds
    };
    for (const Case& k : cases) EXPECT_EQ(hexmap::MapExtent(k.items, k.size), k.want);
}

} // namespace
