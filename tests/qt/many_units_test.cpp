// Several units through the Qt backend as a user works with them: Shift and
// Ctrl clicks, Shift+arrows and Ctrl+A in the Units list, Delete and Ctrl+Shift+E on the
// selection, and Ctrl+C / Ctrl+V through the real clipboard between two
// windows of the editor and a text editor's plain text, while an edit box
// keeps the keys for its own text.
#include "qt_support.h"
#include "steps.h"

#include "app/windows.h"
#include "editor/files.h"
#include "editor/selection.h"
#include "editor/state.h"
#include "platform/clipboard.h"
#include "scenario/clip_text.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

#include <filesystem>

using namespace qmtest;

namespace {

// Drives the editor's real Qt widgets through one long chain of steps, each pairing a condition
// with the action to take once it holds. An action sends keys or clicks, and the next step's
// condition looks for their effect in the session's document, selection or focus, so the order of
// the steps matters. Work for the model itself is posted to its queue and followed by a wake of
// the backend. The texts kept from early steps are the measure for what is pasted into the second
// window later.
class ManyUnitsQt : public QtFixture {
protected:
    void SetUp() override {
        QtFixture::SetUp();
        std::filesystem::copy_file(QM_TEST_DATA "/undo.scn", scratch.path() / "undo.scn");
        WriteBytes(scratch.path() / "qmx.ini",
                   "[QMW]\r\ndir=" + scratch.str() + "\r\noob=" QM_TEST_DATA "/oob_worked.oob\r\n");
        // The env member was constructed with this name before SetUp ran, so it met the variable
        // as it was before this change.
        setenv("QMX_INI", (scratch.str() + "/qmx.ini").c_str(), 1);
    }
    void run(std::vector<Step> steps) {
        // The closure ends the loop with code 0, the same code the last step posts.
        EXPECT_EQ(RunSteps(std::move(steps),
                           [this] {
                               pf::post_quit(model(), 0);
                               backend->wake();
                           }),
                  0);
    }
    // The newest session stands at the front of the list, so the window opened first is at the
    // back. While one window is open, first() and second() are the same session.
    Session& first() { return *TheApp().shared.sessions.back(); }
    Session& second() { return *TheApp().shared.sessions.front(); }
    QAbstractItemView* units(Session& s) { return widget<QAbstractItemView>(s.hwndMain, kIdUnits); }
    bool idle(Session& s) {
        // The null check comes first because the window is looked up from this handle. An open
        // modal dialog counts as not idle, which lets steps wait for a dialog to close.
        return s.hwndMain && !QApplication::activeModalWidget() && backend->window_of(s.hwndMain)->isVisible();
    }
    void click(Session& s, int row, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QAbstractItemView* v = units(s);
        // visualRect gives viewport coordinates, so the click goes to the viewport and not to the
        // view around it. The row must be scrolled into sight for its centre to be hit.
        QTest::mouseClick(v->viewport(), Qt::LeftButton, mods, v->visualRect(v->model()->index(row, 0)).center());
    }
    // The focus put on control `id` of `s`'s main window, as the model
    // puts it (the offscreen platform has no window activation to follow).
    void focus_on(Session& s, int id) {
        const pf::Win ctl = pf::get_item(s.hwndMain, id);
        // The handle is captured by value because the call runs after this method has returned.
        // The focus has therefore not moved yet on return, and callers check it in their next
        // step.
        pf::post_call(model(), [ctl] { pf::set_focus(ctl); });
        backend->wake();
    }
    // Finds a menu item of the current window by its exact text, ampersand included. It searches
    // the top menus in order, not their submenus, and gives null when nothing matches.
    QAction* edit_item(const char* text) {
        for (QMenuBar* bar : backend->window_of(Cur().hwndMain)->findChildren<QMenuBar*>())
            for (QAction* top : bar->actions())
                if (top->menu())
                    for (QAction* a : top->menu()->actions())
                        if (a->text() == QString::fromLatin1(text)) return a;
        return nullptr;
    }
    void keys(QWidget* w, const char* seq) { QTest::keySequence(w, QKeySequence(QString::fromLatin1(seq))); }
    // Copies the entries into strings, so that a list saved now can be compared after the document
    // has changed.
    static std::vector<std::string> Texts(const pf::ListStore& l) {
        std::vector<std::string> out;
        for (int i = 0; i < l.size(); ++i) out.emplace_back(l.at(i));
        return out;
    }

