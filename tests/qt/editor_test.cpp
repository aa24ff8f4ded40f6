// The whole editor under the Qt backend, driven through its widgets as a
// user would: start-up with the About box, picking a unit, Unit Edit,
// Victory Conditions, the find box, Save As and Exit.
#include "qt_support.h"
#include "steps.h"

#include "editor/files.h"
#include "app/frame.h"
#include "editor/map_window.h"
#include "editor/state.h"
#include "map/client.h"

#include <QAbstractScrollArea>
#include <QDir>
#include <QDrag>
#include <QMimeData>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include <cstdlib>

using namespace qmtest;

namespace {

// The fixture starts the whole editor against a scratch folder and a private settings file, then
// feeds it steps. Helpers address windows by dialog number (1 About, 2 the main window, 3 Unit
// Edit, 5 Victory Conditions, 100 the find box) and the main lists by control number (107 units,
// 108 reserves, 109 Order of Battle). Checks read both the platform layer's record of a list and
// the Qt widget, so that a difference between the two shows up.
class Editor : public QtFixture {
protected:
    void SetUp() override {
        QtFixture::SetUp();
        ASSERT_TRUE(scratch.isValid());
        // The path has to be set before write_ini, which opens whatever `ini` names.
        ini = scratch.filePath("qmx.ini");
        write_ini(QM_EXAMPLES "/main.oob");
        // The earlier value is kept so that TearDown can put it back, since the environment
        // belongs to the whole test process and not to one test.
        old_ini = qgetenv("QMX_INI");
        qputenv("QMX_INI", QFile::encodeName(ini));
    }
    // Writes the settings file afresh; opening with WriteOnly empties it first, so a test may call
    // this again to replace what SetUp wrote, as long as it does so before run(). An empty `dir`
    // stands for the scratch folder.
    void write_ini(const QByteArray& oob, const QString& dir = {}) {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[QMW]\r\ndir=" + QFile::encodeName(dir.isEmpty() ? scratch.path() : dir) + "\r\noob=" + oob +
                "\r\n");
    }
    void TearDown() override {
        // A null array means the variable was not set, and then it is removed again; putting back
        // an empty value would leave it set.
        if (old_ini.isNull())
            qunsetenv("QMX_INI");
        else
            qputenv("QMX_INI", old_ini);
        QtFixture::TearDown();
    }

