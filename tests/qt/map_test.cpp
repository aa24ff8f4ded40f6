// The map window under the Qt backend: what it paints into a picture, and
// the mouse, wheel and keys on its canvas as a user gives them.
#include "qt_support.h"

#include "editor/map_window.h"
#include "editor/state.h"
#include "map/client.h"
#include "map/layout.h"
#include "map/qt/map_widget.h"
#include "map/style.h"
#include "os/textfile.h"
#include "scenario/reader.h"
#include "tests/support/files.h"

#include <QDir>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>

#include <cmath>
#include <cstdio>

using namespace qmtest;

namespace {

// Each test gets its own map window, opened on the sample scenario at 900 by 700. Tests send Qt
// events to `widget` and then read the outcome from the scene, the document or the picture, so
// they check the whole path from input to model.
class QtMap : public QtFixture {
protected:
    void SetUp() override {
        QtFixture::SetUp();
        hexmap::InstallMapView(*backend);
        main = qmtest::MainWindow(record_proc);
        qmtest::Attach(main);
        Cur().File_OOB = QM_EXAMPLES "/main.oob";
        pf::TextReader r;
        ASSERT_TRUE(r.open(QM_EXAMPLES "/sample.scn"));
        scn::SourceOf<pf::TextReader> in(r);
        // A fatal assertion in SetUp makes Google Test skip the test body, so the tests can use
        // `map` and `widget` without checking them again.
        ASSERT_EQ(scn::ReadScenario(in, Cur().doc), scn::ReadResult::Ok);
        ASSERT_EQ(OnMapCommand(main), 1);
        map = MapWindow(Cur());
        ASSERT_NE(map, pf::Win());
        canvas = pf::get_item(map, ids::mapwin::kCanvas);
        widget = qobject_cast<hexmap::MapWidget*>(backend->widget_of(canvas));
        ASSERT_NE(widget, nullptr);
        backend->window_of(map)->resize(900, 700);
        // Lets the resize reach the canvas before a test turns map points into pixels; positions
        // worked out from the old size would miss their targets.
        QCoreApplication::processEvents();
    }
    // The reference is to the live scene, so a value wanted from before an event must be copied
    // first, as the zoom and key test does with `fit` and `cx`.
    const hexmap::Scene& scene() const {
        return dynamic_cast<const hexmap::MapClient*>(pf::canvas_client(canvas))->scene();
    }
    // The index of the unit whose entry begins with `first10` (its ten
    // columns of name), or -1.
    int unit_named(const std::string& first10) const {
        // The search does not stop at a match, so with duplicate names the last one wins. The name
        // must fill all ten columns: "2.3.2.4.4" has nine characters and needs its trailing blank.
        int index = -1;
        for (int i = 0; i < Cur().doc.units.size(); ++i)
            if (Cur().doc.units.at(i).substr(0, 10) == first10) index = i;
        return index;
    }
    const hexmap::Item* counter(int index) const {
        // Goes by the list's tag for the entry, not its position, because the tag is the id the
        // scene's index is searched with. The result points into that index and is null when
        // nothing matches.
        return scene().index().find({hexmap::ItemKind::Counter, Cur().doc.units.tag(index)});
    }
    // The canvas pixel nearest a point of the map.
    QPoint pixel(const hexmap::Pt& world) const {
        const hexmap::Pt at = scene().view.to_screen(world);
        return QPoint(int(std::lround(at.x)), int(std::lround(at.y)));
    }
    // Aims at the middle of the counter's own box instead of the hex's centre, so the pointer
    // lands on the counter wherever the layout puts it in the hex.
    QPoint centre_of(const hexmap::Item& c) const {
        const hexmap::Box b = hexmap::CounterBox(scene().grid(), c);
        return pixel({(b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2});
    }
    // Zero is the value of no window. `canvas` and `widget` are the same control, seen from the
    // model and from Qt.
    pf::Win main = 0, map = 0, canvas = 0;
    hexmap::MapWidget* widget = nullptr;
    qmtest::ScratchDir scratch{"qm-map"};
};

// Unpacks 0xRRGGBB: 0x102030 gives 16, 32, 48.
QColor Rgb(std::uint32_t c) { return QColor(int(c >> 16 & 255), int(c >> 8 & 255), int(c & 255)); }

TEST_F(QtMap, PaintsCountersInTheirSidesColoursOnTheHexes) {
    // A format without alpha, so that pixels compare equal to the opaque colours Rgb builds.
    const QImage img = widget->picture(false).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(img.size(), widget->viewport()->size());
    auto colour_at = [&](const hexmap::Pt& p) { return img.pixelColor(int(std::lround(p.x)), int(std::lround(p.y))); };
    const hexmap::Scene& s = scene();
    // These counts keep the loop from passing emptily: covered counters are skipped, so enough of
    // each side must really have been compared.
    int union_seen = 0, reb_seen = 0;
    for (int i = 0; i < Cur().doc.units.size(); ++i) {
        const hexmap::Item* c = s.index().find({hexmap::ItemKind::Counter, Cur().doc.units.tag(i)});
        const hexmap::Box b = hexmap::CounterBox(s.grid(), *c);
        // Only counters that no other covers.
        if (s.index().at({c->x, c->y}).front() != c) continue;
        const QColor got = colour_at(s.view.to_screen({(b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2}));
        EXPECT_EQ(got, Rgb(hexmap::style::SideColour(c->side))) << Cur().doc.units.at(i);
        (c->side == hexmap::Side::Union ? union_seen : reb_seen)++;
    }
    EXPECT_GT(union_seen, 30);
    EXPECT_GT(reb_seen, 30);
    // Empty ground is paper inside the extent; beyond it, the background.
    const hexmap::Pt ground = s.view.to_screen(s.grid().center({1, 1}));
    // Relies on hex 1,1 holding nothing in the sample.
    EXPECT_EQ(colour_at(ground), Rgb(hexmap::style::kPaper));
    // Half a map unit past the right edge, at mid height. The assertion after it makes sure that
    // this point is still inside the picture, since a pixel outside has no valid colour.
    const hexmap::Pt beyond = s.view.to_screen({s.world().x1 + 0.5, (s.world().y0 + s.world().y1) / 2});
    ASSERT_LT(beyond.x, img.width()); // the view is wider than the extent it fits
    EXPECT_EQ(colour_at(beyond), Rgb(hexmap::style::kBackground));
    // An objective's star in its side's colour.
    const hexmap::Item& o = s.index().objectives()[1]; // 31,24, Reb
    EXPECT_EQ(colour_at(s.view.to_screen(s.grid().center({o.x, o.y}))), Rgb(hexmap::style::SideColour(hexmap::Side::Reb)));
}

TEST_F(QtMap, AClickSelectsTheUnitAndADragMovesIt) {
    const hexmap::Scene& s = scene();
    const int index = unit_named("2.3.2.4.4 ");
    ASSERT_GE(index, 0);
    const hexmap::Item* c = counter(index);
    const QPoint p = centre_of(*c);
    // `held` is the state after the event, as Qt reports it: the left button for a press or a
    // move, none for a release.
    auto send = [&](QEvent::Type t, QPoint where, Qt::MouseButtons held) {
        QMouseEvent ev(t, where, widget->viewport()->mapToGlobal(where), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(widget->viewport(), &ev);
    };
    send(QEvent::MouseButtonPress, p, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, p, Qt::NoButton);
    pump(map);
    // The click was made on the map, but the selection is read from the main window's Units list,
    // so this checks the link between the two windows.
    EXPECT_EQ(pf::lb_selected(main, kIdUnits), index);
    // Dragged three columns to the right, one row down: the entry's hex is that hex.
    const QPoint q = pixel(s.grid().center({c->x + 3, c->y + 1}));
    // Copied before the drag because `c` points into the scene's index, which may change once the
    // unit has moved.
    const int x = c->x, y = c->y;
    send(QEvent::MouseButtonPress, p, Qt::LeftButton);
    send(QEvent::MouseMove, (p + q) / 2, Qt::LeftButton);
    send(QEvent::MouseMove, q, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, q, Qt::NoButton);
    pump(map);
    char want[16];
    // Two digits each with a blank on both sides, so the text cannot match inside a longer number.
    // A unit at 9,4 is dragged to 12,5 and must read " 12,05 ".
    std::snprintf(want, sizeof want, " %02d,%02d ", x + 3, y + 1);
    EXPECT_NE(std::string(Cur().doc.units.at(index)).find(want), std::string::npos) << Cur().doc.units.at(index);
}

// The pointer over a hex, with no button held: the status line under the
// map names that hex as the unit entries write it, and the units in it;
// the pointer gone, the line is empty.
TEST_F(QtMap, TheStatusLineNamesTheHexUnderThePointer) {
    const int index = unit_named("2.3.2.4.4 ");
    ASSERT_GE(index, 0);
    const hexmap::Item* c = counter(index);
    auto* status = qobject_cast<QLabel*>(backend->widget_of(pf::get_item(map, ids::mapwin::kStatus)));
    ASSERT_NE(status, nullptr);
    auto move_to = [&](QPoint where) {
        // Qt drops a move with no button down unless the widget tracks the mouse, so this also
        // needs tracking to be on for the viewport.
        QMouseEvent ev(QEvent::MouseMove, where, widget->viewport()->mapToGlobal(where), Qt::NoButton, Qt::NoButton,
                       Qt::NoModifier);
        QApplication::sendEvent(widget->viewport(), &ev);
        pump(map);
    };
    char hex[16];
    std::snprintf(hex, sizeof hex, "%02d,%02d", c->x, c->y);
    move_to(centre_of(*c));
    // The colon and blank are expected where units follow the hex; for the neighbour below only
    // the hex itself is checked.
    EXPECT_TRUE(status->text().startsWith(QString::fromLatin1(hex) + ": ")) << status->text().toStdString();
    EXPECT_TRUE(status->text().contains(QStringLiteral("2.3.2.4.4"))) << status->text().toStdString();
    // A hex beside it, one column to the right.
    std::snprintf(hex, sizeof hex, "%02d,%02d", c->x + 1, c->y);
    move_to(pixel(scene().grid().center({c->x + 1, c->y})));
    EXPECT_TRUE(status->text().startsWith(QString::fromLatin1(hex))) << status->text().toStdString();
    EXPECT_FALSE(status->text().contains(QStringLiteral("2.3.2.4.4")));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(widget->viewport(), &leave);
    pump(map);
    EXPECT_EQ(status->text(), QString());
}

TEST_F(QtMap, ATooltipNamesTheElementAndItsState) {
    const int index = unit_named("1.4.2.2.1 ");
    ASSERT_GE(index, 0);
    const QPoint p = centre_of(*counter(index));
    widget->window()->show();
    QHelpEvent help(QEvent::ToolTip, p, widget->viewport()->mapToGlobal(p));
    QApplication::sendEvent(widget->viewport(), &help);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("1.4.2.2.1: Brig. Gen. Levi Quarles (L)\nStrength 2, fatigue 1, movement 7\nRout"));
    // The tooltip is shared by the whole process, so it is taken down here and not left for a
    // later test.
    QToolTip::hideText();
}

TEST_F(QtMap, TheCanvasFillsTheWindowAndTheWindowKeepsItsPlace) {
    QWidget* w = backend->window_of(map);
    // All of the window but the status line under it.
    const QRect client = backend->client_of(map)->rect();
    QWidget* status = backend->widget_of(pf::get_item(map, ids::mapwin::kStatus));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(widget->geometry().topLeft(), client.topLeft());
    EXPECT_EQ(widget->width(), client.width());
    // The two must not overlap: the status line starts below the canvas's last row, has room for a
    // line of text, and takes less than three lines' height from the window.
    EXPECT_GT(status->geometry().top(), widget->geometry().bottom());
    EXPECT_LE(status->geometry().bottom(), client.bottom());
    EXPECT_GE(status->height(), status->fontMetrics().height());
    EXPECT_LT(client.height() - widget->height(), 3 * status->fontMetrics().height());
    // The model's size is that of the viewport, the area painted on, not of the whole scroll area.
    EXPECT_EQ(pf::canvas_size(canvas).w, widget->viewport()->width());
    EXPECT_EQ(pf::canvas_size(canvas).h, widget->viewport()->height());
    // The whole extent fits the new size.
    const hexmap::Box v = scene().view.visible(), e = scene().world();
    // The tolerance allows for rounding where the fitted view just touches the extent's edges.
    EXPECT_TRUE(v.x0 <= e.x0 + 1e-6 && v.x1 >= e.x1 - 1e-6 && v.y0 <= e.y0 + 1e-6 && v.y1 >= e.y1 - 1e-6);
    // Where the program puts it, and where the user puts it, is the model's place.
    pf::set_window_place(map, {40, 50, 700, 500});
    QCoreApplication::processEvents();
    EXPECT_EQ(w->pos(), QPoint(40, 50));
    EXPECT_EQ(w->size(), QSize(700, 500));
    w->show();
    // Moved through Qt, standing for the user, so the new place has to travel back to the model;
    // the call before went the other way.
    w->move(60, 70);
    w->resize(640, 480);
    QCoreApplication::processEvents();
    pf::Place p;
    ASSERT_TRUE(pf::window_place(map, p));
    EXPECT_EQ(std::vector<int>({p.x, p.y, p.w, p.h}), std::vector<int>({60, 70, 640, 480}));
}

TEST_F(QtMap, ViewMenuHasMapOnCtrlMAndACheckMarkTheModelSets) {
    QAction* map_item = nullptr;
    QAction* odd = nullptr;
    for (QMenuBar* bar : backend->window_of(main)->findChildren<QMenuBar*>())
        for (QAction* top : bar->actions())
            if (top->text() == "&View")
                for (QAction* a : top->menu()->actions()) {
                    // Menu texts keep their ampersands, so they are part of the match. An item not
                    // found leaves its pointer null for the assertions below.
                    if (a->text() == "&Map") map_item = a;
                    if (a->text() == "&Odd columns lower") odd = a;
                }
    ASSERT_NE(map_item, nullptr);
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(map_item->shortcut(), QKeySequence(QStringLiteral("Ctrl+M")));
    EXPECT_TRUE(odd->isCheckable());
    pf::check_menu_item(main, kCmdOddColumns, true);
    EXPECT_TRUE(odd->isChecked());
    // Qt toggles a checkable action when it is triggered, so the mark stays only if the backend
    // puts it back.
    odd->trigger(); // the command decides; until it runs the mark stays
    EXPECT_TRUE(odd->isChecked());
    pump(main);
    EXPECT_TRUE(got_command(main, kCmdOddColumns, 0));
    pf::check_menu_item(main, kCmdOddColumns, false);
    EXPECT_FALSE(odd->isChecked());
}

TEST_F(QtMap, KeysAndTheWheelZoomAndHomeShowsEverything) {
    const double fit = scene().view.zoom;
    auto key = [&](int k, Qt::KeyboardModifiers mods) {
        // Keys go to the scroll area itself, while wheel and mouse events go to its viewport.
        QKeyEvent ev(QEvent::KeyPress, k, mods);
        QApplication::sendEvent(widget, &ev);
        pump(map);
    };
    key(Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_NEAR(scene().view.zoom, fit * 1.25, 1e-9);
    // An angle of 120 is one notch of a usual wheel. The steps multiply: a fit of 10 becomes 12.5
    // with the key and 15 with the notch.
    QWheelEvent we(QPointF(100, 100), widget->viewport()->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, 120),
                   Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget->viewport(), &we);
    pump(map);
    EXPECT_NEAR(scene().view.zoom, fit * 1.25 * 1.2, 1e-9);
    const double cx = scene().view.cx;
    key(Qt::Key_Left, Qt::NoModifier);
    EXPECT_LT(scene().view.cx, cx);
    key(Qt::Key_Home, Qt::NoModifier);
    EXPECT_NEAR(scene().view.zoom, fit, 1e-9);
    // The scroll bars stand for the view's centre.
    const hexmap::ScrollState st = hexmap::ScrollOf(scene().view, scene().world());
    // Checked after Home, against the state computed from the same view and extent, so the bars
    // must have followed the last change.
    EXPECT_EQ(widget->horizontalScrollBar()->value(), st.h_value);
    EXPECT_EQ(widget->verticalScrollBar()->maximum(), st.v_max);
}

TEST_F(QtMap, APictureOfTheWholeMapIsLargeEnoughToRead) {
    const QString path = QDir(QString::fromStdString(scratch.str())).filePath("whole.png");
    ASSERT_TRUE(pf::save_canvas_image(canvas, path.toStdString(), true));
    QImage img(path);
    ASSERT_FALSE(img.isNull());
    const hexmap::Box& e = scene().world();
    // Rounded up so that a part pixel at the edge is kept: 200.6 pixels would give a picture 201
    // wide.
    EXPECT_EQ(img.width(), int(std::ceil((e.x1 - e.x0) * hexmap::kPictureZoom)));
    EXPECT_EQ(img.height(), int(std::ceil((e.y1 - e.y0) * hexmap::kPictureZoom)));
    // With false the picture is of the view as it stands, at the viewport's size. It replaces the
    // first file, so the image is loaded afresh.
    ASSERT_TRUE(pf::save_canvas_image(canvas, path.toStdString(), false));
    EXPECT_EQ(QImage(path).size(), widget->viewport()->size());
}

} // namespace
