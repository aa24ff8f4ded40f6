// The whole editor under the Qt backend, driven through its widgets as a
// user would: start-up with the About box, picking a unit, Unit Edit,
// Victory Conditions and Exit.
#include "qt_support.h"

#include "editor/files.h"
#include "app/frame.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdlib>
#include <functional>

using namespace qmtest;

namespace {

class Editor : public QtFixture {
protected:
    void SetUp() override {
        QtFixture::SetUp();
        ASSERT_TRUE(scratch.isValid());
        ini = scratch.filePath("qmx.ini");
        write_ini(QM_EXAMPLES "/main.oob");
        old_ini = qgetenv("QMX_INI");
        qputenv("QMX_INI", QFile::encodeName(ini));
        ResetAll();
    }
    void write_ini(const QByteArray& oob, const QString& dir = {}) {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[QMW]\r\ndir=" + QFile::encodeName(dir.isEmpty() ? scratch.path() : dir) + "\r\noob=" + oob +
                "\r\n");
    }
    void TearDown() override {
        if (old_ini.isNull())
            qunsetenv("QMX_INI");
        else
            qputenv("QMX_INI", old_ini);
        ResetAll();
        QtFixture::TearDown();
    }

    // Steps run one after the other from a timer inside the editor's own
    // loop; each waits until its condition holds. When one never does, every
    // window is closed so that the editor ends and the test fails.
    struct Step {
        const char* what;
        std::function<bool()> ready;
        std::function<void()> act;
    };
    void run(std::vector<Step> steps) {
        std::size_t at = 0;
        int waited = 0;
        QTimer timer;
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (at >= steps.size()) return;
            if (!steps[at].ready()) {
                if (++waited > 1000) {
                    ADD_FAILURE() << "never ready: " << steps[at].what;
                    at = steps.size();
                    give_up();
                }
                return;
            }
            waited = 0;
            steps[at++].act();
        });
        timer.start();
        result = WINMAIN(1, 0);
        EXPECT_EQ(at, steps.size());
    }
    void give_up() {
        for (int t = 6; t >= 1; --t)
            if (pf::Win d = pf::find_dialog(t); d && t != 2) close(d);
        close(hwndMain);
    }
    void close(pf::Win d) {
        pf::QMsg m;
        m.kind = pf::QKind::CloseRequest;
        m.target = d;
        backend->post(m);
    }
    bool shown(int tmpl) {
        QWidget* w = backend->window_of(pf::find_dialog(tmpl));
        return w && w->isVisible();
    }
    QListView* list(int id) { return widget<QListView>(hwndMain, id); }
    void shot(const char* name) {
        const QString dir = qEnvironmentVariable("QMX_SHOT_DIR");
        if (!dir.isEmpty()) backend->save_screenshot(QDir(dir).filePath(QString::fromLatin1(name)));
    }
    void double_click(QListView* v, int row) {
        mouse(v, row, {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                       QEvent::MouseButtonRelease});
    }
    void click(QListView* v, int row) { mouse(v, row, {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}); }
    void mouse(QListView* v, int row, std::initializer_list<QEvent::Type> events) {
        const QPoint at = v->visualRect(v->model()->index(row, 0)).center();
        for (QEvent::Type t : events) {
            QMouseEvent ev(t, at, v->viewport()->mapToGlobal(at), Qt::LeftButton,
                           t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(v->viewport(), &ev);
        }
    }
    void menu(const QString& top, const QString& item) {
        for (QMenuBar* bar : backend->window_of(hwndMain)->findChildren<QMenuBar*>())
            for (QAction* t : bar->actions())
                if (t->text() == top)
                    for (QAction* a : t->menu()->actions())
                        if (a->text() == item) return a->trigger();
        ADD_FAILURE() << "no menu item " << item.toStdString();
    }

    QTemporaryDir scratch;
    QString ini;
    QByteArray old_ini;
    int result = -99;
};

TEST_F(Editor, StartsWithAboutThenEditsAndExits) {
    std::string unit_before;
    run({
        {"the About box over the main window", [&] { return shown(1) && shown(2); },
         [&] {
             EXPECT_EQ(backend->window_of(hwndMain)->windowTitle(), "NONAME.SCN");
             EXPECT_EQ(QApplication::activeModalWidget(), backend->window_of(pf::find_dialog(1)));
             backend->flush_lists();
             EXPECT_GT(list(109)->model()->rowCount(), 10);
             EXPECT_EQ(list(109)->model()->rowCount(), pf::lb_count(hwndMain, 109));
             for (int id : {107, 108, 109}) EXPECT_TRUE(QFontInfo(list(id)->font()).fixedPitch()) << id;
             EXPECT_FALSE(QFontInfo(widget<QLineEdit>(hwndMain, 101)->font()).fixedPitch());
             shot("editor-about.png");
             widget<QPushButton>(pf::find_dialog(1), 1)->click();
         }},
        {"About closed", [&] { return !pf::find_dialog(1) && !QApplication::activeModalWidget(); },
         [&] {
             shot("editor-main.png");
             // Pick the second element of the order of battle and add it as a unit.
             click(list(109), 1);
             widget<QPushButton>(hwndMain, 120)->click();
         }},
        {"the unit listed", [&] { return pf::lb_count(hwndMain, 107) == 1 && list(107)->model()->rowCount() == 1; },
         [&] {
             pf::lb_text(hwndMain, 107, 0, unit_before);
             double_click(list(107), 0);
         }},
        {"Unit Edit open", [&] { return shown(3); },
         [&] {
             const pf::Win ue = pf::find_dialog(3);
             auto* name = widget<QLineEdit>(ue, 101);
             EXPECT_TRUE(name->isReadOnly());
             EXPECT_FALSE(name->text().isEmpty());
             EXPECT_TRUE(QString::fromStdString(unit_before).startsWith(name->text()));
             shot("editor-unitedit.png");
             auto* st = widget<QLineEdit>(ue, 116);
             st->setFocus();
             st->selectAll();
             for (const char* c : {"4", "2"}) {
                 QKeyEvent k(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromLatin1(c));
                 QApplication::sendEvent(st, &k);
             }
             widget<QPushButton>(ue, 5102)->click();
         }},
        {"Unit Edit closed", [&] { return !pf::find_dialog(3); },
         [&] {
             std::string now;
             pf::lb_text(hwndMain, 107, 0, now);
             EXPECT_NE(now, unit_before);
             EXPECT_NE(now.find(" 42 "), std::string::npos) << now;
             EXPECT_EQ(list(107)->model()->index(0, 0).data().toString().toStdString(), now);
             shot("editor-unit-added.png");
             menu("&Edit", "&Victory");
         }},
        {"Victory Conditions open", [&] { return shown(5); },
         [&] {
             shot("editor-victory.png");
             widget<QPushButton>(pf::find_dialog(5), 5103)->click();
         }},
        {"Victory Conditions closed", [&] { return !pf::find_dialog(5); },
         [&] { menu("&File", "&Exit"); }},
        {"the question before the unit is dropped",
         [&] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); },
         [&] {
             auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
             EXPECT_EQ(box->text(), "Save changes to NONAME.SCN?");
             EXPECT_EQ(box->windowTitle(), "Quillmoor");
             box->button(QMessageBox::No)->click();
         }},
    });
    EXPECT_EQ(result, 0);
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("oob=" QM_EXAMPLES "/main.oob"));
}

