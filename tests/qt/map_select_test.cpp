// Several counters selected on the map window under the Qt backend, with
// the mouse and keys as a user gives them: Shift+drag on the ground draws a
// band that selects the units under it, Shift+click adds or removes one, a
// drag that starts on a selected counter moves them all as one step, the
// lists and the map show the same selection, and Paste here (the hex menu)
// and Ctrl+V paste the clipboard's units round a hex.
#include "qt_support.h"

#include "editor/clipboard.h"
#include "editor/map_window.h"
#include "editor/selection.h"
#include "editor/state.h"
#include "editor/undo.h"
#include "map/client.h"
#include "map/layout.h"
#include "map/qt/map_widget.h"
#include "map/style.h"
#include "scenario/entries.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <string>
#include <vector>

using namespace qmtest;

namespace {

using hexmap::Hex;
using hexmap::Pt;

std::string Unit(const std::string& id, Hex h) {
    UNITREC u{};
    u.name = id;
    u.dir = 1;
    u.st = 5;
    u.x = static_cast<std::int16_t>(h.x);
    u.y = static_cast<std::int16_t>(h.y);
    return FormatUnitEntry(u);
}

QColor Rgb(std::uint32_t c) { return QColor(int(c >> 16 & 255), int(c >> 8 & 255), int(c & 255)); }

// Units in the centres of their hexes (odd columns lower): a block of five
// round 10,10 and others beside it, a reserve group arriving and an
// objective in the block, and one unit far off so that the map is large.
class MapSelect : public QtFixture {
protected:
    void SetUp() override {
        QtFixture::SetUp();
        hexmap::InstallMapView(*backend);
        main = qmtest::MainWindow(record_proc);
        qmtest::Attach(main);
        Cur().app.map.odd_lower = true;
        for (const auto& [name, h] : kUnits) scn::DocAdd(Cur().doc, scn::List::Units, Unit(name, h));
        scn::DocAdd(Cur().doc, scn::List::Reserves, FormatRsvHdr(RSVHDR{7, 2, 1863, 10, 0, 11, 11, 0, 0, 0}));
        SCNFILE s = Cur().doc.scn_file;
        s.num_obj = 1;
        s.obj[0] = {10, 1, 12, 11};
        scn::DocSetRecord(Cur().doc, s, scn::Field::Objectives);
        ResetHistory(Cur(), true);
        ASSERT_EQ(OnMapCommand(main), 1);
        map = MapWindow(Cur());
        ASSERT_NE(map, pf::Win());
        widget = qobject_cast<hexmap::MapWidget*>(backend->widget_of(pf::get_item(map, ids::mapwin::kCanvas)));
        ASSERT_NE(widget, nullptr);
        backend->window_of(map)->resize(900, 700);
        QCoreApplication::processEvents();
        // Close enough for a hex to be 40 pixels wide, centred on the block.
        hexmap::Viewport& v = const_cast<hexmap::Scene&>(scene()).view;
        v.zoom = 20;
        v.cx = scene().grid().center({11, 11}).x;
        v.cy = scene().grid().center({11, 11}).y;
        widget->viewport()->update();
        QCoreApplication::processEvents();
    }
    const hexmap::Scene& scene() const {
        return dynamic_cast<const hexmap::MapClient*>(pf::canvas_client(pf::get_item(map, ids::mapwin::kCanvas)))
            ->scene();
    }
    int index_of(const std::string& name) const {
        for (int i = 0; i < Cur().doc.units.size(); ++i)
            if (UnitName(Cur().doc.units.at(i)) == name) return i;
        return -1;
    }
    std::vector<std::string> names(const std::vector<int>& indexes) const {
        std::vector<std::string> out;
        for (int i : indexes) out.emplace_back(UnitName(Cur().doc.units.at(i)));
        std::sort(out.begin(), out.end());
        return out;
    }
    std::vector<std::string> selected() const { return names(SelectedUnits(Cur())); }
    // The unit's hex; one far off the map when there is no such unit.
    Hex hex_of(const std::string& name) const {
        const int i = index_of(name);
        if (i < 0) return {-99999, -99999};
        const UnitView u = ReadUnitEntry(Cur().doc.units.at(i));
        return {u.x, u.y};
    }
    QPoint pixel(Pt world) const {
        const Pt at = scene().view.to_screen(world);
        return QPoint(int(std::lround(at.x)), int(std::lround(at.y)));
    }
    QPoint centre(Hex h) const { return pixel(scene().grid().center(h)); }
    QPoint unit(const std::string& name) const { return centre(hex_of(name)); }
    void mouse(QEvent::Type t, QPoint where, Qt::MouseButtons held, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QMouseEvent ev(t, where, widget->viewport()->mapToGlobal(where), Qt::LeftButton, held, mods);
        QApplication::sendEvent(widget->viewport(), &ev);
    }
    void click(QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, mods);
        mouse(QEvent::MouseButtonRelease, at, Qt::NoButton, mods);
        pump(map);
    }
    // Pressed at `from`, moved in steps to `to`; let go unless `hold`.
    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = Qt::NoModifier, bool hold = false) {
        mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, mods);
        for (int k = 1; k <= 4; ++k) mouse(QEvent::MouseMove, from + (to - from) * k / 4, Qt::LeftButton, mods);
        if (!hold) mouse(QEvent::MouseButtonRelease, to, Qt::NoButton, mods);
        pump(map);
    }
    QImage picture() { return widget->picture(false).convertToFormat(QImage::Format_RGB32); }
    // Opens the hex menu at `at` (the right button), and chooses the item
    // `text` when `choose` and it is enabled, else closes the menu. Whether
    // the item was there and enabled.
    bool hex_menu(QPoint at, const QString& text, bool choose) {
        bool enabled = false, seen = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) return;
            poll.stop();
            for (QAction* a : menu->actions())
                if (a->text() == text) {
                    seen = true;
                    enabled = a->isEnabled();
                    if (choose && enabled) menu->setActiveAction(a);
                }
            QTest::keyClick(menu, choose && enabled ? Qt::Key_Return : Qt::Key_Escape);
        });
        poll.start(5);
        QContextMenuEvent ev(QContextMenuEvent::Mouse, at, widget->viewport()->mapToGlobal(at));
        QApplication::sendEvent(widget->viewport(), &ev);
        pump(map);
        EXPECT_TRUE(seen) << text.toStdString();
        return enabled;
    }
    // Unit lines as a text editor holds them.
    static constexpr const char* kClip = "1 3.1 1 0 5 0 0 0 20 20\n1 3.2 1 0 5 0 0 0 21 20\n\n1 3.3 1 0 5 0 0 0 22 19\n";
    // Whether the selection's mark shows round the unit's counter: its
    // colour just outside the counter's square, on two sides.
    bool marked(const QImage& img, const std::string& name) const {
        UnitView u = ReadUnitEntry(Cur().doc.units.at(index_of(name)));
        hexmap::Item it;
        it.x = u.x;
        it.y = u.y;
        const hexmap::Box b = hexmap::CounterBox(scene().grid(), it);
        const QPoint left = pixel({b.x0, (b.y0 + b.y1) / 2}) - QPoint(2, 0);
        const QPoint top = pixel({(b.x0 + b.x1) / 2, b.y0}) - QPoint(0, 2);
        const QColor mark = Rgb(hexmap::style::kSelection);
        return img.pixelColor(left) == mark && img.pixelColor(top) == mark;
    }

    static inline const std::vector<std::pair<std::string, Hex>> kUnits{
        {"1.1", {10, 10}}, {"1.2", {10, 11}}, {"1.3", {11, 10}}, {"1.4", {12, 10}}, {"1.5", {12, 11}},
        {"2.1", {8, 10}},  {"2.2", {14, 11}}, {"2.3", {10, 13}}, {"2.4", {12, 8}},  {"2.5", {40, 40}},
    };
    pf::Win main = 0, map = 0;
    hexmap::MapWidget* widget = nullptr;
};