    ScratchDir scratch{"qm_many_units"};
    SavedEnv env{"QMX_INI"};
};

TEST_F(ManyUnitsQt, SelectDeleteEditAndPasteBetweenTwoWindowsAndATextEditor) {
    // Filled in one step and read in later ones through reference captures, so both must live
    // outside the steps.
    std::vector<std::string> opened;
    std::string plain;
    run({
        {"the About box", [&] { return pf::find_dialog(model(), 1) != 0; },
         [&] { QTest::mouseClick(widget<QPushButton>(pf::find_dialog(model(), 1), 1), Qt::LeftButton); }},
        {"About closed", [&] { return idle(Cur()) && !pf::find_dialog(model(), 1); },
         [&] {
             pf::post_call(model(), [this] { OnOpenFile(Cur().hwndMain, (scratch.str() + "/undo.scn").c_str()); });
             backend->wake();
         }},
        {"opened", [&] { return idle(Cur()) && Cur().doc.units.size() == 3; },
         [&] {
             opened = Texts(Cur().doc.units);
             // The click sets the anchor at row 0, from which Shift+Down extends the selection to
             // row 1.
             click(Cur(), 0);
             keys(units(Cur()), "Shift+Down");
         }},
        {"Shift+Down extended from the anchor", [&] { return SelectedUnits(Cur()) == std::vector<int>{0, 1}; },
         [&] {
             // Row 1 is the current one after Shift+Down, so Down lands on row 2.
             keys(units(Cur()), "Down"); // a plain arrow takes the entry alone
         }},
        {"Down took one alone", [&] { return SelectedUnits(Cur()) == std::vector<int>{2}; },
         [&] {
             // Moves the anchor from row 2 back to row 0. Without this click the Shift+click on
             // row 2 would select that row alone.
             click(Cur(), 0);
             click(Cur(), 2, Qt::ShiftModifier);
         }},
        {"Shift+click took the range", [&] { return SelectedUnits(Cur()) == std::vector<int>{0, 1, 2}; },
         [&] { click(Cur(), 1, Qt::ControlModifier); }},
        {"Ctrl+click took one away", [&] { return SelectedUnits(Cur()) == std::vector<int>{0, 2}; },
         [&] {
             // The widget's own selection must agree with the session's, which the step's
             // condition has just checked.
             EXPECT_EQ(units(Cur())->selectionModel()->selectedRows().size(), 2);
             keys(units(Cur()), "Delete");
         }},
        {"Delete took both", [&] { return idle(Cur()) && Cur().doc.units.size() == 1; },
         [&] {
             // One label for both units: a single Ctrl+Z then has to bring back the two entries
             // and their selection.
             EXPECT_EQ(scn::UndoLabel(Cur().history), "Del Units");
             keys(units(Cur()), "Ctrl+Z");
         }},
        {"undone with the selection", [&] {
             return Cur().doc.units.size() == 3 && SelectedUnits(Cur()) == std::vector<int>{0, 2};
         },
         [&] { keys(units(Cur()), "Ctrl+Shift+E"); }},
        {"Edit Units open", [&] { return pf::find_dialog(model(), res::kUnitsEditTemplate) != 0; },
         [&] {
             const pf::Win d = pf::find_dialog(model(), res::kUnitsEditTemplate);
             EXPECT_EQ(pf::get_item_text(d, ids::unit::kName), "2 units");
             QTest::mouseClick(widget<QPushButton>(d, ids::kCancel), Qt::LeftButton);
         }},
        {"Edit Units closed", [&] { return idle(Cur()) && !pf::find_dialog(model(), res::kUnitsEditTemplate); },
         [&] {
             EXPECT_EQ(Texts(Cur().doc.units), opened); // Cancel changed nothing
             keys(units(Cur()), "Ctrl+A");
         }},
        {"Ctrl+A took all", [&] { return SelectedUnits(Cur()).size() == 3; },
         [&] { keys(units(Cur()), "Ctrl+C"); }},
        {"copied", [&] { return !QApplication::clipboard()->text().isEmpty(); },
         [&] {
             plain = QApplication::clipboard()->text().toStdString();
             EXPECT_EQ(plain, scn::ClipPlainText(scn::UnitLines(Cur().doc, std::vector<int>{0, 1, 2})));
             // A literal start of the text, since the comparison above takes its expected value
             // from the program's own functions.
             EXPECT_EQ(plain.substr(0, 8), "1 1.1.1 ");
             EXPECT_TRUE(QApplication::clipboard()->mimeData()->hasFormat(QString::fromLatin1(pf::kScenarioMime)));
             // The title box keeps Ctrl+C for its own text.
             focus_on(Cur(), kIdTitle);
         }},
        {"the title box focused", [&] { return QApplication::focusWidget() == widget<QLineEdit>(Cur().hwndMain, kIdTitle); },
         [&] {
             auto* title = widget<QLineEdit>(Cur().hwndMain, kIdTitle);
             title->selectAll();
             keys(title, "Ctrl+C");
             // The box's text has replaced the copied units on the clipboard, which makes the
             // later wait for the units' text a real one.
             EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "Undo Ridge");
             // So does Edit, Paste chosen from the menu: the box takes the text.
             title->setSelection(0, 4);
             // A failed ASSERT leaves this action only, not the whole test.
             ASSERT_NE(edit_item("&Paste"), nullptr);
             edit_item("&Paste")->trigger();
             // The four selected letters "Undo" give way to the clipboard's "Undo Ridge", and the
             // remaining " Ridge" follows it.
             EXPECT_EQ(title->text().toStdString(), "Undo Ridge Ridge");
             title->setText(QStringLiteral("Undo Ridge"));
             focus_on(Cur(), kIdUnits);
         }},
        {"the list focused again", [&] { return pf::focus(model()) == pf::get_item(Cur().hwndMain, kIdUnits); },
         [&] { keys(units(Cur()), "Ctrl+C"); }},
        {"copied again", [&] { return QApplication::clipboard()->text().toStdString() == plain; },
         [&] { keys(units(Cur()), "Ctrl+Shift+N"); }},
        {"a second window", [&] { return TheApp().shared.sessions.size() == 2 && idle(second()); },
         [&] { focus_on(second(), kIdUnits); }},
        {"its list focused", [&] { return pf::focus(model()) == pf::get_item(second().hwndMain, kIdUnits); },
         [&] {
             keys(units(second()), "Ctrl+V");
         }},
        {"pasted there as they left", [&] { return idle(second()) && second().doc.units.size() == 3; },
         [&] {
             EXPECT_EQ(Texts(second().doc.units), opened);
             EXPECT_EQ(SelectedUnits(second()), (std::vector<int>{0, 1, 2}));
             EXPECT_EQ(scn::UndoLabel(second().history), "Paste Units");
             // Empties the list, so that three units in the next check can come only from the
             // second paste.
             keys(units(second()), "Delete");
         }},
        {"deleted there", [&] { return second().doc.units.size() == 0; },
         [&] {
             // As a text editor gives the lines back: plain text alone, CR LF, a blank line.
             QString text = QString::fromStdString(plain);
             text.replace(QLatin1String("\n"), QLatin1String("\r\n"));
             // setText replaces everything on the clipboard, the scenario format included, so this
             // paste has nothing but plain text to read.
             QApplication::clipboard()->setText(QStringLiteral("\r\n") + text);
             keys(units(second()), "Ctrl+V");
         }},
        {"pasted from the text editor", [&] { return idle(second()) && second().doc.units.size() == 3; },
         [&] {
             EXPECT_EQ(Texts(second().doc.units), opened);
             // Pasting and deleting in the second window must leave the first one's units as they
             // were.
             EXPECT_EQ(Texts(first().doc.units), opened);
             pf::post_quit(model(), 0);
             backend->wake();
         }},
    });
}

} // namespace
