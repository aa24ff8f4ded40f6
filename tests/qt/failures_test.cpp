// Under the Qt backend, a part of the map's work that throws while it
// answers a click or a new size of its window (outside any command, from a
// Qt event): the user is told "Could not ..." and the editor goes on; a
// drag on the map works afterwards.
#include "qt_support.h"
#include "steps.h"

#include "app/frame.h"
#include "editor/files.h"
#include "editor/map_window.h"
#include "editor/state.h"
#include "map/client.h"
#include "map/layout.h"
#include "map/qt/map_widget.h"
#include "platform/qt/canvas_widget.h"
#include "resources/templates.h"
#include "tests/support/files.h"

#include <QAbstractItemView>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <filesystem>
#include <stdexcept>

using namespace qmtest;

namespace {

// Stands in for the map's own client: what it is given goes to the map,
// except that the armed work throws once, as a failing part would.
class ThrowingClient : public pf::CanvasClient {
public:
    // The map's client is held by plain pointer and not owned, so it must outlive this object.
    explicit ThrowingClient(pf::CanvasClient* map) : map_(map) {}
    // Each flag arms one throw. It is cleared before the throw, so the next event of that kind
    // reaches the map again without the test having to reset anything.
    bool fail_press = false, fail_resize = false;
    void input(pf::Win ctl, const pf::CanvasInput& in) override {
        // Only the press fails. A move or the release that follows it is still passed on, so the
        // map sees the end of a click whose beginning it never got.
        if (in.event == pf::CanvasEvent::Press && fail_press) {
            fail_press = false;
            throw std::runtime_error("The part failed.");
        }
        map_->input(ctl, in);
    }
    void resized(pf::Win ctl, int w, int h) override {
        // The throw comes before the map hears of the size, so the map keeps its former size until
        // somebody tells it again.
        if (fail_resize) {
            fail_resize = false;
            throw std::runtime_error("The part failed.");
        }
        map_->resized(ctl, w, h);
    }

private:
    pf::CanvasClient* map_;
};

class QtFailures : public QtFixture {
protected:
    // The base class goes first because the map view is installed on its backend. The scenario is
    // copied and the settings file written before QMX_INI points to it, and dir names the scratch
    // folder that holds the copy.
    void SetUp() override {
        QtFixture::SetUp();
        hexmap::InstallMapView(*backend);
        std::filesystem::copy_file(QM_TEST_DATA "/undo.scn", scratch.path() / "undo.scn");
        WriteBytes(scratch.path() / "qmx.ini",
                   "[QMW]\r\ndir=" + scratch.str() + "\r\noob=" QM_TEST_DATA "/oob_worked.oob\r\n");
        setenv("QMX_INI", (scratch.str() + "/qmx.ini").c_str(), 1);
    }
    // The order matters: the main window's handle is tested before it is used to look up the Qt
    // window. An open modal box counts as not idle.
    bool idle() {
        return Cur().hwndMain && !QApplication::activeModalWidget() && backend->window_of(Cur().hwndMain)->isVisible();
    }
    // Null when no modal widget is up, and also when the modal one is not a message box.
    QMessageBox* box() { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }
    pf::Win canvas() { return pf::get_item(MapWindow(Cur()), ids::mapwin::kCanvas); }
    // Reads through the saved client, not the one now set on the canvas, so it needs map_client to
    // have been filled by the step where the map shows.
    const hexmap::Scene& scene() { return dynamic_cast<const hexmap::MapClient*>(map_client)->scene(); }
    // Rounds to the nearest pixel instead of cutting off: 10.6 becomes 11, not 10.
    QPoint pixel(const hexmap::Pt& world) {
        const hexmap::Pt at = scene().view.to_screen(world);
        return QPoint(int(std::lround(at.x)), int(std::lround(at.y)));
    }

