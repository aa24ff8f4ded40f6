// Fit Grid under the Qt backend, with the keys a user presses: in the Fit
// Grid dialog the arrows move the grid over the picture (Shift: ten
// pixels) and + and - scale it by 0.1%, even from its Column box, which
// keeps its text; the dialog shows the grid as it changes. The fit is then
// undone and redone with Ctrl+Z and Ctrl+Y in the map window.
#include "qt_support.h"
#include "steps.h"

#include "app/frame.h"
#include "editor/files.h"
#include "editor/map_window.h"
#include "editor/state.h"
#include "map/client.h"
#include "map/picture_fit.h"
#include "map/qt/map_widget.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <filesystem>

using namespace qmtest;

namespace {

// Fits a map's grid to its picture by mouse and keyboard, then undoes and redoes the fit. A
// scenario, a plain picture and a map file with a known fit are written to a scratch folder, so
// the expected result can be worked out from fixed numbers. The steps open the scenario and its
// map window, click a hex, adjust the grid in the dialog, confirm a second hex and go back and
// forth in the history. The helpers read the live scene behind the canvas, so they need the map
// window to be open.
class FitKeys : public QtFixture {
protected:
    void SetUp() override {
        QtFixture::SetUp();
        std::filesystem::copy_file(QM_EXAMPLES "/sample.scn", scratch.path() / "s.scn");
        QImage pic(900, 700, QImage::Format_RGB32);
        pic.fill(QColor(200, 190, 150));
        ASSERT_TRUE(pic.save(QString::fromStdString(scratch.str() + "/field.png")));
        // The name is the scenario's with ".map" added, and the picture is the one saved just
        // above. Origin and hex size must match from_file in the test.
        WriteBytes(scratch.path() / "s.scn.map", "[map]\npicture=field.png\norigin=100,80\nhex=40,34\nshown=1\n");
        WriteBytes(scratch.path() / "qmx.ini",
                   "[QMW]\r\ndir=" + scratch.str() + "\r\noob=" QM_EXAMPLES "/main.oob\r\n");
        setenv("QMX_INI", (scratch.str() + "/qmx.ini").c_str(), 1);
    }
    void run(std::vector<Step> steps) {
        EXPECT_EQ(RunSteps(std::move(steps),
                           [this] {
                               pf::post_quit(model(), 0);
                               backend->wake();
                           }),
                  0);
    }
    bool idle() {
        return Cur().hwndMain && !QApplication::activeModalWidget() &&
               backend->window_of(Cur().hwndMain)->isVisible();
    }
    // Reaches the scene through the canvas control's client. Nothing here checks for a missing map
    // window, so call it only once that window exists.
    const hexmap::Scene& scene() {
        const pf::Win c = pf::get_item(MapWindow(Cur()), ids::mapwin::kCanvas);
        return dynamic_cast<const hexmap::MapClient*>(pf::canvas_client(c))->scene();
    }
    QPoint pixel(hexmap::Hex h) {
        const hexmap::Pt at = scene().view.to_screen(scene().grid().center(h));
        // Rounded to a whole pixel, so a click here can lie slightly off the hex's exact centre.
        return QPoint(int(std::lround(at.x)), int(std::lround(at.y)));
    }
    std::string status() { return pf::get_item_text(MapWindow(Cur()), ids::mapwin::kStatus); }
    pf::Win fit_dialog() { return pf::find_dialog(model(), res::kFitGridTemplate); }
    // Triggers the first menu item whose text starts this way, so that an ending such as dots or a
    // shortcut need not be spelled out. Finding none is recorded as a failure, and the steps go
    // on.
    void menu(QWidget* window, const char* text_start) {
        for (QMenuBar* bar : window->findChildren<QMenuBar*>())
            for (QAction* top : bar->actions())
                if (top->menu())
                    for (QAction* a : top->menu()->actions())
                        if (a->text().startsWith(QString::fromLatin1(text_start))) return a->trigger();
        ADD_FAILURE() << "no item " << text_start;
    }
    // Compares with a tolerance because several small key steps round differently from one
    // computed move and scaling. The hex size gets the tighter limit.
    static bool near(const hexmap::PictureFit& a, const hexmap::PictureFit& b) {
        return std::fabs(a.ox - b.ox) < 1e-6 && std::fabs(a.oy - b.oy) < 1e-6 && std::fabs(a.hex_w - b.hex_w) < 1e-9 &&
               std::fabs(a.hex_h - b.hex_h) < 1e-9;
    }