    // Each step is a name, a condition to wait for and an action to take once it holds. give_up is
    // handed along so that a run whose steps fail can still close its windows and return. The
    // editor's exit value ends up in `result`.
    void run(std::vector<Step> steps) { result = RunSteps(std::move(steps), [this] { give_up(); }); }
    // The question before the changed scenario is dropped, answered No.
    Step dont_save() {
        // Goes last in tests that close the main window with unsaved units. Without it the
        // question would stay up and the run could not end by itself.
        return {"the question before the changes are dropped",
                [] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr; },
                [] {
                    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                    EXPECT_TRUE(box->text().startsWith("Save changes to "));
                    box->button(QMessageBox::No)->click();
                }};
    }
    // Closes every window, so that the editor ends; a question is answered No.
    void give_up() {
        // A message box is dealt with first because, being modal, it blocks the windows beneath
        // it. One without a No button is rejected instead.
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            if (QAbstractButton* no = box->button(QMessageBox::No))
                no->click();
            else
                box->reject();
        }
        // Dialogs are asked to close before the main window. Number 2 is the main window itself,
        // so the loop passes over it and it gets its request last, below.
        for (int t = 6; t >= 1; --t)
            if (pf::Win d = pf::find_dialog(model(), t); d && t != 2) close(d);
        close(Cur().hwndMain);
    }
    void close(pf::Win d) {
        pf::QMsg m;
        // The request is posted to the backend's queue instead of being carried out here, so the
        // caller is not inside a window while that window goes away.
        m.kind = pf::QKind::CloseRequest;
        m.target = d;
        backend->post(m);
    }
    // False when there is no widget for the dialog as well as when the widget exists but is
    // hidden, so it can serve as a wait condition before the dialog is created.
    bool shown(int tmpl) {
        QWidget* w = backend->window_of(pf::find_dialog(model(), tmpl));
        return w && w->isVisible();
    }
    QAbstractItemView* list(int id) { return widget<QAbstractItemView>(Cur().hwndMain, id); }
    void shot(const char* name) {
        // Pictures are saved only when QMX_SHOT_DIR is set; an ordinary run skips them.
        const QString dir = qEnvironmentVariable("QMX_SHOT_DIR");
        if (!dir.isEmpty()) backend->save_screenshot(QDir(dir).filePath(QString::fromLatin1(name)));
    }
    void double_click(QAbstractItemView* v, int row) {
        // Qt reports a double-click as press, release, double-click, release. The second press is
        // replaced by the double-click event, so a list sees an ordinary click first.
        mouse(v, row, {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                       QEvent::MouseButtonRelease});
    }
    void click(QAbstractItemView* v, int row) { mouse(v, row, {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}); }
    void mouse(QAbstractItemView* v, int row, std::initializer_list<QEvent::Type> events) {
        // The point is the middle of the row in viewport coordinates, so the row has to be
        // scrolled into view beforehand. Events go to the viewport because that is the widget
        // which receives the mouse in a Qt item view.
        const QPoint at = v->visualRect(v->model()->index(row, 0)).center();
        for (QEvent::Type t : events) {
            // The last button argument is the set still held after the event: the left button for
            // a press or double-click, none for a release.
            QMouseEvent ev(t, at, v->viewport()->mapToGlobal(at), Qt::LeftButton,
                           t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(v->viewport(), &ev);
        }
    }
    // Texts are compared whole, with the mnemonic ampersand, so "&File" matches and "File" does
    // not. The first match is triggered and leaves all the loops; getting past them means nothing
    // matched, and the test fails.
    void menu(const QString& top, const QString& item) {
        for (QMenuBar* bar : backend->window_of(Cur().hwndMain)->findChildren<QMenuBar*>())
            for (QAction* t : bar->actions())
                if (t->text() == top)
                    for (QAction* a : t->menu()->actions())
                        if (a->text() == item) return a->trigger();
        ADD_FAILURE() << "no menu item " << item.toStdString();
    }

    void close_about() {
        widget<QPushButton>(pf::find_dialog(model(), 1), 1)->click();
    }
    // Both conditions count: a modal widget that is still up would keep input from the main window
    // even after the dialog's record is gone.
    bool about_closed() { return !pf::find_dialog(model(), 1) && !QApplication::activeModalWidget(); }
    // A key pressed in a window as the window system delivers it: to the
    // window's focus widget, and not at all while a modal dialog blocks it.
    void key_in(int tmpl, int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(backend->window_of(pf::find_dialog(model(), tmpl))->windowHandle(), Qt::Key(k), mods);
    }
    void type_in(int tmpl, const char* text) { type_in(backend->window_of(pf::find_dialog(model(), tmpl)), text); }
    // Takes the widget itself, so a caller that kept a pointer can type into a window without
    // looking up its number again. Characters go one at a time, each as a press and a release.
    static void type_in(QWidget* window, const char* text) {
        for (const char* c = text; *c; ++c) QTest::keyClick(window->windowHandle(), *c);
    }
    // Tests wait for this before they send shortcuts or text, because being visible does not yet
    // mean that a window has the activation.
    bool active(int tmpl) {
        QWidget* w = backend->window_of(pf::find_dialog(model(), tmpl));
        return w && w->isActiveWindow();
    }
    std::string oob_text(int index) {
        std::string t;
        pf::lb_text(Cur().hwndMain, 109, index, t);
        return t;
    }
    // Whether the whole height of entry `row` of the list can be seen in its view.
    bool in_view(QAbstractItemView* v, int row) {
        const QRect r = v->visualRect(v->model()->index(row, 0));
        // QRect::bottom() is top + height - 1, hence the strict comparison. In a view 100 pixels
        // high, a row 20 high at top 80 has bottom 99 and counts as seen; at top 81 its bottom is
        // 100 and it does not.
        return r.isValid() && r.top() >= 0 && r.bottom() < v->viewport()->height();
    }
    // Turns the wheel over the list until `row` is out of sight, then clicks
    // the row in the middle of the view; gives the row aimed at.
    int wheel_and_click(QAbstractItemView* v, int row) {
        const QPoint mid = v->viewport()->rect().center();
        // One turn is -120, a single notch towards the later rows. The limit of 50 keeps a list
        // that does not scroll from looping for ever; the check further down then reports that the
        // row is still in view.
        for (int i = 0; i < 50 && in_view(v, row); ++i) {
            QWheelEvent ev(mid, v->viewport()->mapToGlobal(mid), QPoint(), QPoint(0, -120), Qt::NoButton,
                           Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(v->viewport(), &ev);
        }
        const QPoint at(v->viewport()->width() / 4, mid.y());
        // The row is read before the click, because the click may itself change the selection or
        // scroll the list. Callers compare it with the selection that results.
        const int aimed = v->indexAt(at).row();
        EXPECT_FALSE(in_view(v, row));
        QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        return aimed;
    }
    QFileDialog* file_dialog() { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); }
    // Types a name into the file dialog and accepts it, first choosing the name filter that begins
    // with `filter`. With no filter given, the dialog's own choice stands.
    void choose_file(const QString& name, const QString& filter = {}) {
        QFileDialog* d = file_dialog();
        if (!filter.isEmpty()) {
            for (const QString& f : d->nameFilters())
                if (f.startsWith(filter)) d->selectNameFilter(f);
            // The dialog hears of the user's choice of filter through its combo box.
            emit d->filterSelected(d->selectedNameFilter());
        }
        d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(name);
        // Accepting is queued so that this step returns first; a question raised by accepting,
        // such as one about overwriting, can then be met by the next step. It is invoked by name
        // because accept is protected in QFileDialog.
        QMetaObject::invokeMethod(d, "accept", Qt::QueuedConnection);
    }

    // The folder and everything in it are deleted with the fixture, so tests leave no files
    // behind.
    QTemporaryDir scratch;
    QString ini;
    QByteArray old_ini;
    // Starts at a value other than 0, so a test whose run never assigned it fails its final check.
    int result = -99;
};