    ScratchDir scratch{"qm_qt_failures"};
    SavedEnv env{"QMX_INI"};
    pf::CanvasClient* map_client = nullptr;
};

TEST_F(QtFailures, AMapClickOrResizeWhosePartThrowsIsToldAndTheMapGoesOn) {
    // These live outside the steps because the lambdas share them by reference, and the thrower
    // must stay alive as long as the canvas points to it.
    hexmap::MapWidget* view = nullptr;
    std::unique_ptr<ThrowingClient> thrower;
    std::vector<std::string> told;
    std::string entry_before;
    // The text is read before the click, since OK closes the box.
    auto answer = [&] {
        told.push_back(box()->text().toStdString());
        box()->button(QMessageBox::Ok)->click();
    };
    const int result = RunSteps(
        {
            {"the About box", [&] { return pf::find_dialog(model(), 1) != 0; },
             [&] { QTest::mouseClick(widget<QPushButton>(pf::find_dialog(model(), 1), 1), Qt::LeftButton); }},
            {"About closed", [&] { return idle() && !pf::find_dialog(model(), 1); },
             [&] {
                 pf::post_call(model(), [this] {
                     OnOpenFile(Cur().hwndMain, (scratch.str() + "/undo.scn").c_str());
                     OnMapCommand(Cur().hwndMain);
                 });
                 backend->wake();
             }},
            {"the map shows",
             [&] {
                 // The condition also fills view, which the later steps use; it stays null until
                 // the map window exists.
                 view = MapWindow(Cur()) ? qobject_cast<hexmap::MapWidget*>(backend->widget_of(canvas())) : nullptr;
                 return view && view->isVisible() && idle();
             },
             [&] {
                 // This size is settled while the map's own client is still in place. It also
                 // makes the later 800 by 600 a real change, without which Qt would send no resize
                 // event.
                 backend->window_of(MapWindow(Cur()))->resize(900, 700);
                 QCoreApplication::processEvents();
                 map_client = pf::canvas_client(canvas());
                 thrower = std::make_unique<ThrowingClient>(map_client);
                 pf::set_canvas_client(canvas(), thrower.get());
                 thrower->fail_press = true;
                 QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 200));
             }},
            {"told of the click", [&] { return box() != nullptr; },
             [&] {
                 answer();
                 thrower->fail_resize = true;
                 backend->window_of(MapWindow(Cur()))->resize(800, 600); // from Qt's resize event
             }},
            {"told of the new size", [&] { return box() != nullptr; },
             [&] {
                 answer();
                 // The real client goes back before the thrower is destroyed at the end of the
                 // test.
                 pf::set_canvas_client(canvas(), map_client);
                 // The map missed the last size because the thrower threw instead of passing it
                 // on. Telling it here brings its view up to date before the drag's pixels are
                 // worked out from it.
                 pf::canvas_resized(canvas(), view->viewport()->width(), view->viewport()->height());
                 entry_before = Cur().doc.units.at(0);
                 const hexmap::Item* c = scene().index().find({hexmap::ItemKind::Counter, Cur().doc.units.tag(0)});
                 // A failed assertion leaves only this lambda, not the test; the drag is then not
                 // made.
                 ASSERT_NE(c, nullptr);
                 const hexmap::Box b = hexmap::CounterBox(scene().grid(), *c);
                 const QPoint from = pixel({(b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2});
                 const QPoint to = pixel(scene().grid().center({c->x + 2, c->y + 1}));
                 QWidget* v = view->viewport();
                 QTest::mousePress(v, Qt::LeftButton, Qt::NoModifier, from);
                 // The halfway move makes the drag arrive in two steps with the button down,
                 // rather than as a single jump.
                 QTest::mouseMove(v, (from + to) / 2);
                 QTest::mouseMove(v, to);
                 QTest::mouseRelease(v, Qt::LeftButton, Qt::NoModifier, to);
             }},
            {"the drag moved the counter", [&] { return idle() && std::string(Cur().doc.units.at(0)) != entry_before; },
             [&] {
                 // 1.1.1 stood at 12,34: two columns right, one row down.
                 EXPECT_NE(Cur().doc.units.at(0).find(" 14,35 "), std::string::npos) << Cur().doc.units.at(0);
                 pf::post_quit(model(), 0);
                 backend->wake();
             }},
        },
        [this] {
            // Closes a box left open before quitting; its text does not go into told.
            if (QMessageBox* b = box()) b->button(QMessageBox::Ok)->click();
            pf::post_quit(model(), 0);
            backend->wake();
        });
    EXPECT_EQ(result, 0);
    // The whole list is compared, so a missing, extra or reordered message fails too.
    EXPECT_EQ(told, (std::vector<std::string>{"Could not finish the click on the map\nThe part failed.",
                                              "Could not fit the map to its window\nThe part failed."}));
}

// A view whose drawing throws: the canvas is left blank, the program hears
// of it from the loop once, and again only after a drawing that worked.
class ThrowingCanvas : public pf::CanvasWidget {
public:
    using pf::CanvasWidget::CanvasWidget;
    bool fail = true;

protected:
    void paint(QPainter& p, const QRect& area) override {
        // Throws before the base class paints, so nothing of its drawing reaches the canvas.
        if (fail) throw std::runtime_error("The part failed.");
        pf::CanvasWidget::paint(p, area);
    }
};

TEST_F(QtFailures, ADrawingThatThrowsLeavesTheCanvasBlankAndIsToldOnceUntilOneWorks) {
    const pf::Win dlg = pf::create_dialog(model(), res::kMapTemplate, 0, record_proc);
    const pf::Win ctl = pf::get_item(dlg, ids::mapwin::kCanvas);
    ASSERT_NE(ctl, pf::Win());
    std::vector<pf::CanvasWork> told;
    pf::set_canvas_failure_listener(model(), [&](pf::Win at, pf::CanvasWork work, const pf::CanvasInput*, std::exception_ptr) {
        EXPECT_EQ(at, ctl);
        told.push_back(work);
    });
    ThrowingCanvas canvas(backend.get(), dlg, ctl, nullptr);
    canvas.resize(200, 150);
    auto draw = [&] {
        // Grabbing draws the widget at once, inside the call; the pump afterwards lets the loop
        // deliver the report, so told is current when draw returns.
        const QImage shown = canvas.grab().toImage();
        pump(dlg);
        return shown;
    };
    const QImage blank = draw();
    // The canvas is 200 by 150, so this pixel is its middle.
    EXPECT_EQ(blank.pixelColor(100, 75), canvas.palette().color(QPalette::Base));
    draw();
    EXPECT_EQ(told, std::vector<pf::CanvasWork>{pf::CanvasWork::Paint}); // once for both
    canvas.fail = false;
    draw();
    canvas.fail = true;
    draw();
    // Four drawings: fail (told), fail (silent), work (silent, but it re-arms the report), fail
    // (told). That makes two entries.
    EXPECT_EQ(told, (std::vector<pf::CanvasWork>{pf::CanvasWork::Paint, pf::CanvasWork::Paint}));
}

} // namespace
