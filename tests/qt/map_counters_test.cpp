// Counters a designer can read at every zoom: never smaller than 8 pixels
// with their side's colour, the stack's count and the selection's mark from
// far out, below 3 pixels a hex as well; labels from hexes 40 pixels wide,
// and the selected and hovered counters' labels at every zoom. Painted from
// a scene of the sample scenario into a picture, without a window.
#include "qt_support.h"

#include "map/entry_fields.h"
#include "map/layout.h"
#include "map/qt/map_painter.h"
#include "map/scene.h"
#include "map/style.h"
#include "os/textfile.h"
#include "scenario/reader.h"

#include <QImage>
#include <QPainter>

#include <cmath>

namespace {

QColor Rgb(std::uint32_t c) { return QColor(int(c >> 16 & 255), int(c >> 8 & 255), int(c & 255)); }

class Counters : public qmtest::QtFixture {
protected:
    void SetUp() override {
        QtFixture::SetUp();
        doc = new_document();
        pf::TextReader r;
        ASSERT_TRUE(r.open(QM_EXAMPLES "/sample.scn"));
        scn::SourceOf<pf::TextReader> in(r);
        ASSERT_EQ(scn::ReadScenario(in, doc), scn::ReadResult::Ok);
        scene = std::make_unique<hexmap::Scene>(doc);
        scene->rebuild();
    }
    static scn::Document new_document() { return scn::Document{}; }
    // The picture of the view at `hex_px` pixels a hex, centred on hex h.
    QImage paint(double hex_px, hexmap::Hex h) {
        hexmap::Viewport v;
        v.w = 400;
        v.h = 300;
        v.zoom = hex_px / 2;
        const hexmap::Pt c = scene->grid().center(h);
        v.cx = c.x;
        v.cy = c.y;
        scene->view = v;
        QImage img(v.w, v.h, QImage::Format_RGB32);
        QPainter p(&img);
        hexmap::MapPainter painter;
        painter.paint(p, *scene, v, img.rect());
        p.end();
        return img;
    }
    std::vector<const hexmap::Item*> all_counters() const {
        std::vector<const hexmap::Item*> out;
        scene->index().each_in(scene->index().bounds(), [&](const hexmap::Item& it) {
            if (it.kind == hexmap::ItemKind::Counter) out.push_back(&it);
        });
        return out;
    }
    // A counter alone in its hex with no other item within `clear` hexes, and stacks of two or more.
    const hexmap::Item* lone(int clear) const {
        for (const hexmap::Item* cp : all_counters()) {
            const hexmap::Item& c = *cp;
            bool alone = true;
            for (int dx = -clear; dx <= clear && alone; ++dx)
                for (int dy = -clear; dy <= clear && alone; ++dy) {
                    const auto& here = scene->index().at({c.x + dx, c.y + dy});
                    alone = here.empty() || (dx == 0 && dy == 0 && here.size() == 1);
                }
            if (alone) return &c;
        }
        return nullptr;
    }
    QRect square(const QImage& img, const hexmap::Item& c) const {
        const hexmap::Box b = hexmap::CounterBox(scene->grid(), c);
        const hexmap::Pt m = scene->view.to_screen({(b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2});
        // The run of the side's colour through the middle, both ways.
        const QColor side = Rgb(hexmap::style::SideColour(c.side));
        const int mx = int(std::lround(m.x)), my = int(std::lround(m.y));
        int l = mx, r = mx, t = my, bo = my;
        while (l > 0 && img.pixelColor(l - 1, my) == side) --l;
        while (r + 1 < img.width() && img.pixelColor(r + 1, my) == side) ++r;
        while (t > 0 && img.pixelColor(mx, t - 1) == side) --t;
        while (bo + 1 < img.height() && img.pixelColor(mx, bo + 1) == side) ++bo;
        return img.pixelColor(mx, my) == side ? QRect(QPoint(l, t), QPoint(r, bo)) : QRect();
    }
    static int count(const QImage& img, const QRect& area, const QColor& colour) {
        int n = 0;
        for (int y = std::max(0, area.top()); y <= std::min(img.height() - 1, area.bottom()); ++y)
            for (int x = std::max(0, area.left()); x <= std::min(img.width() - 1, area.right()); ++x)
                n += img.pixelColor(x, y) == colour;
        return n;
    }
    scn::Document doc;
    std::unique_ptr<hexmap::Scene> scene;
};

TEST_F(Counters, FromFarOutACounterKeepsEightPixelsItsColourAndItsSelectionMark) {
    const hexmap::Item* c = lone(2);
    ASSERT_NE(c, nullptr);
    for (const double hex_px : {4.0, 6.0, 12.0}) {
        const QImage img = paint(hex_px, {c->x, c->y});
        const QRect sq = square(img, *c);
        // Inside a one-pixel outline.
        EXPECT_GE(sq.width(), 6) << hex_px;
        EXPECT_GE(sq.height(), 6) << hex_px;
        scene->selected = c->ref();
        const QImage chosen = paint(hex_px, {c->x, c->y});
        scene->selected.reset();
        EXPECT_GT(count(chosen, sq.adjusted(-5, -5, 5, 5), Rgb(hexmap::style::kSelection)), 16) << hex_px;
        EXPECT_EQ(count(img, sq.adjusted(-5, -5, 5, 5), Rgb(hexmap::style::kSelection)), 0) << hex_px;
    }
}

TEST_F(Counters, FromFarOutAStackShowsItsCount) {
    // A second unit on a lone counter's place.
    const hexmap::Item* c = lone(2);
    ASSERT_NE(c, nullptr);
    const int at = scene->index().list_index(doc, *c);
    ASSERT_GE(at, 0);
    std::string copy(doc.units.at(at));
    copy[2] = copy[2] == '9' ? '8' : '9'; // another identifier
    scn::DocAdd(doc, scn::List::Units, copy);
    scene->rebuild();
    const auto here = scene->index().at({c->x, c->y});
    ASSERT_EQ(here.size(), 2u);
    const hexmap::Item* top = here.front();
    const QImage img = paint(6, {top->x, top->y});
    const QRect sq = square(img, *top);
    ASSERT_FALSE(sq.isNull());
    // The tab at the lower left corner: light, with the count in ink.
    const QRect corner(sq.left() - 8, sq.bottom() - 6, 14, 14);
    EXPECT_GT(count(img, corner, Rgb(hexmap::style::kLight)), 10);
}

TEST_F(Counters, LabelsShowFromHexesFortyPixelsWideAndForTheHoveredCounterAlways) {
    const hexmap::Item* c = lone(1);
    ASSERT_NE(c, nullptr);
    auto tag_pixels = [&](double hex_px) {
        const QImage img = paint(hex_px, {c->x, c->y});
        const QRect sq = square(img, *c);
        // The tag below the counter: white ground.
        return count(img, QRect(sq.left() - 20, sq.bottom() + 1, sq.width() + 40, 16), Rgb(hexmap::style::kLight));
    };
    EXPECT_EQ(tag_pixels(39), 0);
    EXPECT_GT(tag_pixels(40), 40);
    scene->hovered = c->ref();
    EXPECT_GT(tag_pixels(10), 40);
    EXPECT_GT(tag_pixels(39), 40);
    scene->hovered.reset();
    scene->selected = c->ref();
    EXPECT_GT(tag_pixels(10), 40);
}

// Where hexes are smaller than a counter (below 3 pixels, down to the
// smallest zoom) the counters still show as counters of 8 pixels: a lone
// one in its side's colour without a count, a stack with its count's tab,
// the selected one with its mark. Units far apart, so that each stands alone.
TEST_F(Counters, BelowThreePixelsAHexCountersStillShowWithColourCountAndSelection) {
    std::string union_entry, reb_entry;
    for (int i = 0; i < doc.units.size(); ++i) {
        const std::string e(doc.units.at(i));
        (e[0] == '1' ? union_entry : reb_entry) = e;
    }
    ASSERT_FALSE(union_entry.empty());
    ASSERT_FALSE(reb_entry.empty());
    scn::Document far;
    const hexmap::Hex lone{2000, 1000}, stack{6000, 3000};
    scn::DocAdd(far, scn::List::Units, *hexmap::UnitEntryAt(union_entry, lone.x, lone.y));
    for (int k = 0; k < 3; ++k) scn::DocAdd(far, scn::List::Units, *hexmap::UnitEntryAt(reb_entry, stack.x, stack.y));
    scene = std::make_unique<hexmap::Scene>(far);
    scene->rebuild();
    const hexmap::Item* union_counter = scene->index().at(lone).front();
    ASSERT_EQ(union_counter->side, hexmap::Side::Union);
    const QColor blue = Rgb(hexmap::style::SideColour(hexmap::Side::Union));
    const QColor red = Rgb(hexmap::style::SideColour(hexmap::Side::Reb));
    const QColor light = Rgb(hexmap::style::kLight), mark = Rgb(hexmap::style::kSelection);
    // Around the hex's place: a cell of 16 pixels and the count's tab.
    auto around = [&](hexmap::Hex h) {
        const hexmap::Pt p = scene->view.to_screen(scene->grid().center(h));
        return QRect(int(p.x) - 20, int(p.y) - 20, 41, 41);
    };
    for (const double hex_px : {2 * hexmap::kMinZoom, 1.0, 2.5}) {
        QImage img = paint(hex_px, lone);
        EXPECT_GE(count(img, around(lone), blue), 36) << hex_px; // 8 pixels inside a one-pixel outline
        EXPECT_EQ(count(img, around(lone), light), 0) << hex_px << ": no count for one counter";
        EXPECT_EQ(count(img, around(lone), mark), 0) << hex_px;
        scene->selected = union_counter->ref();
        img = paint(hex_px, lone);
        scene->selected.reset();
        EXPECT_GT(count(img, around(lone), mark), 16) << hex_px;
        img = paint(hex_px, stack);
        EXPECT_GE(count(img, around(stack), red), 20) << hex_px; // the tab covers a corner
        EXPECT_GT(count(img, around(stack), light), 10) << hex_px;
    }
}

} // namespace