// One pass through a short session: About, add a unit, change it in Unit Edit, open and close
// Victory Conditions, then Exit. The unit's text is kept from one step to the next to show that
// the edit reached the list.
TEST_F(Editor, StartsWithAboutThenEditsAndExits) {
    std::string unit_before;
    run({
        {"the About box over the main window", [&] { return shown(1) && shown(2); },
         [&] {
             EXPECT_EQ(backend->window_of(Cur().hwndMain)->windowTitle(), "NONAME.SCN");
             EXPECT_EQ(QApplication::activeModalWidget(), backend->window_of(pf::find_dialog(model(), 1)));
             // Pending list changes are brought to the widgets first; the row counts below would
             // otherwise compare the platform's list with a view that lags behind it.
             backend->flush_lists();
             EXPECT_GT(list(109)->model()->rowCount(), 10);
             EXPECT_EQ(list(109)->model()->rowCount(), pf::lb_count(Cur().hwndMain, 109));
             // The three lists need a fixed-pitch font for their columns to line up. The edit box
             // is checked for the opposite, which shows that the font was not simply set for the
             // whole window.
             for (int id : {107, 108, 109}) EXPECT_TRUE(QFontInfo(list(id)->font()).fixedPitch()) << id;
             EXPECT_FALSE(QFontInfo(widget<QLineEdit>(Cur().hwndMain, 101)->font()).fixedPitch());
             shot("editor-about.png");
             widget<QPushButton>(pf::find_dialog(model(), 1), 1)->click();
         }},
        {"About closed", [&] { return !pf::find_dialog(model(), 1) && !QApplication::activeModalWidget(); },
         [&] {
             shot("editor-main.png");
             // Pick the second element of the order of battle and add it as a unit.
             click(list(109), 1);
             // Button 120 adds the entry selected in Order of Battle, so the click on row 1 has to
             // come before it.
             widget<QPushButton>(Cur().hwndMain, 120)->click();
         }},
        {"the unit listed", [&] { return pf::lb_count(Cur().hwndMain, 107) == 1 && list(107)->model()->rowCount() == 1; },
         [&] {
             pf::lb_text(Cur().hwndMain, 107, 0, unit_before);
             double_click(list(107), 0);
         }},
        {"Unit Edit open", [&] { return shown(3); },
         [&] {
             const pf::Win ue = pf::find_dialog(model(), 3);
             auto* name = widget<QLineEdit>(ue, 101);
             EXPECT_TRUE(name->isReadOnly());
             EXPECT_FALSE(name->text().isEmpty());
             EXPECT_TRUE(QString::fromStdString(unit_before).startsWith(name->text()));
             shot("editor-unitedit.png");
             auto* st = widget<QLineEdit>(ue, 116);
             st->setFocus();
             // Selecting everything makes the first digit replace the old value; otherwise 4 and 2
             // would be added to what is there.
             st->selectAll();
             for (const char* c : {"4", "2"}) {
                 // The events carry text but no key code, which is enough for a line edit, since
                 // it inserts an event's printable text.
                 QKeyEvent k(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromLatin1(c));
                 QApplication::sendEvent(st, &k);
             }
             widget<QPushButton>(ue, 5102)->click();
         }},
        {"Unit Edit closed", [&] { return !pf::find_dialog(model(), 3); },
         [&] {
             std::string now;
             pf::lb_text(Cur().hwndMain, 107, 0, now);
             EXPECT_NE(now, unit_before);
             // The spaces on both sides make this match a whole column: " 42 " is not found in "
             // 142 " or " 420 ".
             EXPECT_NE(now.find(" 42 "), std::string::npos) << now;
             // The widget's row must show the same text as the platform's list, so the change has
             // to have reached both.
             EXPECT_EQ(list(107)->model()->index(0, 0).data().toString().toStdString(), now);
             shot("editor-unit-added.png");
             menu("&Edit", "&Victory");
         }},
        {"Victory Conditions open", [&] { return shown(5); },
         [&] {
             shot("editor-victory.png");
             widget<QPushButton>(pf::find_dialog(model(), 5), 5103)->click();
         }},
        {"Victory Conditions closed", [&] { return !pf::find_dialog(model(), 5); },
         [&] { menu("&File", "&Exit"); }},
        {"the question before the unit is dropped",
         [&] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); },
         [&] {
             auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
             // The added unit makes the scenario differ from what is saved, so Exit asks first.
             // NONAME.SCN is the name of a scenario that has not been saved yet.
             EXPECT_EQ(box->text(), "Save changes to NONAME.SCN?");
             EXPECT_EQ(box->windowTitle(), "Quillmoor");
             box->button(QMessageBox::No)->click();
         }},
    });
    EXPECT_EQ(result, 0);
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // After the run the settings file must still name the order of battle the editor started with.
    EXPECT_TRUE(f.readAll().contains("oob=" QM_EXAMPLES "/main.oob"));
}

