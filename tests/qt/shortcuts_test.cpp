// The menus' shortcut keys under the Qt backend, pressed as a user presses
// them: each chooses its item in the main window, the main menu's keys
// choose the main window's items from the map and checker windows too, and
// items the program puts into a submenu are chosen like the template's.
#include "qt_support.h"

#include "resources/ids.h"

#include <QAction>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <string>

using namespace qmtest;

namespace {

class Shortcuts : public QtFixture {
protected:
    bool active(pf::Win dlg) {
        QWidget* w = backend->window_of(dlg);
        w->show();
        w->activateWindow();
        const bool ok = QTest::qWaitForWindowActive(w);
        pump(dlg);
        return ok;
    }
    void press(QWidget* w, const char* keys) { QTest::keySequence(w, QKeySequence(QString::fromLatin1(keys))); }
    int commands(pf::Win dlg, int id) {
        int n = 0;
        for (const Received& r : received()) n += r.dlg == dlg && r.msg == pf::Msg::Command && r.id == id;
        return n;
    }
    QMenu* submenu(pf::Win dlg, const char* text) {
        for (QMenu* m : backend->window_of(dlg)->findChildren<QMenu*>())
            if (m->menuAction()->text() == QString::fromLatin1(text)) return m;
        return nullptr;
    }
};

struct KeyCase {
    const char* keys;
    int command;
};

constexpr KeyCase kMainKeys[] = {
    {"Ctrl+N", ids::kCmdNew},     {"Ctrl+O", ids::kCmdOpen},        {"Ctrl+S", ids::kCmdSave},
    {"Ctrl+Shift+S", ids::kCmdSaveAs}, {"Ctrl+Q", ids::kCmdExit},   {"F1", ids::kCmdHelp},
    {"Ctrl+Z", ids::kCmdUndo},    {"Ctrl+Y", ids::kCmdRedo},        {"Ctrl+F", ids::kCmdFind},
    {"Ctrl+M", ids::kCmdMap},     {"F7", ids::kCmdCheck},
};

TEST_F(Shortcuts, EachKeyChoosesItsItemOfTheMainMenu) {
    const pf::Win main = qmtest::MainWindow(record_proc);
    for (int c : {ids::kCmdUndo, ids::kCmdRedo}) pf::set_menu_item(main, c, "x", true);
    ASSERT_TRUE(active(main));
    pf::set_focus(pf::get_item(main, ids::kIdUnits));
    pump(main);
    for (const KeyCase& k : kMainKeys) {
        SCOPED_TRACE(k.keys);
        received().clear();
        press(QApplication::focusWidget(), k.keys);
        pump(main);
        EXPECT_EQ(commands(main, k.command), 1);
        EXPECT_EQ(received().size(), 1u); // nothing else: no key reached the list
    }
}

TEST_F(Shortcuts, TheMainMenusKeysChooseItsItemsFromTheMapAndCheckerWindows) {
    const pf::Win main = qmtest::MainWindow(record_proc);
    pf::set_menu_item(main, ids::kCmdUndo, "&Undo Move", true);
    pf::set_menu_item(main, ids::kCmdRedo, "&Redo", false); // greyed: its keys do nothing
    ASSERT_TRUE(active(main));
    for (int tmpl : {res::kMapTemplate, int(ids::kTmplCheck)}) {
        SCOPED_TRACE(tmpl);
        const pf::Win other = pf::create_dialog(tmpl, main, record_proc);
        ASSERT_TRUE(active(other));
        QWidget* in = QApplication::focusWidget() ? QApplication::focusWidget() : backend->window_of(other);
        ASSERT_EQ(in->window(), backend->window_of(other));
        for (const KeyCase& k : kMainKeys) {
            SCOPED_TRACE(k.keys);
            received().clear();
            press(in, k.keys);
            pump(other);
            EXPECT_EQ(commands(main, k.command), k.command == ids::kCmdRedo ? 0 : 1);
            EXPECT_EQ(commands(other, k.command), 0);
        }
        // F3 and Shift+F3 are the window's own keys, as in the main window.
        received().clear();
        QTest::keyClick(in, Qt::Key_F3);
        QTest::keyClick(in, Qt::Key_F3, Qt::ShiftModifier);
        pump(other);
        int keys_down = 0;
        for (const Received& r : received())
            keys_down += r.dlg == other && r.msg == pf::Msg::KeyDown &&
                         (r.id == int(pf::Key::F3) || r.id == int(pf::Key::ShiftF3));
        EXPECT_EQ(keys_down, 2);
        pf::destroy_window(other);
        pump(main);
    }
}

TEST_F(Shortcuts, ItemsPutIntoASubmenuAreShownAboveItsOwnAndChosenLikeThem) {
    const pf::Win main = qmtest::MainWindow(record_proc);
    QMenu* recent = submenu(main, "&Recent Files");
    ASSERT_NE(recent, nullptr);
    auto texts = [&] {
        QStringList t;
        for (QAction* a : recent->actions()) t << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return t;
    };
    EXPECT_EQ(texts(), QStringList{"&Clear"});
    pf::set_menu_entries(main, ids::kMenuRecent, {{2151, "&1 /a/b.scn"}, {2152, "&2 /a/c.scn"}});
    EXPECT_EQ(texts(), (QStringList{"&1 /a/b.scn", "&2 /a/c.scn", "-", "&Clear"}));
    pf::set_menu_entries(main, ids::kMenuRecent, {{2151, "&1 /a/d.scn"}}); // in place of the others
    EXPECT_EQ(texts(), (QStringList{"&1 /a/d.scn", "-", "&Clear"}));
    pf::set_menu_item(main, 2151, "&1 /a/e.scn", false);
    EXPECT_FALSE(recent->actions().front()->isEnabled());
    EXPECT_EQ(recent->actions().front()->text(), "&1 /a/e.scn");
    pf::set_menu_item(main, 2151, "&1 /a/e.scn", true);
    EXPECT_FALSE(recent->actions().back()->isEnabled()); // Clear starts greyed
    pf::set_menu_item(main, ids::kCmdRecentClear, "&Clear", true);
    recent->actions().front()->trigger();
    recent->actions().back()->trigger();
    pump(main);
    EXPECT_EQ(commands(main, 2151), 1);
    EXPECT_EQ(commands(main, ids::kCmdRecentClear), 1);
    pf::set_menu_entries(main, ids::kMenuRecent, {});
    EXPECT_EQ(texts(), QStringList{"&Clear"});
}

// The Window menu: a menu of the bar that holds only the program's items,
// the checkable one showing the model's check mark.
TEST_F(Shortcuts, AMenuOfTheBarTakesTheProgramsItemsWithTheirCheckMarks) {
    const pf::Win main = qmtest::MainWindow(record_proc);
    QMenu* window = submenu(main, "&Window");
    ASSERT_NE(window, nullptr);
    auto texts = [&] {
        QStringList t;
        for (QAction* a : window->actions())
            t << a->text() + (a->isCheckable() ? (a->isChecked() ? " [x]" : " [ ]") : "");
        return t;
    };
    pf::set_menu_entries(main, ids::kMenuWindow, {{2131, "&1 /a/b.scn"}, {2132, "&2 NONAME.SCN", true}});
    pf::check_menu_item(main, 2132, true);
    EXPECT_EQ(texts(), (QStringList{"&1 /a/b.scn", "&2 NONAME.SCN [x]"}));
    // Made again with the mark on the other: no line above them, no box left over.
    pf::check_menu_item(main, 2132, false);
    pf::check_menu_item(main, 2131, true);
    pf::set_menu_entries(main, ids::kMenuWindow, {{2131, "&1 /a/b.scn", true}, {2132, "&2 NONAME.SCN"}});
    EXPECT_EQ(texts(), (QStringList{"&1 /a/b.scn [x]", "&2 NONAME.SCN"}));
    window->actions().back()->trigger();
    pump(main);
    EXPECT_EQ(commands(main, 2132), 1);
    window->actions().front()->trigger(); // the mark is the model's to move
    pump(main);
    EXPECT_EQ(commands(main, 2131), 1);
    EXPECT_EQ(texts(), (QStringList{"&1 /a/b.scn [x]", "&2 NONAME.SCN"}));
}

} // namespace