// Shift+drag from an empty hex: a band while the button is held, then the
// units under it are selected, in the Units list and on the map, each with
// the selection's mark; the reserve marker and the objective under it are
// not. A plain drag from the ground pans and keeps the selection.
TEST_F(MapSelect, AShiftDragOnTheGroundSelectsTheUnitsUnderABand) {
    const QPoint from = pixel({scene().grid().center({10, 10}).x - 0.7, scene().grid().center({10, 10}).y - 0.7});
    const QPoint to = pixel({scene().grid().center({12, 11}).x + 0.7, scene().grid().center({12, 11}).y + 0.7});
    ASSERT_TRUE(scene().hits(from.x(), from.y()).empty());
    // Ground inside the band, above 1.1's counter: tinted while the band shows.
    const QPoint ground = pixel({scene().grid().center({10, 10}).x, scene().grid().center({10, 10}).y - 0.55});
    EXPECT_EQ(picture().pixelColor(ground), Rgb(hexmap::style::kPaper));
    drag(from, to, Qt::ShiftModifier, true);
    ASSERT_TRUE(scene().band.has_value());
    EXPECT_NE(picture().pixelColor(ground), Rgb(hexmap::style::kPaper));
    EXPECT_TRUE(selected().empty()); // not before the button is let go
    mouse(QEvent::MouseButtonRelease, to, Qt::NoButton, Qt::ShiftModifier);
    pump(map);
    EXPECT_FALSE(scene().band.has_value());
    EXPECT_EQ(picture().pixelColor(ground), Rgb(hexmap::style::kPaper));
    const std::vector<std::string> block{"1.1", "1.2", "1.3", "1.4", "1.5"};
    EXPECT_EQ(selected(), block);
    for (const std::string& n : block) EXPECT_TRUE(pf::lb_is_selected(main, kIdUnits, index_of(n))) << n;
    EXPECT_EQ(scene().counters_selected.size(), block.size());
    const QImage img = picture();
    for (const std::string& n : block) EXPECT_TRUE(marked(img, n)) << n;
    for (const char* n : {"2.1", "2.2", "2.3", "2.4"}) EXPECT_FALSE(marked(img, n)) << n;

    // A plain drag from the ground moves the view, not the selection.
    const double cx = scene().view.cx;
    drag(centre({16, 16}), centre({18, 16}));
    EXPECT_NE(scene().view.cx, cx);
    EXPECT_EQ(selected(), block);
    // A band over nothing but ground selects nothing.
    drag(centre({20, 20}), centre({22, 21}), Qt::ShiftModifier);
    EXPECT_TRUE(selected().empty());
    EXPECT_TRUE(scene().counters_selected.empty());
}

