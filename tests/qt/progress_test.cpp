// The progress window under the Qt backend: shown modal over its owner past
// a second, its bar following the work, the busy cursor before it, and a
// click on Cancel taken between two steps.
#include "qt_support.h"

#include "platform/progress.h"
#include "resources/ids.h"

#include <QCursor>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

using namespace qmtest;

namespace {

// Runs one pf::Progress on a clock that the test owns: the lambda captures `now` by reference, so
// an assignment moves time on without sleeping and the next step() sees it. The step at 0.3 brings
// only the wait cursor; by the step at 1.0 the window is there, and its widgets are read through
// the backend.
class QtProgress : public QtFixture {};

TEST_F(QtProgress, TheWindowShowsItsBarOverItsOwnerAndCancelStopsTheWork) {
    const pf::Win owner = pf::create_dialog(model(), kTmplMain, 0, record_proc);
    QCoreApplication::processEvents();
    double now = 0;
    {
        pf::Progress work(owner, "Opening big.scn", [&] { return now; });
        now = 0.3;
        EXPECT_TRUE(work.step(0.1));
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        EXPECT_EQ(backend->window_of(pf::find_dialog(model(), ids::kTmplProgress)), nullptr);

        now = 1.0;
        // step() takes a fraction and the bar counts thousandths, so 0.25 must show as 250 and
        // 0.75 as 750.
        EXPECT_TRUE(work.step(0.25));
        QWidget* w = backend->window_of(work.window());
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->windowModality(), Qt::ApplicationModal);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Opening big.scn"));
        auto* bar = qobject_cast<QProgressBar*>(backend->widget_of(pf::get_item(work.window(), ids::progress::kBar)));
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->value(), 250);
        now = 1.5;
        EXPECT_TRUE(work.step(0.75));
        EXPECT_EQ(bar->value(), 750);

        auto* cancel = qobject_cast<QPushButton*>(backend->widget_of(pf::get_item(work.window(), ids::kCancel)));
        ASSERT_NE(cancel, nullptr);
        QTest::mouseClick(cancel, Qt::LeftButton);
        now = 2.0;
        // The click shows in the result of the next step, and by then the window is gone from the
        // model too.
        EXPECT_FALSE(work.step(0.8));
        EXPECT_FALSE(work.window());
        EXPECT_FALSE(pf::find_dialog(model(), ids::kTmplProgress));
    }
    // Checked outside the inner scope, once `work` has been destroyed.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

} // namespace