TEST_F(Editor, OpenShowsTheScenarioInTheListsAndItsPathInTheCaption) {
    // A folder whose name is not ASCII: the caption must show it as the dialog gave it.
    const QString folder = scratch.filePath(QString::fromUtf8("Caf\u00e9 \u00c6r\u00f8"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::copy(QM_EXAMPLES "/sample.scn", QDir(folder).filePath("SAMPLE.SCN")));
    // Written again before the run so that the Open dialog starts in the new folder, which is
    // checked below against the dialog's directory.
    write_ini(QM_EXAMPLES "/main.oob", folder);
    QString returned;
    run({
        {"the About box", [&] { return shown(1); },
         [&] { widget<QPushButton>(pf::find_dialog(model(), 1), 1)->click(); }},
        {"About closed", [&] { return !pf::find_dialog(model(), 1); }, [&] { menu("&File", "&Open"); }},
        {"the Open dialog", [&] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); },
         [&] {
             auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
             EXPECT_EQ(d->selectedNameFilter(), "Scenerio");
             EXPECT_EQ(d->fileMode(), QFileDialog::ExistingFile);
             EXPECT_EQ(QDir(d->directory()).absolutePath(), QDir(folder).absolutePath());
             // A bare name is enough: the dialog resolves it against its current directory, and
             // selectedFiles then gives the full path.
             d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("SAMPLE.SCN"));
             // QFileDialog makes accept protected while QDialog has it public; the call is
             // virtual, so through the base class the file dialog's own version still runs.
             static_cast<QDialog*>(d)->accept();
             returned = d->selectedFiles().value(0);
         }},
        {"the scenario shown", [&] { return pf::lb_count(Cur().hwndMain, 107) > 0 && !QApplication::activeModalWidget(); },
         [&] {
             backend->flush_lists();
             const QString path = QDir(folder).absoluteFilePath("SAMPLE.SCN");
             EXPECT_EQ(returned, path);
             EXPECT_EQ(backend->window_of(Cur().hwndMain)->windowTitle(), path);
             EXPECT_EQ(Cur().szScnFile, QFile::encodeName(path).toStdString()); // the file system's bytes
             EXPECT_EQ(list(107)->model()->rowCount(), pf::lb_count(Cur().hwndMain, 107));
             EXPECT_EQ(list(108)->model()->rowCount(), pf::lb_count(Cur().hwndMain, 108));
             EXPECT_EQ(widget<QLineEdit>(Cur().hwndMain, 101)->text().toStdString(), pf::window_text(pf::get_item(Cur().hwndMain, 101)));
             EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr); // the busy cursor is gone
             shot("editor-opened.png");
             // Opening a file leaves nothing to save, so closing ends the run without a question
             // and no dont_save step follows.
             backend->window_of(Cur().hwndMain)->close();
         }},
    });
    EXPECT_EQ(result, 0);
}

TEST_F(Editor, MissingOrderOfBattleAsksForAnotherBeforeTheAboutBox) {
    // The settings name a file that does not exist, so the start-up load fails and the editor has
    // to ask for another before it goes on.
    write_ini(QFile::encodeName(scratch.filePath("none.oob")));
    // An order-of-battle file in a letter case the filter must still match.
    ASSERT_TRUE(QFile::copy(QM_EXAMPLES "/main.oob", scratch.filePath("Other.Oob")));
    QStringList listed;
    run({
        {"the message box, before the main window shows",
         [&] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); },
         [&] {
             auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
             // The second line is the system's own text for a missing file.
             EXPECT_EQ(box->text(), "Could not open oob file\nNo such file or directory");
             EXPECT_EQ(box->windowTitle(), "Quillmoor");
             // The main window exists by now but must still be hidden. Cur().hwndMain may not be
             // set this early, and then the window is looked up by its number.
             EXPECT_FALSE(backend->window_of(Cur().hwndMain ? Cur().hwndMain : pf::find_dialog(model(), 2))->isVisible());
             box->button(QMessageBox::Ok)->click();
         }},
        {"the Change OOB dialog", [&] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); },
         [&] {
             auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
             EXPECT_EQ(d->selectedNameFilter(), "Order Of Battle");
             EXPECT_EQ(QDir(d->directory()).absolutePath(), QDir(scratch.path()).absolutePath());
             EXPECT_FALSE(pf::find_dialog(model(), 1)); // About waits behind it
             auto* fsm = d->findChild<QFileSystemModel*>();
             const QModelIndex root = fsm->index(scratch.path());
             // QFileSystemModel reads a folder in the background, so events are run until a row
             // appears. At most 500 rounds of up to 10 ms each keep the wait to about 5 seconds.
             for (int i = 0; i < 500 && fsm->rowCount(root) < 1; ++i)
                 QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
             // Files the filter rejects may still be rows of the model, only disabled, so just the
             // enabled ones are gathered. The folder also holds qmx.ini, which must not be among
             // them.
             for (int r = 0; r < fsm->rowCount(root); ++r)
                 if (fsm->flags(fsm->index(r, 0, root)) & Qt::ItemIsEnabled) listed << fsm->index(r, 0, root).data().toString();
             d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("Other.Oob"));
             static_cast<QDialog*>(d)->accept();
         }},
        {"the About box", [&] { return shown(1); },
         [&] {
             backend->flush_lists();
             EXPECT_GT(list(109)->model()->rowCount(), 10);
             shot("editor-changed-oob.png");
             widget<QPushButton>(pf::find_dialog(model(), 1), 1)->click();
         }},
        {"About closed", [&] { return !pf::find_dialog(model(), 1); },
         [&] { backend->window_of(Cur().hwndMain)->close(); }},
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(listed, QStringList{"Other.Oob"});
    // The chosen path is kept in the file system's encoding, the same form in which the settings
    // file is written.
    EXPECT_EQ(Cur().File_OOB, QFile::encodeName(scratch.filePath("Other.Oob")).toStdString());
}