// Shift+click adds a counter and, again, takes it out; a plain click then
// selects one alone. What the Units list selects the map marks.
TEST_F(MapSelect, AShiftClickAddsOrRemovesOneCounter) {
    click(unit("1.1"));
    EXPECT_EQ(selected(), std::vector<std::string>{"1.1"});
    click(unit("2.2"), Qt::ShiftModifier);
    click(unit("2.4"), Qt::ShiftModifier);
    EXPECT_EQ(selected(), (std::vector<std::string>{"1.1", "2.2", "2.4"}));
    ASSERT_TRUE(scene().selected.has_value());
    EXPECT_EQ(scene().selected->id, Cur().doc.units.tag(index_of("2.4"))); // the focus on the one added
    click(unit("2.2"), Qt::ShiftModifier);
    EXPECT_EQ(selected(), (std::vector<std::string>{"1.1", "2.4"}));
    QImage img = picture();
    EXPECT_TRUE(marked(img, "1.1"));
    EXPECT_TRUE(marked(img, "2.4"));
    EXPECT_FALSE(marked(img, "2.2"));
    // A plain click on one of the selected: it alone.
    click(unit("2.4"));
    EXPECT_EQ(selected(), std::vector<std::string>{"2.4"});
    EXPECT_TRUE(scene().counters_selected.empty());
    // The list selects several: the map marks them.
    SelectUnits(Cur(), {index_of("1.2"), index_of("1.5")}, index_of("1.5"));
    pump(map);
    img = picture();
    EXPECT_TRUE(marked(img, "1.2"));
    EXPECT_TRUE(marked(img, "1.5"));
    EXPECT_FALSE(marked(img, "2.4"));
}