    ScratchDir scratch{"qm_fit_keys"};
    SavedEnv env{"QMX_INI"};
};

TEST_F(FitKeys, TheArrowsMoveAndPlusAndMinusScaleTheGridAndTheFitIsUndoneWithCtrlZ) {
    // Must come before the map window opens: a later step casts the canvas's widget to MapWidget
    // and waits until that succeeds.
    hexmap::InstallMapView(*backend);
    hexmap::MapWidget* canvas = nullptr;
    const hexmap::PictureFit from_file{100, 80, 40, 34};
    hexmap::PictureFit expected, fitted;
    std::string column;
    run({
        {"the About box", [&] { return pf::find_dialog(model(), 1) != 0; },
         [&] { QTest::mouseClick(widget<QPushButton>(pf::find_dialog(model(), 1), 1), Qt::LeftButton); }},
        {"About closed", [&] { return idle() && !pf::find_dialog(model(), 1); },
         [&] {
             pf::post_call(model(), [this] { OnOpenFile(Cur().hwndMain, (scratch.str() + "/s.scn").c_str()); });
             backend->wake();
         }},
        {"opened", [&] { return idle() && Cur().szScnFile == scratch.str() + "/s.scn"; },
         [&] { QTest::keySequence(backend->window_of(Cur().hwndMain), QKeySequence("Ctrl+M")); }},
        {"the map shows its picture", [&] {
             // The condition itself fills in canvas, which later steps use. It stays null until
             // the map window is there.
             canvas = MapWindow(Cur()) ? qobject_cast<hexmap::MapWidget*>(backend->widget_of(
                                             pf::get_item(MapWindow(Cur()), ids::mapwin::kCanvas)))
                                       : nullptr;
             return canvas && canvas->isVisible() && idle();
         },
         [&] {
             ASSERT_TRUE(scene().backdrop.drawn());
             EXPECT_EQ(scene().backdrop.fit, from_file);
             backend->window_of(MapWindow(Cur()))->resize(900, 700);
             // Lets the new size take effect before the next step works out pixels from the view.
             QCoreApplication::processEvents();
             menu(backend->window_of(MapWindow(Cur())), "&Fit Grid");
         }},
        {"Fit Grid waits for a click", [&] { return status().rfind("Fit Grid", 0) == 0; },
         [&] {
             const QPoint at = pixel({4, 3});
             // Taken back from the rounded pixel, not from the hex's centre, so it is the very
             // picture point under the click.
             const hexmap::Pt about = from_file.to_picture(scene().view.to_world(at.x(), at.y()));
             // Two Rights and one Shift+Up move the origin from 100, 80 to 102, 70. Two pluses and
             // one minus leave a single scaling by 1.001 about the clicked point, so the hexes
             // grow from 40 by 34 to 40.04 by 34.034.
             expected = hexmap::Scaled(hexmap::Moved(from_file, 2, -10), 1.001, about);
             QTest::mouseClick(canvas->viewport(), Qt::LeftButton, Qt::NoModifier, at);
         }},
        // Active, so that the keys reach its focused box.
        {"the dialog asks for the hex",
         [&] { return fit_dialog() && QApplication::activeWindow() == backend->window_of(fit_dialog()); },
         [&] {
             auto* box = widget<QLineEdit>(fit_dialog(), ids::mapwin::kFitColumn);
             ASSERT_NE(box, nullptr);
             column = box->text().toStdString();
             // The click was on hex 4, 3, so the dialog must offer column 4.
             EXPECT_EQ(column, "4");
             box->setFocus();
             // The keys are to arrive while the Column box has the focus, the case where they
             // could be taken as typed text.
             ASSERT_EQ(QApplication::focusWidget(), box);
             QTest::keyClick(box, Qt::Key_Right);
             QTest::keyClick(box, Qt::Key_Right);
             QTest::keyClick(box, Qt::Key_Up, Qt::ShiftModifier);
             QTest::keyClick(box, Qt::Key_Plus);
             QTest::keyClick(box, Qt::Key_Plus);
             QTest::keyClick(box, Qt::Key_Minus);
         }},
        {"the grid moved and scaled", [&] { return near(scene().backdrop.fit, expected); },
         [&] {
             // The arrows, pluses and minus went to this box and must have left its text alone.
             EXPECT_EQ(widget<QLineEdit>(fit_dialog(), ids::mapwin::kFitColumn)->text().toStdString(), column);
             const std::string shown =
                 widget<QLabel>(fit_dialog(), ids::mapwin::kFitShown)->text().toStdString();
             char want[64];
             std::snprintf(want, sizeof want, "%.2f, %.2f", expected.ox, expected.oy);
             EXPECT_NE(shown.find(want), std::string::npos) << shown;
             // The label rounds the hex size to three decimals, here "40.040 by 34.034", and may
             // hold other text around it.
             std::snprintf(want, sizeof want, "%.3f by %.3f", expected.hex_w, expected.hex_h);
             EXPECT_NE(shown.find(want), std::string::npos) << shown;
             EXPECT_EQ(scn::UndoLabel(Cur().history), "") << "no step while the dialog is open";
             QTest::mouseClick(widget<QPushButton>(fit_dialog(), kOk), Qt::LeftButton);
         }},
        {"Fit Grid waits for a second click", [&] { return idle() && status().find("another") != std::string::npos; },
         [&] { QTest::mouseClick(canvas->viewport(), Qt::LeftButton, Qt::NoModifier, pixel({20, 14})); }},
        {"the dialog asks again", [&] { return fit_dialog() && QApplication::activeModalWidget(); },
         [&] { QTest::mouseClick(widget<QPushButton>(fit_dialog(), kOk), Qt::LeftButton); }},
        // The map window active again, so that its keys reach the owner's menu.
        {"fitted",
         [&] {
             // The label appears only after the second OK, so both hexes together make up one step
             // of the history.
             return idle() && scn::UndoLabel(Cur().history) == "Fit Grid" &&
                    QApplication::activeWindow() == backend->window_of(MapWindow(Cur()));
         },
         [&] {
             fitted = scene().backdrop.fit;
             // Guards the undo check below, which would prove nothing if the fit had ended where
             // it began.
             EXPECT_FALSE(near(fitted, from_file));
             canvas->setFocus();
             QTest::keySequence(canvas, QKeySequence("Ctrl+Z"));
         }},
        {"undone", [&] { return idle() && scene().backdrop.fit == from_file; },
         [&] { QTest::keySequence(canvas, QKeySequence("Ctrl+Y")); }},
        {"redone", [&] { return idle() && scene().backdrop.fit == fitted; },
         [&] {
             pf::post_quit(model(), 0);
             backend->wake();
         }},
    });
}

} // namespace
