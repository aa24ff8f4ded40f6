// Window places and sizes under the Qt backend: the windows the main window
// owns open beside it, on its screen, and no window is larger than the
// screen.
#include "qt_support.h"

#include "platform/qt/help_window.h"
#include "resources/ids.h"

#include <QScreen>
#include <QTest>

using namespace qmtest;

namespace {

// Shows windows through the Qt backend and compares their frames with the free area of the primary
// screen. Each test creates its windows from templates and passes them through shown first,
// because a frame's real size is known only once the window is on the screen.
class Windows : public QtFixture {
protected:
    QWidget* shown(pf::Win dlg) {
        QWidget* w = backend->window_of(dlg);
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        pump(dlg);
        return w;
    }
};

TEST_F(Windows, TheMapAndCheckerWindowsOpenBesideTheMainWindowOnItsScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const pf::Win main = qmtest::MainWindow(record_proc);
    QWidget* mw = shown(main);
    // In the corner the main window leaves all its free room to the right and below, the two sides
    // tested further down.
    mw->move(screen.topLeft());
    QCoreApplication::processEvents();
    for (int tmpl : {res::kMapTemplate, int(ids::kTmplCheck)}) {
        SCOPED_TRACE(tmpl);
        const pf::Win other = pf::create_dialog(tmpl, main, record_proc);
        pf::place_beside_owner(other);
        QWidget* ow = shown(other);
        const QRect at = ow->frameGeometry();
        EXPECT_TRUE(screen.contains(at));
        // Off the main window wherever half the template's size has room.
        const QRect main_at = mw->frameGeometry();
        const QSize half = ow->minimumSize() / 2;
        // With the screen's right edge at 1919, the main window's at 1000 and a half width of 300,
        // 919 > 300 asks for no overlap. With too little room on both sides an overlap is allowed.
        if (screen.right() - main_at.right() > half.width() || screen.bottom() - main_at.bottom() > half.height()) {
            EXPECT_FALSE(at.intersects(main_at));
        }
        pf::Place p;
        ASSERT_TRUE(pf::window_place(other, p));
        // A Place mixes two measures: pos is the corner of the frame, size leaves the frame out.
        EXPECT_EQ(QRect(p.x, p.y, p.w, p.h), QRect(ow->pos(), ow->size()));
        pf::destroy_window(other);
    }
}

TEST_F(Windows, NoWindowIsLargerThanItsScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const pf::Win main = qmtest::MainWindow(record_proc);
    std::vector<QWidget*> windows{shown(main)};
    for (int tmpl : {int(ids::kTmplUnitEdit), res::kMapTemplate, int(ids::kTmplCheck)})
        windows.push_back(shown(pf::create_dialog(tmpl, main, record_proc)));
    pf::HelpWindow help;
    help.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&help));
    windows.push_back(&help);
    for (QWidget* w : windows) {
        SCOPED_TRACE(w->windowTitle().toStdString());
        EXPECT_LE(w->frameGeometry().width(), screen.width());
        EXPECT_LE(w->frameGeometry().height(), screen.height());
    }
}

} // namespace
