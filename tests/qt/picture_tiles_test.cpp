// The picture under the grid: tiles read from PNG row by row and from JPEG
// by clip rectangles match the picture at each level of halving, a picture
// of 20,000 x 20,000 pixels is shown whole and at full size within the
// memory limit, a picture of another kind beyond the reader's limit is
// refused with a message, and the map is painted over the picture at its
// opacity.
#include "qt_support.h"

#include "map/qt/map_export.h"
#include "map/qt/picture_tiles.h"
#include "map/scene.h"
#include "tests/support/files.h"

#include <QImage>
#include <QPainter>

#include <png.h>

#include <cmath>
#include <cstdio>
#include <fstream>

namespace {

using hexmap::PictureFit;
using hexmap::PictureTiles;
using hexmap::Viewport;

// A fit of one world unit to `px` picture pixels both ways, hex 0,0's centre at the picture's corner.
PictureFit Fit(double px) { return {0, 0, 2 * px, hexmap::kSqrt3 * px}; }

// The view of w x h screen pixels showing picture pixel cx,cy at its centre, `shown` screen pixels a picture pixel.
Viewport View(const PictureFit& f, double cx, double cy, double shown, int w = 600, int h = 400) {
    Viewport v;
    v.w = w;
    v.h = h;
    v.zoom = shown * f.sx();
    const hexmap::Pt c = f.to_world({cx, cy});
    v.cx = c.x;
    v.cy = c.y;
    return v;
}

QImage Draw(PictureTiles& t, const Viewport& v, const PictureFit& f) {
    t.load(v, f, QRect(0, 0, v.w, v.h));
    QImage img(v.w, v.h, QImage::Format_RGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    t.draw(p, v, f, 1, img.rect());
    p.end();
    return img;
}

// Colour bands that make every misplaced or misscaled tile show.
QImage Pattern(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb((x / 100) * 23 % 256, (y / 100) * 37 % 256, ((x + y) / 300) * 51 % 256));
    return img;
}

int Diff(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

class Tiles : public qmtest::QtFixture {
protected:
    qmtest::ScratchDir dir{"qm-tiles"};
    std::string at(const char* name) const { return (dir.path() / name).string(); }
};

TEST_F(Tiles, PngAndJpegTilesMatchThePictureAtFullSizeAndHalved) {
    const QImage pic = Pattern(1900, 1300);
    struct Case {
        const char* name;
        const char* format;
        int tolerance; // what the format's own loss allows
    };
    for (const Case& k : {Case{"p.png", "PNG", 0}, Case{"p.jpg", "JPEG", 12}}) {
        ASSERT_TRUE(pic.save(QString::fromStdString(at(k.name)), k.format, 95));
        PictureTiles t;
        std::string why;
        ASSERT_TRUE(t.open(at(k.name), why)) << why;
        EXPECT_EQ(t.width(), 1900);
        EXPECT_EQ(t.height(), 1300);
        const PictureFit f = Fit(20);
        // At full size, across the edges of four tiles; then a quarter size, the whole picture.
        for (const double shown : {1.0, 0.25}) {
            const Viewport v = View(f, 520, 500, shown);
            const QImage img = Draw(t, v, f);
            int bad = 0, seen = 0;
            for (int y = 10; y < v.h - 10; y += 7)
                for (int x = 10; x < v.w - 10; x += 7) {
                    const hexmap::Pt q = f.to_picture(v.to_world(x + 0.5, y + 0.5));
                    const int px = int(q.x), py = int(q.y);
                    // Away from the pattern's band edges, where halving blends.
                    if (px < 4 || py < 4 || px >= 1896 || py >= 1296 || px % 100 < 6 || px % 100 > 93 || py % 100 < 6 ||
                        py % 100 > 93 || (px + py) % 300 < 10 || (px + py) % 300 > 289)
                        continue;
                    ++seen;
                    bad += Diff(img.pixel(x, y), pic.pixel(px, py)) > k.tolerance + 2;
                }
            EXPECT_GT(seen, 200) << k.name << " " << shown;
            EXPECT_EQ(bad, 0) << k.name << " at " << shown;
        }
    }
}

// A grey PNG of w x h pixels, 1000-pixel squares black and white by turns,
// written row by row.
bool WriteChequer(const std::string& path, int w, int h) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_compression_level(png, 1);
    png_set_filter(png, 0, PNG_FILTER_NONE);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(std::size_t(w) * 2);
    for (int x = 0; x < w; ++x) {
        row[std::size_t(x)] = (x / 1000) % 2 ? 255 : 0;
        row[std::size_t(w + x)] = (x / 1000) % 2 ? 0 : 255;
    }
    for (int y = 0; y < h; ++y) png_write_row(png, row.data() + ((y / 1000) % 2 ? w : 0));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}

// The resident memory of this process in bytes.
std::size_t Resident() {
    std::ifstream in("/proc/self/statm");
    std::size_t pages = 0, resident = 0;
    in >> pages >> resident;
    return resident * std::size_t(sysconf(_SC_PAGESIZE));
}

TEST_F(Tiles, APictureOfTwentyThousandPixelsSquareIsShownWithinTheMemoryLimit) {
    ASSERT_TRUE(WriteChequer(at("big.png"), 20000, 20000));
    const std::size_t before = Resident();
    PictureTiles t;
    std::string why;
    ASSERT_TRUE(t.open(at("big.png"), why)) << why;
    const PictureFit f = Fit(30);
    auto expect = [](double px, double py) { return ((int(px) / 1000 + int(py) / 1000) % 2) ? 255 : 0; };
    // The whole picture in a view of 800 x 800, then full size at three places, the last near the far corner.
    struct Look {
        double cx, cy, shown;
    };
    for (const Look& l : {Look{10000, 10000, 0.04}, Look{1500, 700, 1}, Look{12345, 8765, 1}, Look{19500, 19600, 1},
                          Look{7000, 15000, 0.3}}) {
        const Viewport v = View(f, l.cx, l.cy, l.shown, 800, 800);
        const QImage img = Draw(t, v, f);
        int bad = 0;
        for (int y = 5; y < 800; y += 37)
            for (int x = 5; x < 800; x += 37) {
                const hexmap::Pt q = f.to_picture(v.to_world(x + 0.5, y + 0.5));
                if (q.x < 0 || q.y < 0 || q.x >= 20000 || q.y >= 20000) continue;
                const double edge = 3 / l.shown; // picture pixels that blend at a square's edge
                if (std::fmod(q.x, 1000) < edge || std::fmod(q.x, 1000) > 1000 - edge || std::fmod(q.y, 1000) < edge ||
                    std::fmod(q.y, 1000) > 1000 - edge)
                    continue;
                bad += std::abs(qGray(img.pixel(x, y)) - expect(q.x, q.y)) > 3;
            }
        EXPECT_EQ(bad, 0) << l.cx << "," << l.cy << " at " << l.shown;
    }
    EXPECT_LT(t.peak_bytes(), std::size_t(300) << 20);
    EXPECT_LT(Resident() - std::min(Resident(), before), std::size_t(300) << 20);
}

TEST_F(Tiles, APictureOfAnotherKindBeyondTheReadersLimitIsRefusedWithAMessage) {
    // A BMP header that claims 20,000 x 20,000 pixels.
    std::string bmp = "BM" + std::string(16, '\0');
    for (int v : {20000, 20000})
        for (int k = 0; k < 4; ++k) bmp += char(v >> (8 * k) & 255);
    bmp += std::string(30, '\0');
    qmtest::WriteBytes(at("big.bmp"), bmp);
    PictureTiles t;
    std::string why;
    EXPECT_FALSE(t.open(at("big.bmp"), why));
    EXPECT_NE(why.find("20000 x 20000"), std::string::npos) << why;
    EXPECT_NE(why.find("save it as PNG or JPEG"), std::string::npos) << why;
    // Not a picture; not a regular file.
    qmtest::WriteBytes(at("text.png"), "not a picture at all");
    EXPECT_FALSE(t.open(at("text.png"), why));
    EXPECT_NE(why.find("not a PNG, JPEG"), std::string::npos) << why;
    EXPECT_FALSE(t.open(dir.path().string(), why));
    // A small GIF is read whole and shown.
    ASSERT_TRUE(Pattern(300, 200).save(QString::fromStdString(at("small.gif")), "GIF") ||
                Pattern(300, 200).save(QString::fromStdString(at("small.gif")), "BMP"));
    PictureTiles small;
    ASSERT_TRUE(small.open(at("small.gif"), why)) << why;
    const PictureFit f = Fit(10);
    const QImage img = Draw(small, View(f, 150, 100, 1), f);
    EXPECT_LE(Diff(img.pixel(300, 200), Pattern(300, 200).pixel(150, 100)), 40);
}

TEST_F(Tiles, TheMapIsPaintedOverThePictureWhereTheFitPutsIt) {
    QImage pic(400, 300, QImage::Format_RGB32);
    pic.fill(qRgb(10, 200, 30));
    ASSERT_TRUE(pic.save(QString::fromStdString(at("green.png")), "PNG"));
    scn::Document doc;
    hexmap::Scene s(doc);
    s.rebuild();
    s.backdrop.path = at("green.png");
    s.backdrop.w = 400;
    s.backdrop.h = 300;
    s.backdrop.fit = {100, 100, 40, 40 * hexmap::kSqrt3 / 2}; // hex 0,0's centre at picture pixel 100,100
    s.backdrop.shown = true;
    PictureTiles t;
    std::string why;
    ASSERT_TRUE(t.open(s.backdrop.path, why)) << why;
    const Viewport v = hexmap::WholeView(s, 60);
    const QImage with = hexmap::MapImage(s, v, &t);
    s.backdrop.shown = false;
    const QImage without = hexmap::MapImage(s, v, &t);
    // The picture reaches past hex 0,0 on every side: its green lies where the paper was.
    const hexmap::Pt c = v.to_screen(s.grid().center({0, 0}));
    EXPECT_EQ(with.pixel(int(c.x) + 3, int(c.y) + 3), qRgb(10, 200, 30));
    EXPECT_NE(without.pixel(int(c.x) + 3, int(c.y) + 3), qRgb(10, 200, 30));
    // At 40% opacity: three parts of the paper to two of the picture.
    s.backdrop.shown = true;
    s.backdrop.opacity = 0.4;
    const QRgb faint = hexmap::MapImage(s, v, &t).pixel(int(c.x) + 3, int(c.y) + 3);
    const QRgb paper = without.pixel(int(c.x) + 3, int(c.y) + 3);
    auto mix = [](int pic, int under) { return int(std::lround(0.4 * pic + 0.6 * under)); };
    EXPECT_LE(Diff(faint, qRgb(mix(10, qRed(paper)), mix(200, qGreen(paper)), mix(30, qBlue(paper)))), 2)
        << std::hex << faint << " over " << paper;
}

} // namespace