TEST_F(Editor, OpenShowsTheScenarioInTheListsAndItsPathInTheCaption) {
    // A folder whose name is not ASCII: the caption must show it as the dialog gave it.
    const QString folder = scratch.filePath(QString::fromUtf8("Caf\u00e9 \u00c6r\u00f8"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::copy(QM_EXAMPLES "/sample.scn", QDir(folder).filePath("SAMPLE.SCN")));
    write_ini(QM_EXAMPLES "/main.oob", folder);
    QString returned;
    run({
        {"the About box", [&] { return shown(1); },
         [&] { widget<QPushButton>(pf::find_dialog(1), 1)->click(); }},
        {"About closed", [&] { return !pf::find_dialog(1); }, [&] { menu("&File", "&Open"); }},
        {"the Open dialog", [&] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); },
         [&] {
             auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
             EXPECT_EQ(d->selectedNameFilter(), "Scenerio");
             EXPECT_EQ(d->fileMode(), QFileDialog::ExistingFile);
             EXPECT_EQ(QDir(d->directory()).absolutePath(), QDir(folder).absolutePath());
             d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("SAMPLE.SCN"));
             static_cast<QDialog*>(d)->accept();
             returned = d->selectedFiles().value(0);
         }},
        {"the scenario shown", [&] { return pf::lb_count(hwndMain, 107) > 0 && !QApplication::activeModalWidget(); },
         [&] {
             backend->flush_lists();
             const QString path = QDir(folder).absoluteFilePath("SAMPLE.SCN");
             EXPECT_EQ(returned, path);
             EXPECT_EQ(backend->window_of(hwndMain)->windowTitle(), path);
             EXPECT_EQ(szScnFile, QFile::encodeName(path).toStdString()); // the file system's bytes
             EXPECT_EQ(list(107)->model()->rowCount(), pf::lb_count(hwndMain, 107));
             EXPECT_EQ(list(108)->model()->rowCount(), pf::lb_count(hwndMain, 108));
             EXPECT_EQ(widget<QLineEdit>(hwndMain, 101)->text().toStdString(), pf::window_text(pf::get_item(hwndMain, 101)));
             EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr); // the busy cursor is gone
             shot("editor-opened.png");
             backend->window_of(hwndMain)->close();
         }},
    });
    EXPECT_EQ(result, 0);
}

TEST_F(Editor, MissingOrderOfBattleAsksForAnotherBeforeTheAboutBox) {
    write_ini(QFile::encodeName(scratch.filePath("none.oob")));
    // An order-of-battle file in a letter case the filter must still match.
    ASSERT_TRUE(QFile::copy(QM_EXAMPLES "/main.oob", scratch.filePath("Other.Oob")));
    QStringList listed;
    run({
        {"the message box, before the main window shows",
         [&] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); },
         [&] {
             auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
             EXPECT_EQ(box->text(), "Could not open oob file");
             EXPECT_EQ(box->windowTitle(), "Quillmoor");
             EXPECT_FALSE(backend->window_of(hwndMain ? hwndMain : pf::find_dialog(2))->isVisible());
             box->button(QMessageBox::Ok)->click();
         }},
        {"the Change OOB dialog", [&] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); },
         [&] {
             auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
             EXPECT_EQ(d->selectedNameFilter(), "Order Of Battle");
             EXPECT_EQ(QDir(d->directory()).absolutePath(), QDir(scratch.path()).absolutePath());
             EXPECT_FALSE(pf::find_dialog(1)); // About waits behind it
             auto* fsm = d->findChild<QFileSystemModel*>();
             const QModelIndex root = fsm->index(scratch.path());
             for (int i = 0; i < 500 && fsm->rowCount(root) < 1; ++i)
                 QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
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
             widget<QPushButton>(pf::find_dialog(1), 1)->click();
         }},
        {"About closed", [&] { return !pf::find_dialog(1); },
         [&] { backend->window_of(hwndMain)->close(); }},
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(listed, QStringList{"Other.Oob"});
    EXPECT_EQ(File_OOB, QFile::encodeName(scratch.filePath("Other.Oob")).toStdString());
}

} // namespace
