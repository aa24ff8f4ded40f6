// The checker window under the Qt backend: its rows show a severity icon
// and the text without the mark byte, F7 is the menu item's shortcut, and a
// double-click in the view selects the finding's unit in the main window.
#include "qt_support.h"

#include "app/frame.h"
#include "editor/check_window.h"
#include "editor/files.h"
#include "editor/state.h"
#include "tests/support/files.h"

#include <QDir>
#include <QKeySequence>
#include <QAbstractItemView>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>

#include <string>

using namespace qmtest;

namespace {

class CheckView : public QtFixture {
protected:
    // The order matters: settings first, then the base fixture, then a main window with the
    // scenario open, and only then the check, which works on the open scenario. The events and
    // list updates run last so that the tests find the rows filled.
    void SetUp() override {
        setenv("QMX_INI", (scratch.path() / "qmx.ini").c_str(), 1);
        WriteBytes(scratch.path() / "qmx.ini", "[QMW]\noob=" + std::string(QM_EXAMPLES "/main.oob") + "\n");
        QtFixture::SetUp();
        Cur().File_OOB = QM_EXAMPLES "/main.oob";
        // The sample with one unit that the sample army does not list.
        std::string sample = ReadBytes(QM_EXAMPLES "/sample.scn");
        // The leading 1 marks a unit record and 9.9 is its name. The line goes in front of an
        // existing unit record, so it lands among the units; the search text must occur in the
        // sample, as insert throws on a position of npos.
        sample.insert(sample.find("1 1.4.1 "), "1 9.9 1 2 5 3 4 0 12 34\r\n");
        WriteBytes(scratch.path() / "s.scn", sample);
        // A main window whose procedure only records: no About box to close.
        qmtest::Attach(qmtest::MainWindow(record_proc));
        ASSERT_NE(Cur().hwndMain, pf::Win());
        ASSERT_EQ(OnOpenFile(Cur().hwndMain, (scratch.path() / "s.scn").c_str()), 1);
        ASSERT_EQ(OnCheckScenario(Cur().hwndMain), 1);
        QCoreApplication::processEvents();
        backend->flush_lists();
    }
    // The checker closes before the main window it reports to, and both before the base fixture
    // takes the backend down.
    void TearDown() override {
        CloseCheckWindow(Cur());
        pf::destroy_window(Cur().hwndMain);
        QtFixture::TearDown();
    }
    QAbstractItemView* findings() { return widget<QAbstractItemView>(CheckWindow(Cur()), ids::check::kFindings); }
    SavedEnv env{"QMX_INI"};
    ScratchDir scratch{"qm-check-view"};
};

TEST_F(CheckView, RowsShowAnIconAndTheirText) {
    QWidget* w = backend->window_of(CheckWindow(Cur()));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    // The added unit is the one error expected, so the sample itself has to stay free of findings
    // for this title and the single row below.
    EXPECT_EQ(w->windowTitle(), "Check scenario: 1 error, 0 warnings");
    QAbstractItemView* v = findings();
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(v->model()->rowCount(), 1);
    const QModelIndex row = v->model()->index(0, 0);
    // Testing the very start of the text proves that no mark byte is left in front of it; the
    // severity shows in the icon instead.
    EXPECT_TRUE(v->model()->data(row, Qt::DisplayRole).toString().startsWith("unknown-id"));
    EXPECT_FALSE(v->model()->data(row, Qt::DecorationRole).value<QIcon>().isNull());
    // The main window's lists show no icons.
    QAbstractItemView* units = widget<QAbstractItemView>(Cur().hwndMain, kIdUnits);
    // Asks for no value at all, which is stricter than an empty icon.
    EXPECT_FALSE(units->model()->data(units->model()->index(0, 0), Qt::DecorationRole).isValid());
    const QString shots = qEnvironmentVariable("QMX_SHOT_DIR");
    if (!shots.isEmpty()) backend->save_screenshot(QDir(shots).filePath("checker.png"));
}

TEST_F(CheckView, F7IsTheShortcutOfCheckScenario) {
    // Looked up by the exact menu text with its &, so renaming the entry fails the assertion
    // below.
    QAction* item = nullptr;
    for (QMenuBar* bar : backend->window_of(Cur().hwndMain)->findChildren<QMenuBar*>())
        for (QAction* top : bar->actions())
            if (top->text() == "&View")
                for (QAction* a : top->menu()->actions())
                    if (a->text() == "&Check scenario") item = a;
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->shortcut(), QKeySequence(Qt::Key_F7));
}

TEST_F(CheckView, DoubleClickSelectsTheUnit) {
    QAbstractItemView* v = findings();
    const QPoint at = v->visualRect(v->model()->index(0, 0)).center();
    // This is the sequence Qt delivers for a double-click: the second press arrives as
    // MouseButtonDblClick, between two releases.
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                           QEvent::MouseButtonRelease}) {
        QMouseEvent ev(t, at, v->viewport()->mapToGlobal(at), Qt::LeftButton,
                       t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(v->viewport(), &ev);
    }
    pump(CheckWindow(Cur()));
    const int selected = pf::lb_selected(Cur().hwndMain, kIdUnits);
    // A negative index would mean that no unit is selected, and there would be no text to fetch.
    ASSERT_GE(selected, 0);
    std::string text;
    pf::lb_text(Cur().hwndMain, kIdUnits, selected, text);
    // The row is told by its text, as its place in the list is not known here. The space after 9.9
    // rules out longer names such as 9.9.1.
    EXPECT_EQ(text.rfind("9.9 ", 0), 0u) << text;
}

} // namespace
