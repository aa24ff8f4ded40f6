// The ruler's hex steps: distances of a table of hex pairs under both
// column settings, every distance of a patch against a walk over the
// neighbours the geometry gives, and the path's hexes one step apart along
// the straight line.
#include "map/hex.h"
#include "map/hex_path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <queue>
#include <utility>
#include <vector>

namespace {

using hexmap::Hex;
using hexmap::HexGrid;
using hexmap::Pt;

TEST(Ruler, DistancesOfHexPairsFollowWhichColumnsSitLower) {
    struct Case {
        bool odd_lower;
        Hex a, b;
        int steps;
    };
    const Case cases[] = {
        // Odd columns lower: from an even column the lower right neighbour is on the same row.
        {true, {0, 0}, {0, 0}, 0},  {true, {0, 0}, {1, 0}, 1},  {true, {0, 0}, {1, -1}, 1},
        {true, {0, 0}, {1, 1}, 2},  {true, {0, 0}, {0, 5}, 5},  {true, {0, 0}, {4, 2}, 4},
        {true, {0, 0}, {4, 3}, 5},  {true, {0, 0}, {4, -2}, 4}, {true, {1, 0}, {3, 0}, 2},
        {true, {1, 0}, {2, 1}, 1},  {true, {1, 0}, {2, -1}, 2}, {true, {-3, -2}, {3, 2}, 7},
        {true, {5, 5}, {-5, 5}, 10},
        // Even columns lower: the same pairs step the other way.
        {false, {0, 0}, {1, 0}, 1}, {false, {0, 0}, {1, 1}, 1}, {false, {0, 0}, {1, -1}, 2},
        {false, {0, 0}, {4, 2}, 4}, {false, {0, 0}, {4, -2}, 4}, {false, {0, 0}, {4, -3}, 5},
        {false, {1, 0}, {2, 1}, 2}, {false, {1, 0}, {2, -1}, 1}, {false, {-3, -2}, {3, 2}, 7},
    };
    for (const Case& k : cases) {
        const HexGrid g(k.odd_lower);
        EXPECT_EQ(HexDistance(g, k.a, k.b), k.steps)
            << (k.odd_lower ? "odd" : "even") << " " << k.a.x << "," << k.a.y << " to " << k.b.x << "," << k.b.y;
        EXPECT_EQ(HexDistance(g, k.b, k.a), k.steps) << "backwards";
    }
}

// The neighbour across side `side`, from the centres alone.
Hex Across(const HexGrid& g, Hex h, int side) {
    const Pt c = g.center(h);
    const Pt d = hexmap::SideDirection(side);
    return g.hex_at({c.x + d.x * hexmap::kSqrt3, c.y + d.y * hexmap::kSqrt3});
}

bool Neighbours(const HexGrid& g, Hex a, Hex b) {
    for (int s = 0; s < hexmap::kSideCount; ++s)
        if (Across(g, a, s) == b) return true;
    return false;
}

class RulerGrid : public ::testing::TestWithParam<bool> {
protected:
    HexGrid g{GetParam()};
};

TEST_P(RulerGrid, EveryDistanceOfAPatchIsTheWalkAcrossSides) {
    // A walk from each of two starts, one in a column of each kind, over a
    // patch of 25 x 25 hexes.
    for (const Hex start : {Hex{-1, 2}, Hex{0, -3}}) {
        std::map<std::pair<int, int>, int> steps{{{start.x, start.y}, 0}};
        std::queue<Hex> todo;
        todo.push(start);
        while (!todo.empty()) {
            const Hex h = todo.front();
            todo.pop();
            for (int s = 0; s < hexmap::kSideCount; ++s) {
                const Hex n = Across(g, h, s);
                if (std::abs(n.x) > 12 || std::abs(n.y) > 12 || steps.count({n.x, n.y})) continue;
                steps[{n.x, n.y}] = steps[{h.x, h.y}] + 1;
                todo.push(n);
            }
        }
        ASSERT_EQ(steps.size(), 25u * 25u);
        for (const auto& [xy, n] : steps)
            ASSERT_EQ(HexDistance(g, start, {xy.first, xy.second}), n) << xy.first << "," << xy.second;
    }
}

TEST_P(RulerGrid, PathsStepAcrossSidesAlongTheStraightLine) {
    const Hex ends[][2] = {{{0, 0}, {0, 0}},   {{0, 0}, {0, 7}},  {{0, 0}, {9, 0}},  {{1, 0}, {8, 3}},
                           {{-4, 6}, {5, -2}}, {{2, 2}, {-6, 2}}, {{3, -1}, {3, -9}}, {{0, 0}, {6, -3}}};
    for (const auto& e : ends) {
        const std::vector<Hex> path = HexPath(g, e[0], e[1]);
        const int n = HexDistance(g, e[0], e[1]);
        ASSERT_EQ(int(path.size()), n + 1);
        EXPECT_EQ(path.front(), e[0]);
        EXPECT_EQ(path.back(), e[1]);
        const Pt a = g.center(e[0]), b = g.center(e[1]);
        const double len = std::hypot(b.x - a.x, b.y - a.y);
        for (std::size_t i = 0; i < path.size(); ++i) {
            if (i > 0) {
                EXPECT_TRUE(Neighbours(g, path[i - 1], path[i])) << "step " << i;
            }
            // Each hex lies on the line: its centre within a hex's reach of it.
            const Pt c = g.center(path[i]);
            const double off = len == 0 ? 0 : std::fabs((b.x - a.x) * (a.y - c.y) - (a.x - c.x) * (b.y - a.y)) / len;
            EXPECT_LE(off, 1.0) << "hex " << path[i].x << "," << path[i].y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothColumns, RulerGrid, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "OddLower" : "EvenLower"; });

} // namespace
