// Fitting the grid to a picture of the game's map: a picture of a known grid
// is generated (each pixel marked with the hex it lies in), two hexes far
// apart are clicked at the pixel nearest their middle, and the fit puts every
// hex centre between them within half a pixel of the picture's own.
#include "map/hex.h"
#include "map/picture_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace {

using hexmap::FitClick;
using hexmap::Hex;
using hexmap::HexGrid;
using hexmap::PictureFit;
using hexmap::Pt;

struct Picture {
    int w = 0, h = 0;
    std::vector<Hex> hex; // per pixel
};

Picture Generate(const HexGrid& g, const PictureFit& truth, int w, int h) {
    Picture p{w, h, {}};
    p.hex.reserve(std::size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p.hex.push_back(g.hex_at(truth.to_world({x + 0.5, y + 0.5})));
    return p;
}

// Where a user clicks for hex h: the pixel at the middle of its pixels.
Pt Click(const Picture& p, Hex h) {
    double sx = 0, sy = 0;
    long n = 0;
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x)
            if (p.hex[std::size_t(y) * p.w + x] == h) {
                sx += x + 0.5;
                sy += y + 0.5;
                ++n;
            }
    EXPECT_GT(n, 0);
    return {std::floor(sx / n) + 0.5, std::floor(sy / n) + 0.5};
}

TEST(Fit, TwoClickedCentresFitEveryHexOfAGeneratedPictureToHalfAPixel) {
    for (const bool odd : {true, false}) {
        const HexGrid g(odd);
        // A printed map scanned a little out of true: hexes not quite regular.
        const PictureFit truth{37.3, 22.6, 43.7, 38.9};
        const Picture pic = Generate(g, truth, 900, 700);
        const FitClick a{Click(pic, {1, 1}), {1, 1}};
        const FitClick b{Click(pic, {24, 16}), {24, 16}};
        const auto fit = FitFromClicks(g, a, b);
        ASSERT_TRUE(fit);
        for (int x = 1; x <= 24; ++x)
            for (int y = 2; y <= 15; ++y) { // centres between the clicked ones
                const Pt want = truth.to_picture(g.center({x, y}));
                const Pt got = fit->to_picture(g.center({x, y}));
                ASSERT_LE(std::fabs(got.x - want.x), 0.5) << (odd ? "odd " : "even ") << x << "," << y;
                ASSERT_LE(std::fabs(got.y - want.y), 0.5) << (odd ? "odd " : "even ") << x << "," << y;
            }
    }
}

TEST(Fit, ClicksInOneColumnOrRowTakeRegularHexesAndUselessPairsAreRefused) {
    const HexGrid g(true);
    const PictureFit truth{10, 20, 40, 40 * hexmap::kSqrt3 / 2};
    auto at = [&](Hex h) { return FitClick{truth.to_picture(g.center(h)), h}; };
    for (const auto& pair : {std::pair{Hex{3, 1}, Hex{3, 9}}, std::pair{Hex{0, 4}, Hex{8, 4}}}) {
        const auto fit = FitFromClicks(g, at(pair.first), at(pair.second));
        ASSERT_TRUE(fit);
        EXPECT_NEAR(fit->hex_w, truth.hex_w, 1e-9);
        EXPECT_NEAR(fit->hex_h, truth.hex_h, 1e-9);
        EXPECT_NEAR(fit->ox, truth.ox, 1e-9);
        EXPECT_NEAR(fit->oy, truth.oy, 1e-9);
    }
    EXPECT_FALSE(FitFromClicks(g, at({2, 2}), at({2, 2})));
    // The second hex clicked left of the first although its column lies right: a mirrored grid.
    FitClick mirrored = at({8, 2});
    mirrored.picture.x = at({0, 2}).picture.x - 100;
    EXPECT_FALSE(FitFromClicks(g, at({0, 2}), mirrored));
}

TEST(Fit, ScalingKeepsItsPointAndMovingShiftsEveryCentre) {
    const HexGrid g(true);
    const PictureFit f{10, 20, 40, 35};
    const Pt about{300, 200};
    const PictureFit s = Scaled(f, 1.001, about);
    const Pt w = f.to_world(about);
    EXPECT_NEAR(s.to_picture(w).x, about.x, 1e-9);
    EXPECT_NEAR(s.to_picture(w).y, about.y, 1e-9);
    EXPECT_NEAR(s.hex_w, 40.04, 1e-9);
    const PictureFit m = Moved(f, -10, 1);
    const Pt c = f.to_picture(g.center({5, 5})), d = m.to_picture(g.center({5, 5}));
    EXPECT_DOUBLE_EQ(d.x - c.x, -10);
    EXPECT_DOUBLE_EQ(d.y - c.y, 1);
}

} // namespace