TEST_F(Editor, FindBoxSearchesTheOrderOfBattleFromTheKeyboard) {
    int first = -1;
    // Kept from the step that opens the find box, so that later steps can type at it and activate
    // it while another dialog is in front.
    QWidget* box = nullptr;
    auto status = [&] { return widget<QLabel>(pf::find_dialog(model(), 100), 104)->text(); };
    run({
        {"the About box", [&] { return shown(1); }, [&] { close_about(); }},
        {"About closed", [&] { return about_closed() && active(2); }, [&] { key_in(2, Qt::Key_F, Qt::ControlModifier); }},
        {"the find box", [&] { return shown(100) && active(100); },
         [&] {
             box = backend->window_of(pf::find_dialog(model(), 100));
             EXPECT_EQ(box->windowTitle(), "Find");
             EXPECT_FALSE(box->isModal());
             EXPECT_EQ(QApplication::focusWidget(), widget<QLineEdit>(pf::find_dialog(model(), 100), 101));
             // The odd letter case is deliberate: the entries are checked for "Brigade" without
             // regard to case, so a case-sensitive search would find nothing here.
             type_in(100, "bRIGADE");
             key_in(100, Qt::Key_Return);
         }},
        {"an entry found", [&] { return pf::lb_selected(Cur().hwndMain, 109) >= 0; },
         [&] {
             first = pf::lb_selected(Cur().hwndMain, 109);
             EXPECT_NE(QString::fromStdString(oob_text(first)).indexOf("Brigade", 0, Qt::CaseInsensitive), -1);
             EXPECT_EQ(list(109)->currentIndex().row(), first);
             EXPECT_TRUE(in_view(list(109), first));
             EXPECT_EQ(status(), "");
             shot("editor-find.png");
             // F3 goes on from the current entry, and the next step waits for a higher index than
             // `first`. Shift+F3 then has to come back to exactly `first`.
             key_in(100, Qt::Key_F3);
         }},
        {"the next one", [&] { return pf::lb_selected(Cur().hwndMain, 109) > first; },
         [&] {
             EXPECT_NE(QString::fromStdString(oob_text(pf::lb_selected(Cur().hwndMain, 109))).indexOf("brigade", 0, Qt::CaseInsensitive), -1);
             key_in(100, Qt::Key_F3, Qt::ShiftModifier);
         }},
        {"back to the first", [&] { return pf::lb_selected(Cur().hwndMain, 109) == first; },
         [&] {
             // Ctrl+A marks the old search text so that the new text replaces it.
             key_in(100, Qt::Key_A, Qt::ControlModifier);
             type_in(100, "no such unit");
             key_in(100, Qt::Key_Return);
         }},
        {"not found, in the box", [&] { return status() == "Not found"; },
         [&] {
             shot("editor-find-not-found.png");
             // A failed search must leave the selection where it was and report in the box's own
             // label, not in a message box.
             EXPECT_EQ(pf::lb_selected(Cur().hwndMain, 109), first);
             EXPECT_FALSE(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()));
             menu("&Edit", "&Victory");
         }},
        {"Victory Conditions over both", [&] { return shown(5); },
         [&] {
             // Victory Conditions is modal, so neither the letters nor Escape may reach the find
             // box. Events are run before the checks, so that a key that did get through would
             // have taken effect by then.
             type_in(box, "xyz");
             QTest::keyClick(box->windowHandle(), Qt::Key_Escape);
             QCoreApplication::processEvents();
             EXPECT_EQ(widget<QLineEdit>(pf::find_dialog(model(), 100), 101)->text(), "no such unit");
             EXPECT_TRUE(shown(100));
             widget<QPushButton>(pf::find_dialog(model(), 5), 5103)->click();
         }},
        {"Victory Conditions closed", [&] { return !pf::find_dialog(model(), 5) && !QApplication::activeModalWidget(); },
         [&] {
             box->activateWindow();
             widget<QLineEdit>(pf::find_dialog(model(), 100), 101)->setFocus();
         }},
        // Asked again while waiting: the window the closing dialog hands the
        // activation back to may take it after the first request.
        {"the find box active again",
         [&] {
             if (!active(100)) box->activateWindow();
             return active(100);
         },
         [&] { key_in(100, Qt::Key_Escape); }},
        {"the find box closed", [&] { return !pf::find_dialog(model(), 100); }, [&] { backend->window_of(Cur().hwndMain)->close(); }},
    });
    EXPECT_EQ(result, 0);
}

