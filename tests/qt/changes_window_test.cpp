// View, Changes since Saved under the Qt backend: F8 is the menu item's
// shortcut, the view's rows follow an edit, and a click in the view selects
// the row's unit in the main window.
#include "qt_support.h"

#include "app/frame.h"
#include "editor/changes_window.h"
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

class ChangesView : public QtFixture {
protected:
    // The settings are in place before the base fixture starts, so the editor meets the scratch
    // file from the first. The scenario is a copy in the scratch folder, and it is opened before
    // the view, which needs a saved state to compare with.
    void SetUp() override {
        setenv("QMX_INI", (scratch.path() / "qmx.ini").c_str(), 1);
        WriteBytes(scratch.path() / "qmx.ini", "[QMW]\noob=" + std::string(QM_EXAMPLES "/main.oob") + "\n");
        QtFixture::SetUp();
        Cur().File_OOB = QM_EXAMPLES "/main.oob";
        WriteBytes(scratch.path() / "s.scn", ReadBytes(QM_EXAMPLES "/sample.scn"));
        qmtest::Attach(qmtest::MainWindow(record_proc));
        ASSERT_NE(Cur().hwndMain, pf::Win());
        ASSERT_EQ(OnOpenFile(Cur().hwndMain, (scratch.path() / "s.scn").c_str()), 1);
        ASSERT_EQ(OnChangesSinceSaved(Cur().hwndMain), 1);
        QCoreApplication::processEvents();
        backend->flush_lists();
    }
    // The view may be gone by now, so it is destroyed only if still open. The base comes last,
    // since destroying windows needs its backend.
    void TearDown() override {
        if (pf::Win w = ChangesWindowOpen(Cur())) pf::destroy_window(w);
        pf::destroy_window(Cur().hwndMain);
        QtFixture::TearDown();
    }
    QAbstractItemView* rows() { return widget<QAbstractItemView>(ChangesWindowOpen(Cur()), ids::changes::kRows); }
    SavedEnv env{"QMX_INI"};
    ScratchDir scratch{"qm-changes-view"};
};

TEST_F(ChangesView, F8IsTheShortcutOfChangesSinceSaved) {
    // Stays null if no entry has exactly this text, the & included; the assertion below then stops
    // the test before the pointer is used.
    QAction* item = nullptr;
    for (QMenuBar* bar : backend->window_of(Cur().hwndMain)->findChildren<QMenuBar*>())
        for (QAction* top : bar->actions())
            if (top->text() == "&View")
                for (QAction* a : top->menu()->actions())
                    if (a->text() == "Changes since &Saved") item = a;
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->shortcut(), QKeySequence(Qt::Key_F8));
}

TEST_F(ChangesView, ARowFollowsAnEditAndAClickSelectsItsUnit) {
    QAbstractItemView* v = rows();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->model()->rowCount(), 0);
    EXPECT_EQ(backend->window_of(ChangesWindowOpen(Cur()))->windowTitle(), "Changes since saved: none");
    // The last unit moved one hex.
    const int last = pf::lb_count(Cur().hwndMain, kIdUnits) - 1;
    std::string entry;
    pf::lb_text(Cur().hwndMain, kIdUnits, last, entry);
    UNITREC u{};
    ParseUnitEntry(entry, u);
    ++u.x;
    // The edit goes straight into the document, not through a dialog, so the row can appear only
    // if the view follows the document itself. The update is looked for after events have run.
    scn::DocReplace(Cur().doc, scn::List::Units, last, FormatUnitEntry(u));
    QCoreApplication::processEvents();
    ASSERT_EQ(v->model()->rowCount(), 1);
    const QString row = v->model()->data(v->model()->index(0, 0), Qt::DisplayRole).toString();
    EXPECT_TRUE(row.startsWith(QString::fromStdString("unit " + u.name + " moved "))) << row.toStdString();
    EXPECT_EQ(backend->window_of(ChangesWindowOpen(Cur()))->windowTitle(), "Changes since saved: 1 change");
    // The point is in viewport coordinates, and the viewport is the widget that gets a view's
    // mouse events. On release the set of held buttons is already empty, hence NoButton.
    const QPoint at = v->visualRect(v->model()->index(0, 0)).center();
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent ev(t, at, v->viewport()->mapToGlobal(at), Qt::LeftButton,
                       t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(v->viewport(), &ev);
    }
    // Lets what the click set off run before the main window's selection is read.
    pump(ChangesWindowOpen(Cur()));
    EXPECT_EQ(pf::lb_selected(Cur().hwndMain, kIdUnits), last);
    const QString shots = qEnvironmentVariable("QMX_SHOT_DIR");
    if (!shots.isEmpty()) backend->save_screenshot(QDir(shots).filePath("changes.png"));
}

} // namespace
