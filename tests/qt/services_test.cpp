// The Qt services: message boxes and file dialogs answer as the model expects.
#include "qt_support.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace qmtest;

namespace {

// Runs `act` on the modal window that opens next.
template <class W>
void when_open(std::function<void(W*)> act) {
    // The zero timer fires on the first turn of the next event loop, which is the one the modal
    // dialog runs while its caller is blocked. So when_open must come before the call that opens
    // the dialog. The lambda holds its own copy of act, because when_open has returned by then.
    QTimer::singleShot(0, [act] {
        auto* w = qobject_cast<W*>(QApplication::activeModalWidget());
        // The cast gives null both when no modal window is open and when the open one is of
        // another type. The assertion leaves only this lambda, so act is skipped and the test body
        // goes on.
        ASSERT_NE(w, nullptr);
        // A failed check inside act must not leave the window waiting for ever.
        QTimer::singleShot(5000, [p = QPointer<QDialog>(w)] {
            // QPointer turns null once the dialog is destroyed, so a timer that outlives a dialog
            // already answered does nothing.
            if (p && p->isVisible()) p->reject();
        });
        act(w);
    });
}

class Services : public QtFixture {};

TEST_F(Services, MessageBoxShowsTextAndAnswersWithTheButtonPressed) {
    const struct {
        pf::Buttons buttons;
        QMessageBox::StandardButton press;
        int result;
    } cases[] = {{pf::Buttons::Ok, QMessageBox::Ok, pf::kResOk},
                 {pf::Buttons::OkCancel, QMessageBox::Cancel, pf::kResCancel},
                 {pf::Buttons::YesNo, QMessageBox::No, pf::kResNo},
                 {pf::Buttons::YesNoCancel, QMessageBox::Yes, pf::kResYes}};
    for (const auto& c : cases) {
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        // Capturing the locals by reference holds because message_box returns only after the box
        // is answered, within the same pass of the loop.
        when_open<QMessageBox>([&, press = c.press](QMessageBox* box) {
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            box->button(press)->click();
        });
        // The lone byte E9 is not valid UTF-8, yet it must come out as the single letter U+00E9.
        EXPECT_EQ(backend->message_box(0, "Caf\xe9 is missing", "Quillmoor", pf::Icon::Information, c.buttons),
                  c.result);
        EXPECT_EQ(title, "Quillmoor");
        EXPECT_EQ(text, QString::fromUtf8("Caf\u00e9 is missing"));
        EXPECT_EQ(icon, QMessageBox::Information);
    }
    // A message that names a file shows the path as the file system spells it.
    QString text;
    when_open<QMessageBox>([&](QMessageBox* box) {
        text = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    // Here the same letter is the UTF-8 pair C3 A9 inside a path. It must stay one letter and not
    // be read as two single-byte characters.
    backend->message_box(0, "Could not read scn file /tmp/Caf\xc3\xa9/A.SCN", "Quillmoor", pf::Icon::Information,
                         pf::Buttons::Ok);
    EXPECT_EQ(text, QString::fromUtf8("Could not read scn file /tmp/Caf\u00e9/A.SCN"));
}

// The recovery offer's buttons name what they do and answer as Yes, No and
// Discard; Escape is Later.
TEST_F(Services, RestoreLaterDiscardButtonsAnswerByWhatTheyDo) {
    const struct {
        const char* press; // nullptr: Escape
        int result;
    } cases[] = {{"&Restore", pf::kResYes}, {"&Later", pf::kResNo}, {"&Discard", pf::kResDiscard}, {nullptr, pf::kResNo}};
    for (const auto& c : cases) {
        QStringList texts;
        when_open<QMessageBox>([&, press = c.press](QMessageBox* box) {
            // The labels are gathered before any button is pressed, so the Escape case checks them
            // as well.
            for (QAbstractButton* b : box->buttons()) texts << b->text();
            if (!press) {
                QTest::keyClick(box, Qt::Key_Escape);
                return;
            }
            // The match is on the whole label, with its ampersand. A label that matched nothing
            // would leave the box open until the timer in when_open rejects it.
            for (QAbstractButton* b : box->buttons())
                if (b->text() == QString::fromUtf8(press)) b->click();
        });
        EXPECT_EQ(backend->message_box(0, "Restore them?", "Quillmoor", pf::Icon::Question,
                                       pf::Buttons::RestoreLaterDiscard),
                  c.result)
            << (c.press ? c.press : "Escape");
        // Sorting keeps the check independent of the order in which the box returns its buttons.
        texts.sort();
        EXPECT_EQ(texts, (QStringList{"&Discard", "&Later", "&Restore"}));
    }
}

TEST_F(Services, FileDialogFiltersIgnoreCaseAndReturnTheFullPath) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Three spellings of one extension, a different extension and a name with no dot: the first
    // filter must take three of these and the second all five.
    for (const char* n : {"A.SCN", "b.scn", "c.Scn", "d.txt", "noext"}) {
        QFile f(dir.filePath(n));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    pf::FileRequest req;
    req.filters = {{"Scenerio", "*.SCN"}, {"All Files", "*.*"}};
    // The trailing "/." names the same directory; the dialog must still start at the plain
    // absolute path, compared below.
    req.initial_dir = QFile::encodeName(dir.path()).toStdString() + "/.";
    req.must_exist = true;

    // What each filter lets through, matched as the dialog matches it.
    const QStringList filters = pf::qt_name_filters(req.filters);
    ASSERT_EQ(filters.size(), 2);
    auto listed = [&](const QString& filter) {
        // Takes what stands between the brackets at the end of a filter, so "Name (*.a *.b)" gives
        // "*.a *.b", which is then split at the spaces into separate patterns.
        const QString inner = QRegularExpression(QStringLiteral("\\((.*)\\)$")).match(filter).captured(1);
        return QDir(dir.path()).entryList(inner.split(' '), QDir::Files, QDir::Name);
    };
    EXPECT_EQ(listed(filters[0]), (QStringList{"A.SCN", "b.scn", "c.Scn"}));
    // Five includes "noext", which a literal "*.*" would miss for want of a dot, so the converted
    // filter has to be wider than the request's pattern.
    EXPECT_EQ(listed(filters[1]).size(), 5);

    QStringList offered, shown;
    QString start, selected_filter;
    when_open<QFileDialog>([&](QFileDialog* d) {
        offered = d->nameFilters();
        start = d->directory().absolutePath();
        selected_filter = d->selectedNameFilter();
        // The names the dialog itself lists (or leaves enabled) under the first filter.
        auto* fsm = d->findChild<QFileSystemModel*>();
        ASSERT_NE(fsm, nullptr);
        const QModelIndex root = fsm->index(dir.path());
        QElapsedTimer waited;
        waited.start();
        // QFileSystemModel reads the directory on another thread and delivers rows through events,
        // so the loop must keep processing them. It stops at three rows, the number the first
        // filter lets through, or after five seconds.
        while (fsm->rowCount(root) < 3 && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        for (int r = 0; r < fsm->rowCount(root); ++r) {
            const QModelIndex at = fsm->index(r, 0, root);
            // A file dialog may grey out names that fail the filter instead of hiding them, so
            // only enabled rows count as offered.
            if (fsm->flags(at) & Qt::ItemIsEnabled) shown << at.data().toString();
        }
        shown.sort();
        EXPECT_EQ(d->fileMode(), QFileDialog::ExistingFile);
        EXPECT_EQ(d->acceptMode(), QFileDialog::AcceptOpen);
        // The user types the name into the name box and presses Open.
        auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(QStringLiteral("c.Scn"));
        // QFileDialog declares accept() protected, while QDialog has it public. The call is
        // virtual, so the file dialog's own handling of the typed name still runs.
        static_cast<QDialog*>(d)->accept();
    });
    ASSERT_TRUE(backend->file_dialog(req));
    EXPECT_EQ(offered, filters);
    EXPECT_EQ(selected_filter, "Scenerio"); // the patterns are not shown
    EXPECT_EQ(shown, (QStringList{"A.SCN", "b.scn", "c.Scn"}));
    EXPECT_EQ(start, QDir(dir.path()).absolutePath());
    // Only the bare name was typed; the request gets it back joined to the directory, in the file
    // system's encoding.
    EXPECT_EQ(req.chosen, QFile::encodeName(QDir(dir.path()).absoluteFilePath("c.Scn")).toStdString());

    // Save As asks before it replaces; cancelling gives false and no path.
    pf::FileRequest save;
    save.save = true;
    save.overwrite_prompt = true;
    save.filters = req.filters;
    save.initial_dir = req.initial_dir;
    bool confirms = false;
    when_open<QFileDialog>([&](QFileDialog* d) {
        // Only the dialog's setting is read here; no file is chosen, so the overwrite question
        // itself never appears.
        confirms = !d->testOption(QFileDialog::DontConfirmOverwrite);
        EXPECT_EQ(d->acceptMode(), QFileDialog::AcceptSave);
        d->reject();
    });
    EXPECT_FALSE(backend->file_dialog(save));
    EXPECT_TRUE(confirms);
    EXPECT_TRUE(save.chosen.empty());
}

TEST_F(Services, BusyCursorComesAndGoes) {
    backend->show_cursor(pf::Cursor::Wait);
    // Qt keeps override cursors on a stack, and overrideCursor() is null only when that stack is
    // empty.
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    backend->show_cursor(pf::Cursor::Wait); // twice still needs one restore
    // A second Wait that pushed another cursor would leave one behind after this single Arrow, and
    // the null check below would fail.
    backend->show_cursor(pf::Cursor::Arrow);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_GT(backend->screen_width(), 0);
}

} // namespace