// A drag that starts on one of several selected counters moves all of them,
// each keeping its place on the screen relative to the others (three
// columns on, the odd columns lower): one step "Move Units" that undo takes
// back with the selection. While the button is held, every one shows where
// it lands. A reserve marker still drags alone.
TEST_F(MapSelect, ADragOfASelectedCounterMovesTheWholeSelectionAsOneStep) {
    click(unit("1.1"));
    click(unit("1.3"), Qt::ShiftModifier);
    click(unit("1.5"), Qt::ShiftModifier);
    const std::vector<std::string> sel{"1.1", "1.3", "1.5"};
    ASSERT_EQ(selected(), sel);
    auto entries = [&] {
        std::vector<std::string> out;
        for (const std::string& n : sel) out.emplace_back(Cur().doc.units.at(index_of(n)));
        return out;
    };
    const std::vector<std::string> before = entries();
    // 1.1 from 10,10 to 13,12: 1.3 (its lower right neighbour) to 14,13, 1.5 to 15,13.
    drag(unit("1.1"), centre({13, 12}), Qt::NoModifier, true);
    ASSERT_TRUE(scene().drag.has_value());
    EXPECT_TRUE(scene().drag->together);
    const QImage held = picture();
    for (Hex h : {Hex{13, 12}, Hex{14, 13}, Hex{15, 13}})
        EXPECT_NE(held.pixelColor(centre(h)), Rgb(hexmap::style::kPaper)) << h.x << "," << h.y;
    EXPECT_EQ(held.pixelColor(centre({16, 13})), Rgb(hexmap::style::kPaper));
    mouse(QEvent::MouseButtonRelease, centre({13, 12}), Qt::NoButton);
    pump(map);
    EXPECT_EQ(hex_of("1.1"), (Hex{13, 12}));
    EXPECT_EQ(hex_of("1.3"), (Hex{14, 13}));
    EXPECT_EQ(hex_of("1.5"), (Hex{15, 13}));
    EXPECT_EQ(hex_of("1.2"), (Hex{10, 11})); // not selected: stays
    EXPECT_EQ(selected(), sel);
    EXPECT_EQ(pf::menu_item_text(main, kCmdUndo), "&Undo Move Units");
    OnUndo(main);
    pump(map);
    EXPECT_EQ(entries(), before);
    EXPECT_EQ(selected(), sel);
    EXPECT_EQ(scene().counters_selected.size(), sel.size());
    OnRedo(main);
    pump(map);
    EXPECT_EQ(hex_of("1.5"), (Hex{15, 13}));

    // The reserve marker at 11,11 drags alone; the units stay selected.
    const hexmap::Item* marker = scene().index().find({hexmap::ItemKind::Reserve, Cur().doc.reserves.tag(0)});
    ASSERT_NE(marker, nullptr);
    const hexmap::Box mb = hexmap::ItemBox(scene().grid(), *marker);
    drag(pixel({(mb.x0 + mb.x1) / 2, (mb.y0 + mb.y1) / 2}), centre({20, 5}));
    EXPECT_EQ(scene().index().find({hexmap::ItemKind::Reserve, Cur().doc.reserves.tag(0)})->x, 20);
    EXPECT_EQ(hex_of("1.1"), (Hex{13, 12}));
    EXPECT_EQ(selected(), sel);
}