TEST_F(Editor, SaveAsWithTheScenerioFilterGivesATypedNameTheExtension) {
    // The name the editor should arrive at when the user types only "battle" with the "Scenerio"
    // filter selected.
    const QString battle = QDir(scratch.path()).filePath("battle.SCN");
    QString question;
    run({
        {"the About box", [&] { return shown(1); }, [&] { close_about(); }},
        {"About closed", [&] { return about_closed(); }, [&] { menu("&File", "Save &as..."); }},
        {"the Save As dialog", [&] { return file_dialog(); },
         [&] {
             EXPECT_EQ(file_dialog()->selectedNameFilter(), "Scenerio");
             EXPECT_TRUE(file_dialog()->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text().isEmpty());
             choose_file("battle");
         }},
        {"saved", [&] { return QFile::exists(battle) && !QApplication::activeModalWidget(); },
         [&] {
             EXPECT_EQ(Cur().szScnFile, QFile::encodeName(battle).toStdString());
             EXPECT_EQ(backend->window_of(Cur().hwndMain)->windowTitle(), battle);
             // The extension must be added before the file is written; a second file under the
             // bare typed name would mean that it was not.
             EXPECT_FALSE(QFile::exists(QDir(scratch.path()).filePath("battle")));
             menu("&File", "Save &as...");
         }},
        {"Save As again", [&] { return file_dialog(); }, [&] { choose_file("battle"); }},
        {"the question about the completed name",
         [&] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); },
         [&] {
             auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
             // Kept for the check after the run: the user typed "battle", but the question must
             // name battle.SCN, the file that would really be overwritten.
             question = box->text();
             box->button(QMessageBox::Yes)->click();
         }},
        {"saved over it", [&] { return !QApplication::activeModalWidget(); }, [&] { menu("&File", "Save &as..."); }},
        {"Save As with All Files", [&] { return file_dialog(); }, [&] { choose_file("plain", "All Files"); }},
        {"saved without an extension",
         [&] { return QFile::exists(QDir(scratch.path()).filePath("plain")) && !QApplication::activeModalWidget(); },
         [&] {
             // With "All Files" the typed name is taken as it stands, so no extension may be
             // added.
             EXPECT_FALSE(QFile::exists(QDir(scratch.path()).filePath("plain.SCN")));
             backend->window_of(Cur().hwndMain)->close();
         }},
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(question.contains("battle.SCN")) << question.toStdString();
}

TEST_F(Editor, AddUnitScrollsTheNewUnitIntoView) {
    run({
        {"the About box", [&] { return shown(1); }, [&] { close_about(); }},
        {"About closed", [&] { return about_closed(); },
         [&] {
             // The 300 lines are numbered from 9.100 to 9.399, so a unit numbered 1.1 sorts before
             // all of them and lands in row 0, far from the bottom of the list.
             for (int i = 0; i < 300; ++i) pf::lb_append(Cur().hwndMain, 107, "9." + std::to_string(100 + i) + "      00 00 05 00 00 00,00 00");
         }},
        {"the units listed", [&] { return list(107)->model()->rowCount() == 300; },
         [&] {
             list(107)->scrollToBottom();
             QCoreApplication::processEvents();
             // The row has to be out of sight before the unit is added, or the later check would
             // pass without any scrolling.
             ASSERT_FALSE(in_view(list(107), 0));
             click(list(109), 1);
             QTest::mouseClick(widget<QPushButton>(Cur().hwndMain, 120), Qt::LeftButton);
         }},
        {"the unit added", [&] { return list(107)->model()->rowCount() == 301; },
         [&] {
             std::string top;
             pf::lb_text(Cur().hwndMain, 107, 0, top);
             // rfind with position 0 tests for a prefix only. The space after 1.1 keeps numbers
             // such as 1.10 or 1.1.2 from matching.
             EXPECT_EQ(top.rfind("1.1 ", 0), 0u) << top; // sorted in at the top
             EXPECT_TRUE(in_view(list(107), 0));
             EXPECT_EQ(pf::lb_selected(Cur().hwndMain, 107), 0); // the unit added is selected
             // The selection is checked twice, in the platform's list and in the Qt view, because
             // the user sees only the second.
             EXPECT_TRUE(list(107)->selectionModel()->isRowSelected(0, QModelIndex()));
             backend->window_of(Cur().hwndMain)->close();
         }},
        dont_save(),
    });
    EXPECT_EQ(result, 0);
}

// After a list changes and scrolls by itself, a turn of the wheel and a click must pick the row
// now under the pointer, not the one the program had just brought into view. This is tried after
// adding by button and by double-click, and after adding and removing a reserve member.
TEST_F(Editor, AfterAddUnitAWheelTurnAndAClickPickTheRowUnderThePointer) {
    int aimed = -1, before = -1;
    std::vector<std::string> groups;
    // Each pass adds one group line and two member lines, 120 rows in all. Group lines are at 0,
    // 3, 6 and so on, so row 4 is the first member of the second group.
    for (int g = 0; g < 40; ++g) {
        groups.push_back("07/02/1863 14:30 12,40 1 2 0");
        groups.push_back("  1." + std::to_string(g) + ".1");
        groups.push_back("  1." + std::to_string(g) + ".2");
    }
    auto click_button = [&](int id) { QTest::mouseClick(widget<QPushButton>(Cur().hwndMain, id), Qt::LeftButton); };
    run({
        {"the About box", [&] { return shown(1); }, [&] { close_about(); }},
        {"About closed", [&] { return about_closed(); },
         [&] {
             for (int i = 0; i < 200; ++i)
                 pf::lb_append(Cur().hwndMain, 107, "9." + std::to_string(100 + i) + "      00 00 05 00 00 00,00 00");
             // Inserted at position -1, the end, so the rows keep the order of `groups` and the
             // indexes used below hold.
             for (const std::string& e : groups) pf::lb_insert(Cur().hwndMain, 108, -1, e);
             pf::lb_select(Cur().hwndMain, 107, 3);
             pf::lb_select(Cur().hwndMain, 108, 4);
         }},
        {"the lists filled", [&] { return list(107)->model()->rowCount() == 200 && list(108)->model()->rowCount() == 120; },
         [&] {
             click(list(109), 1);
             click_button(120); // Add Unit, the button
         }},
        {"a unit added", [&] { return pf::lb_count(Cur().hwndMain, 107) == 201; },
         [&] { aimed = wheel_and_click(list(107), pf::lb_selected(Cur().hwndMain, 107)); }},
        {"the unit aimed at picked", [&] { return pf::lb_selected(Cur().hwndMain, 107) != 4; },
         [&] {
             EXPECT_EQ(pf::lb_selected(Cur().hwndMain, 107), aimed);
             double_click(list(109), 2); // Add Unit, by a double-click in Order of Battle
         }},
        {"another unit added", [&] { return pf::lb_count(Cur().hwndMain, 107) == 202; },
         [&] {
             // wheel_and_click turns the wheel only while the row can be seen, so the list is
             // first put back to its top.
             list(107)->scrollToTop();
             before = pf::lb_selected(Cur().hwndMain, 107);
             aimed = wheel_and_click(list(107), before);
             // If both were the same row, the selection would not change and the next step would
             // wait in vain; this names the cause.
             EXPECT_NE(aimed, before);
         }},
        {"picked again", [&] { return pf::lb_selected(Cur().hwndMain, 107) != before; },
         [&] {
             EXPECT_EQ(pf::lb_selected(Cur().hwndMain, 107), aimed);
             click_button(124); // Add Unit of the reserves, to the selected group
         }},
        {"a member added", [&] { return pf::lb_count(Cur().hwndMain, 108) == 121; },
         [&] {
             // The new member goes directly below the selected row 4, so it is row 5, and it
             // becomes the selection.
             EXPECT_EQ(pf::lb_selected(Cur().hwndMain, 108), 5);
             aimed = wheel_and_click(list(108), 5);
         }},
        {"the reserve entry aimed at picked", [&] { return pf::lb_selected(Cur().hwndMain, 108) != 5; },
         [&] {
             EXPECT_EQ(pf::lb_selected(Cur().hwndMain, 108), aimed);
             // Row 2 is the last member of the first group: its group line is row 0 and its
             // members are rows 1 and 2.
             pf::lb_select(Cur().hwndMain, 108, 2);
             click_button(125); // Del Unit of the reserves
         }},
        {"a member removed", [&] { return pf::lb_count(Cur().hwndMain, 108) == 120; },
         [&] { aimed = wheel_and_click(list(108), pf::lb_selected(Cur().hwndMain, 108)); }},
        {"picked once more", [&] { return pf::lb_selected(Cur().hwndMain, 108) != 1; },
         [&] {
             EXPECT_EQ(pf::lb_selected(Cur().hwndMain, 108), aimed);
             // A click taken for the second half of a double-click would have opened Unit Edit,
             // dialog 3.
             EXPECT_FALSE(pf::find_dialog(model(), 3)); // nothing opened that the user did not aim at
             backend->window_of(Cur().hwndMain)->close();
         }},
        dont_save(),
    });
    EXPECT_EQ(result, 0);
}