// Paste here: the clipboard's units (copied from a text editor) with the
// top-left one, 3.1, in the hex under the right button and the others in
// their places round it (eleven columns on, the odd ones lower: 3.2, the
// lower right neighbour of 3.1, is that of the hex again), as one step
// "Paste Units" that selects them and leaves the view where it is. With
// nothing on the clipboard the item is greyed.
TEST_F(MapSelect, PasteHerePutsTheClipboardsUnitsRoundTheHexUnderTheMouse) {
    QApplication::clipboard()->clear();
    EXPECT_FALSE(hex_menu(centre({9, 12}), "&Paste here", true));
    EXPECT_EQ(index_of("3.1"), -1);
    QApplication::clipboard()->setText(QString::fromLatin1(kClip));
    const double cx = scene().view.cx, cy = scene().view.cy;
    const int units = Cur().doc.units.size();
    EXPECT_TRUE(hex_menu(centre({9, 12}), "&Paste here", true));
    ASSERT_EQ(Cur().doc.units.size(), units + 3);
    EXPECT_EQ(hex_of("3.1"), (Hex{9, 12}));
    EXPECT_EQ(hex_of("3.2"), (Hex{10, 13}));
    EXPECT_EQ(hex_of("3.3"), (Hex{11, 11}));
    EXPECT_EQ(selected(), (std::vector<std::string>{"3.1", "3.2", "3.3"}));
    EXPECT_EQ(scene().counters_selected.size(), 3u);
    EXPECT_TRUE(marked(picture(), "3.2"));
    EXPECT_EQ(scene().view.cx, cx);
    EXPECT_EQ(scene().view.cy, cy);
    EXPECT_EQ(pf::menu_item_text(main, kCmdUndo), "&Undo Paste Units");
    OnUndo(main);
    pump(map);
    EXPECT_EQ(Cur().doc.units.size(), units);
    EXPECT_EQ(index_of("3.2"), -1);
    // Text that is not unit lines pastes nothing and says which line.
    QApplication::clipboard()->setText(QStringLiteral("1 3.1 1 0 5 0 0 0 20 20\nthe ford at dawn\n"));
    std::string told;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        poll.stop();
        told = box->text().toStdString();
        box->accept();
    });
    poll.start(5);
    hex_menu(centre({9, 12}), "&Paste here", true);
    EXPECT_EQ(told.rfind("Line 2 is not a unit line", 0), 0u) << told;
    EXPECT_EQ(Cur().doc.units.size(), units);
}

// Ctrl+V in the map window is the main window's Paste; with the focus on
// the map it pastes at the hex under the pointer, or, with the pointer
// gone from the map, at the hex in the middle of the view.
TEST_F(MapSelect, CtrlVPastesAtTheHexUnderThePointer) {
    QApplication::clipboard()->setText(QString::fromLatin1(kClip));
    QWidget* window = widget->window();
    backend->window_of(main)->show();
    pump(map);
    window->show();
    window->activateWindow();
    pf::set_focus(pf::get_item(map, ids::mapwin::kCanvas));
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), widget);
    mouse(QEvent::MouseMove, centre({16, 16}), Qt::NoButton);
    pump(map);
    received().clear();
    QTest::keyClick(window->windowHandle(), Qt::Key_V, Qt::ControlModifier);
    pump(map);
    ASSERT_TRUE(got_command(main, kCmdPaste, 0)); // the owner's item, chosen from the map window
    EXPECT_EQ(pf::focus(model()), pf::get_item(map, ids::mapwin::kCanvas));
    OnPaste(main); // what the main window's command table runs for it
    pump(map);
    EXPECT_EQ(hex_of("3.1"), (Hex{16, 16}));
    EXPECT_EQ(hex_of("3.2"), (Hex{17, 16})); // an even number of columns on: the same rows
    EXPECT_EQ(hex_of("3.3"), (Hex{18, 15}));
    OnUndo(main);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(widget->viewport(), &leave);
    pump(map);
    OnPaste(main);
    pump(map);
    const hexmap::Viewport& v = scene().view;
    EXPECT_EQ(hex_of("3.1"), scene().hex_at(v.w / 2.0, v.h / 2.0));
}

} // namespace