// An entry of the Order of Battle list pressed and dragged out of the list
// with the button held carries itself; let go over a hex of the map, it is
// added there as a unit.
TEST_F(Editor, AnEntryDraggedFromTheOrderOfBattleOntoTheMapIsAddedInThatHex) {
    const int row = 13;
    // Holds a copy of the dragged data, because the drag's own object does not last until the
    // drop, which comes in a later step.
    QMimeData carried;
    run({
        {"the About box", [&] { return shown(1); }, [&] { close_about(); }},
        {"About closed", [&] { return about_closed(); }, [&] { pf::send_command(Cur().hwndMain, kCmdMap); }},
        {"the map", [&] { return MapWindow(Cur()) && backend->window_of(MapWindow(Cur()))->isVisible(); },
         [&] {
             QAbstractItemView* oob = list(109);
             oob->scrollTo(oob->model()->index(row, 0));
             QCoreApplication::processEvents();
             const QPoint at = oob->visualRect(oob->model()->index(row, 0)).center();
             // The second event is sent 3 pixels lower and must still be inside the list, or it
             // would start the drag too early.
             ASSERT_TRUE(oob->viewport()->rect().contains(at + QPoint(0, 3)));
             auto send = [&](QEvent::Type t, QPoint p, Qt::MouseButtons held) {
                 QMouseEvent ev(t, p, oob->viewport()->mapToGlobal(p), Qt::LeftButton, held, Qt::NoModifier);
                 QApplication::sendEvent(oob->viewport(), &ev);
             };
             send(QEvent::MouseButtonPress, at, Qt::LeftButton);
             send(QEvent::MouseMove, at + QPoint(0, 3), Qt::LeftButton); // within the list: no drag yet
             EXPECT_EQ(oob->findChild<QDrag*>(), nullptr);
             send(QEvent::MouseMove, QPoint(at.x(), -20), Qt::LeftButton); // out of it, the button held
             // The drag object is a child of the list it started from, so looking among the
             // children shows whether a drag has begun.
             QDrag* drag = oob->findChild<QDrag*>();
             ASSERT_NE(drag, nullptr);
             // QMimeData cannot be copied as a whole, so its formats are carried over one by one.
             for (const QString& f : drag->mimeData()->formats()) carried.setData(f, drag->mimeData()->data(f));
             send(QEvent::MouseButtonRelease, QPoint(at.x(), -20), Qt::NoButton);
         }},
        {"the entry chosen", [&] { return pf::lb_selected(Cur().hwndMain, 109) == row; },
         [&] {
             const pf::Win canvas = pf::get_item(MapWindow(Cur()), ids::mapwin::kCanvas);
             auto* map = qobject_cast<QAbstractScrollArea*>(backend->widget_of(canvas));
             ASSERT_NE(map, nullptr);
             const auto& scene = dynamic_cast<const hexmap::MapClient*>(pf::canvas_client(canvas))->scene();
             // The drop point is worked out from the map's own grid and view: the centre of hex
             // 12,3, turned into screen pixels and rounded to whole ones. It therefore stays right
             // if the zoom or the scroll position changes.
             const hexmap::Pt p = scene.view.to_screen(scene.grid().center({12, 3}));
             const QPointF at(std::round(p.x), std::round(p.y));
             // Qt offers a drag to a widget with an enter event before it drops, so the enter is
             // sent first and has to be accepted.
             QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &carried, Qt::NoButton, Qt::NoModifier);
             QApplication::sendEvent(map->viewport(), &enter);
             EXPECT_TRUE(enter.isAccepted());
             QDropEvent drop(at, Qt::CopyAction, &carried, Qt::NoButton, Qt::NoModifier);
             QApplication::sendEvent(map->viewport(), &drop);
             EXPECT_TRUE(drop.isAccepted());
         }},
        {"the unit added", [&] { return pf::lb_count(Cur().hwndMain, 107) == 1; },
         [&] {
             std::string unit;
             pf::lb_text(Cur().hwndMain, 107, 0, unit);
             EXPECT_EQ(unit.rfind(Cur().curr_oob_unit + " ", 0), 0u) << unit;
             // The hex appears in the unit's line with two digits for each part, so column 12, row
             // 3 is written as 12,03.
             EXPECT_NE(unit.find(" 12,03 "), std::string::npos) << unit;
             // A drag of another process's entry, or of something else, is refused.
             QMimeData other;
             other.setData(QStringLiteral("application/x-quillmoor-entry"), "1 2 3");
             QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &other, Qt::NoButton, Qt::NoModifier);
             QApplication::sendEvent(backend->widget_of(pf::get_item(MapWindow(Cur()), ids::mapwin::kCanvas)), &enter);
             EXPECT_FALSE(enter.isAccepted());
             backend->window_of(Cur().hwndMain)->close();
         }},
        dont_save(),
    });
    EXPECT_EQ(result, 0);
}

} // namespace
