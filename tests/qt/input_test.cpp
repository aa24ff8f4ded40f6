// What the user does to the widgets reaches the model as its input, and the
// model's answer shows in the widgets.
#include "qt_support.h"

#include <QCheckBox>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QAbstractItemView>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QToolTip>

#include <algorithm>
#include <functional>
#include <string>

using namespace qmtest;

namespace {

// Drives widgets with hand-built Qt events and compares three records of the outcome: the widget's
// own state, the model's state read through pf calls, and the messages gathered in received(). The
// helpers deliver through QApplication::sendEvent, which returns only after the widget has handled
// the event, so input arrives in the order the code sends it. Tests create their dialogs with
// record_proc, act, call pump, and then look at the messages. Messages pile up until
// received().clear(), so a check that something did not arrive needs a clear first if an earlier
// step could have produced it.
void type_text(QWidget* w, const QString& text) {
    for (QChar c : text) {
        // The key code is 0 and the character travels only as the event's text, which is what a
        // line edit inserts. Each QChar gets its own press, and no release follows.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

// Sends a key by its code with empty text, so it suits navigation and command keys; a plain letter
// sent this way would insert nothing in a line edit.
void press_key(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(w, &press);
}

// Takes the point in w's own coordinates. For an item view w must be the viewport, because
// visualRect answers in viewport coordinates.
void mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // Qt wants the buttons held after the event: none once the left button is released, the left
    // one for a press, a drag or a double-click.
    QMouseEvent ev(type, at, w->mapToGlobal(at), Qt::LeftButton,
                   type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, mods);
    QApplication::sendEvent(w, &ev);
}

void click_at(QWidget* w, QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    mouse(w, QEvent::MouseButtonPress, at, mods);
    mouse(w, QEvent::MouseButtonRelease, at, mods);
}

class Input : public QtFixture {};

TEST_F(Input, RadioClicksStayInsideTheirTemplateGroup) {
    const pf::Win main = pf::create_dialog(model(), 2, 0, record_proc);
    // The arguments are the first and last id of the group and the id to check, so 110 to 111 is
    // one group and 113 to 118 the other.
    pf::check_radio(main, 110, 111, 110);
    pf::check_radio(main, 113, 118, 113);
    auto* union_move = widget<QRadioButton>(main, 113);
    auto* reb_fire = widget<QRadioButton>(main, 117);
    auto* union_side = widget<QRadioButton>(main, 110);
    // Stops the test here if a control is missing, before the pointers are used.
    ASSERT_TRUE(union_move && reb_fire && union_side);
    EXPECT_TRUE(union_move->isChecked());

    // 117 lies in the group 113 to 118, so the check must leave 113 and must not touch 110.
    reb_fire->click();
    pump(main);
    EXPECT_TRUE(got_command(main, 117, pf::kNotifyClicked));
    EXPECT_TRUE(pf::is_checked(main, 117));
    EXPECT_TRUE(reb_fire->isChecked());
    EXPECT_FALSE(union_move->isChecked());
    EXPECT_TRUE(union_side->isChecked()); // the other group is untouched

    // A click on the checked button leaves it checked, as the model says.
    reb_fire->click();
    pump(main);
    EXPECT_TRUE(reb_fire->isChecked());

    // The model's own changes show.
    pf::check_radio(main, 110, 111, 111);
    // No pump comes before this check: the widget has to follow the model's change by the time
    // check_radio returns.
    EXPECT_FALSE(union_side->isChecked());
    EXPECT_TRUE(widget<QRadioButton>(main, 111)->isChecked());
}

TEST_F(Input, CheckBoxAndButtonClicksNotify) {
    const pf::Win main = pf::create_dialog(model(), 2, 0, record_proc);
    const pf::Win unit = pf::create_dialog(3, main, record_proc);
    auto* rout = widget<QCheckBox>(unit, 117);
    ASSERT_NE(rout, nullptr);
    EXPECT_FALSE(rout->isChecked());
    rout->click();
    pump(unit);
    EXPECT_TRUE(got_command(unit, 117, pf::kNotifyClicked));
    EXPECT_TRUE(pf::is_checked(unit, 117));
    EXPECT_TRUE(rout->isChecked());
    // A change made by the model must show on the box without a pump in between.
    pf::check_button(unit, 117, false);
    EXPECT_FALSE(rout->isChecked());

    widget<QPushButton>(unit, 5103)->click();
    pump(unit);
    EXPECT_TRUE(got_command(unit, 5103, pf::kNotifyClicked));
}

TEST_F(Input, TypedTextReachesTheModelAsWindows1252) {
    const pf::Win main = pf::create_dialog(model(), 2, 0, record_proc);
    auto* title = widget<QLineEdit>(main, 101);
    ASSERT_NE(title, nullptr);
    title->setFocus();

    type_text(title, QString::fromUtf8("Gett\u00e9 \u20ac"));
    pump(main);
    // In Windows-1252 the accented e is the single byte E9 and the euro sign the single byte 80,
    // so seven typed characters give seven bytes.
    EXPECT_EQ(pf::window_text(pf::get_item(main, 101)), "Gett\xe9 \x80");
    int changes = 0;
    for (const Received& r : received())
        if (r.msg == pf::Msg::Command && r.id == 101 && r.code == pf::kNotifyChange) ++changes;
    EXPECT_EQ(changes, 7); // one per keystroke

    // A character without a byte is refused at the box: nothing reaches the model.
    received().clear();
    // The capital omega has no place in Windows-1252. The clear before it removes the seven
    // earlier change messages, which would otherwise make the check for no change fail.
    type_text(title, QString::fromUtf8("\u03a9"));
    pump(main);
    EXPECT_EQ(title->text(), QString::fromUtf8("Gett\u00e9 \u20ac"));
    EXPECT_EQ(pf::window_text(pf::get_item(main, 101)), "Gett\xe9 \x80");
    EXPECT_FALSE(got_command(main, 101, pf::kNotifyChange));
    // The refusal is not silent: a tooltip appears and its text contains the refused character.
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_TRUE(QToolTip::text().contains(QString::fromUtf8("\u03a9")));

    // Text the model sets shows, decoded.
    pf::set_item_text(main, 119, "\x93" "12\x94");
    // 93 and 94 are the curly quotes in Windows-1252. The literal above is split because a hex
    // escape takes in every hex digit that follows, so the 12 would become part of it.
    EXPECT_EQ(widget<QLineEdit>(main, 119)->text(), QString::fromUtf8("\u201c12\u201d"));
}

TEST_F(Input, PastedLineBreaksBecomeBlanksAndTheTitleTakes79Characters) {
    const pf::Win main = pf::create_dialog(model(), 2, 0, record_proc);
    auto* title = widget<QLineEdit>(main, 101);
    auto* year = widget<QLineEdit>(main, 104);
    ASSERT_TRUE(title && year);
    EXPECT_EQ(title->maxLength(), 79);

    title->setFocus();
    QApplication::clipboard()->setText(QStringLiteral("Harrow\r\nCreek\n"));
    title->paste();
    // Each break character becomes one blank: CR LF gives two between the words, and the final LF
    // gives one at the end.
    EXPECT_EQ(title->text(), QStringLiteral("Harrow  Creek ")); // the box's own edit, before the model answers
    pump(main);
    EXPECT_EQ(title->text(), QStringLiteral("Harrow  Creek "));
    EXPECT_EQ(pf::window_text(pf::get_item(main, 101)), "Harrow  Creek ");

    year->setFocus();
    QApplication::clipboard()->setText(QStringLiteral("18\n63"));
    year->paste();
    pump(main);
    EXPECT_EQ(pf::window_text(pf::get_item(main, 104)), "18 63");

    // A long paste keeps what fits; a full box refuses what is typed.
    title->clear();
    title->setFocus();
    // The box was cleared first so that the whole limit is free: of 112 characters, 79 go in and
    // 33 are dropped.
    QApplication::clipboard()->setText(QString(112, QLatin1Char('P')));
    title->paste();
    pump(main);
    EXPECT_EQ(title->text(), QString(79, QLatin1Char('P')));
    EXPECT_EQ(pf::window_text(pf::get_item(main, 101)), std::string(79, 'P'));
    // The paste has reported a change of its own; without this clear the check below could not
    // tell it from one caused by the refused x.
    received().clear();
    type_text(title, QStringLiteral("x"));
    pump(main);
    EXPECT_EQ(pf::window_text(pf::get_item(main, 101)), std::string(79, 'P'));
    EXPECT_FALSE(got_command(main, 101, pf::kNotifyChange));
}

TEST_F(Input, ListSelectionAndDoubleClickNotify) {
    const pf::Win main = pf::create_dialog(model(), 2, 0, record_proc);
    for (const char* e : {"1.1 B", "1.2 A", "1.3 C"}) pf::lb_append(main, 109, e);
    // Item views lay out their rows lazily, so the event loop runs before row counts and positions
    // are read.
    QCoreApplication::processEvents();
    auto* view = widget<QAbstractItemView>(main, 109);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->model()->rowCount(), 3);

    const QPoint second = view->visualRect(view->model()->index(1, 0)).center();
    click_at(view->viewport(), second);
    pump(main);
    EXPECT_EQ(pf::lb_selected(main, 109), 1);
    EXPECT_TRUE(got_command(main, 109, pf::kNotifySelChange));

    // This is Qt's order for a double-click: the second press is replaced by the double-click
    // event, and each half ends with a release.
    mouse(view->viewport(), QEvent::MouseButtonPress, second);
    mouse(view->viewport(), QEvent::MouseButtonRelease, second);
    mouse(view->viewport(), QEvent::MouseButtonDblClick, second);
    mouse(view->viewport(), QEvent::MouseButtonRelease, second);
    pump(main);
    EXPECT_TRUE(got_command(main, 109, pf::kNotifyDblClk));

    // The right button picks nothing.
    received().clear();
    // The same four events are built by hand because mouse() sends only the left button. They aim
    // at row 0 while row 1 is selected, so a wrong pick would show in the selection.
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                           QEvent::MouseButtonRelease}) {
        const QPoint first = view->visualRect(view->model()->index(0, 0)).center();
        QMouseEvent ev(t, first, view->viewport()->mapToGlobal(first), Qt::RightButton,
                       t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &ev);
    }
    pump(main);
    EXPECT_EQ(pf::lb_selected(main, 109), 1);
    EXPECT_FALSE(got_command(main, 109, pf::kNotifySelChange));
    EXPECT_FALSE(got_command(main, 109, pf::kNotifyDblClk));

    // Selecting from the program shows, and is not reported back.
    received().clear();
    pf::lb_select(main, 109, 2);
    pump(main);
    // The row moves in the view although no notification comes: only the user's own picks are
    // reported.
    EXPECT_EQ(view->currentIndex().row(), 2);
    EXPECT_FALSE(got_command(main, 109, pf::kNotifySelChange));
}

TEST_F(Input, ExtendedListTakesCtrlAndShiftAndShowsTheModelsSelection) {
    const pf::Win main = pf::create_dialog(model(), 2, 0, record_proc);
    for (int i = 0; i < 8; ++i) pf::lb_append(main, 109, "1." + std::to_string(i) + " entry");
    for (const char* e : {"a", "b", "c"}) pf::lb_append(main, 107, e);
    QCoreApplication::processEvents();
    auto* view = widget<QAbstractItemView>(main, 109);
    ASSERT_NE(view, nullptr);
    // Works out the position at each call, so a step aims at where the row is at that moment.
    auto row = [&](int r) { return view->visualRect(view->model()->index(r, 0)).center(); };
    // Walks the entries from the top, so the rows come out ascending and compare directly with the
    // expected lists.
    auto model_sel = [&](int id) {
        std::vector<int> on;
        for (int i = 0; i < pf::lb_count(main, id); ++i)
            if (pf::lb_is_selected(main, id, i)) on.push_back(i);
        return on;
    };
    auto view_sel = [&](QAbstractItemView* v) {
        std::vector<int> on;
        for (const QModelIndex& i : v->selectionModel()->selectedIndexes()) on.push_back(i.row());
        // selectedIndexes promises no order, so the rows are sorted before they are compared.
        std::sort(on.begin(), on.end());
        return on;
    };
    // Each step starts from the state the one before it left, so steps can't be reordered or
    // dropped alone. Ctrl+click on row 2 removes it but makes it the new anchor, which is why
    // Shift+Down then selects 2 and 3. Ctrl+Down moves only the focus, to 4, and Ctrl+Space adds
    // that row; a plain Down drops them all for row 5.
    const struct {
        const char* what;
        std::function<void()> act;
        std::vector<int> selected;
        int focus;
    } steps[] = {
        {"click", [&] { click_at(view->viewport(), row(1)); }, {1}, 1},
        {"Shift+click", [&] { click_at(view->viewport(), row(4), Qt::ShiftModifier); }, {1, 2, 3, 4}, 4},
        {"Ctrl+click", [&] { click_at(view->viewport(), row(6), Qt::ControlModifier); }, {1, 2, 3, 4, 6}, 6},
        {"Ctrl+click on a selected entry", [&] { click_at(view->viewport(), row(2), Qt::ControlModifier); },
         {1, 3, 4, 6}, 2},
        {"Shift+Down", [&] { press_key(view, Qt::Key_Down, Qt::ShiftModifier); }, {2, 3}, 3},
        {"Ctrl+Down", [&] { press_key(view, Qt::Key_Down, Qt::ControlModifier); }, {2, 3}, 4},
        {"Ctrl+Space", [&] { press_key(view, Qt::Key_Space, Qt::ControlModifier); }, {2, 3, 4}, 4},
        {"Down", [&] { press_key(view, Qt::Key_Down); }, {5}, 5},
        {"drag from 1 to 3",
         [&] {
             // Moves through row 2 rather than jumping to 3, so the selection grows as 1, then 1
             // to 2, then 1 to 3, with a notification for each; the release adds none.
             mouse(view->viewport(), QEvent::MouseButtonPress, row(1));
             mouse(view->viewport(), QEvent::MouseMove, row(2));
             mouse(view->viewport(), QEvent::MouseMove, row(3));
             mouse(view->viewport(), QEvent::MouseButtonRelease, row(3));
         },
         {1, 2, 3}, 3},
    };
    view->setFocus();
    int notified = 0;
    for (const auto& st : steps) {
        SCOPED_TRACE(st.what);
        // Clearing at each step makes the check at the end of the loop speak for this step alone,
        // while notified adds up over all of them.
        received().clear();
        st.act();
        pump(main);
        EXPECT_EQ(model_sel(109), st.selected);
        // With several entries selected, lb_selected gives the entry with the focus, even one that
        // is not selected, such as 4 after Ctrl+Down.
        EXPECT_EQ(pf::lb_selected(main, 109), st.focus);
        EXPECT_EQ(view_sel(view), st.selected);
        EXPECT_EQ(view->currentIndex().row(), st.focus);
        for (const Received& r : received()) notified += r.id == 109 && r.code == pf::kNotifySelChange;
        EXPECT_TRUE(got_command(main, 109, pf::kNotifySelChange));
    }
    // Eight single steps give one each, including Ctrl+Down, which leaves the selection as it was;
    // the drag gives three.
    EXPECT_EQ(notified, 11); // the drag picks three entries

    // Ctrl+A selects every entry in the model, and the view shows it; the focus stays.
    press_key(view, Qt::Key_A, Qt::ControlModifier);
    pump(main);
    EXPECT_EQ(model_sel(109), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(view_sel(view), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    // Row 3 is where the drag ended.
    EXPECT_EQ(pf::lb_selected(main, 109), 3);

    // The Units list extends too; taking the focus with Tab selects nothing.
    auto* units = widget<QAbstractItemView>(main, 107);
    received().clear();
    // Qt's item views normally make an entry current when the keyboard brings them the focus; here
    // the current index must stay invalid and the model must report -1.
    units->setFocus(Qt::TabFocusReason);
    pump(main);
    EXPECT_EQ(pf::lb_selected(main, 107), -1);
    EXPECT_FALSE(units->currentIndex().isValid());
    EXPECT_FALSE(got_command(main, 107, pf::kNotifySelChange));
    const QPoint first = units->visualRect(units->model()->index(0, 0)).center();
    const QPoint third = units->visualRect(units->model()->index(2, 0)).center();
    click_at(units->viewport(), first);
    click_at(units->viewport(), third, Qt::ShiftModifier);
    pump(main);
    EXPECT_EQ(model_sel(107), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(view_sel(units), (std::vector<int>{0, 1, 2}));

    // A plain list (the Objectives list) keeps one selected entry, modifiers
    // or not, and a click below the entries takes nothing away.
    const pf::Win obj = pf::create_dialog(model(), 4, main, record_proc);
    for (const char* e : {"a", "b", "c"}) pf::lb_append(obj, 101, e);
    QCoreApplication::processEvents();
    auto* plain = widget<QAbstractItemView>(obj, 101);
    ASSERT_NE(plain, nullptr);
    // model_sel reads from main, so the second dialog needs its own reader. Ids repeat between
    // dialogs: 101 is the title box in main and a list here.
    auto plain_sel = [&] {
        std::vector<int> on;
        for (int i = 0; i < pf::lb_count(obj, 101); ++i)
            if (pf::lb_is_selected(obj, 101, i)) on.push_back(i);
        return on;
    };
    const QPoint p1 = plain->visualRect(plain->model()->index(0, 0)).center();
    const QPoint p3 = plain->visualRect(plain->model()->index(2, 0)).center();
    click_at(plain->viewport(), p1);
    // In an extended list this would select rows 0 to 2; here it only moves the selection to row
    // 2.
    click_at(plain->viewport(), p3, Qt::ShiftModifier);
    pump(obj);
    EXPECT_EQ(plain_sel(), (std::vector<int>{2}));
    EXPECT_EQ(view_sel(plain), (std::vector<int>{2}));
    // Ctrl+click on a selected entry would remove it in an extended list; here it has to stay.
    click_at(plain->viewport(), p3, Qt::ControlModifier);
    click_at(plain->viewport(), QPoint(p3.x(), plain->viewport()->height() - 2)); // below the entries
    pump(obj);
    EXPECT_EQ(plain_sel(), (std::vector<int>{2}));
    EXPECT_EQ(view_sel(plain), (std::vector<int>{2}));
    pf::destroy_window(obj);
}

TEST_F(Input, DialogKeysAndCloseGoToTheModel) {
    const pf::Win main = pf::create_dialog(model(), 2, 0, record_proc);
    pf::set_focus(pf::get_item(main, 101));
    QWidget* win = backend->window_of(main);
    // A window's focusWidget is the child that last took the focus within it, and it answers even
    // while the window is not active, so the keys below go there.
    EXPECT_EQ(win->focusWidget(), backend->widget_of(pf::get_item(main, 101)));

    // Tab moves to the next tab stop, the month box; Shift+Tab back.
    press_key(win->focusWidget(), Qt::Key_Tab);
    pump(main);
    EXPECT_EQ(pf::focus(model()), pf::get_item(main, 102));
    EXPECT_EQ(win->focusWidget(), backend->widget_of(pf::get_item(main, 102)));
    // Qt reports Shift+Tab as its own key, Backtab, with the Shift modifier still set.
    press_key(win->focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    pump(main);
    EXPECT_EQ(pf::focus(model()), pf::get_item(main, 101));

    // Enter without a default button gives command 1, Escape command 2.
    press_key(win->focusWidget(), Qt::Key_Return);
    // Both keys go out before one pump, and each must arrive as a command of its own, with code 0
    // instead of a button's click code.
    press_key(win->focusWidget(), Qt::Key_Escape);
    pump(main);
    EXPECT_TRUE(got_command(main, pf::kIdOk, 0));
    EXPECT_TRUE(got_command(main, pf::kIdCancel, 0));

    // The menu bar keeps its own keys.
    received().clear();
    auto* bar = win->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    bar->setFocus();
    // Checks the application's real focus, not just the window's remembered child, before the keys
    // are sent to the bar.
    ASSERT_EQ(QApplication::focusWidget(), bar);
    press_key(bar, Qt::Key_Escape);
    press_key(bar, Qt::Key_Right);
    pump(main);
    EXPECT_FALSE(got_command(main, pf::kIdCancel, 0));

    // Closing the window asks the procedure; the window stays until it is destroyed.
    received().clear();
    win->close();
    pump(main);
    bool closed = false;
    for (const Received& r : received()) closed |= r.dlg == main && r.msg == pf::Msg::Close;
    EXPECT_TRUE(closed);
    // The procedure only records the message and destroys nothing, so the window must still exist
    // and be visible.
    EXPECT_TRUE(pf::is_window(main));
    EXPECT_TRUE(backend->window_of(main)->isVisible());
}

TEST_F(Input, ClickOnTheDialogOutsideButtonsGivesMouseDown) {
    const pf::Win main = pf::create_dialog(model(), 2, 0, record_proc);
    const pf::Win about = pf::create_dialog(1, main, record_proc);
    const res::Base b = backend->base_units(about);
    // On the centred text at 9,12: the label lets the click through to the dialog.
    QWidget* client = backend->client_of(about);
    // Dialog units are quarters of the base width and eighths of the base height. With a base of 8
    // by 16, the point 20,16 becomes pixel 40,32. Multiplying before dividing keeps the integer
    // division from losing the fraction early.
    const QPoint at(20 * b.x / 4, 16 * b.y / 8);
    // childAt passes over widgets that are transparent to the mouse, so null here means the click
    // lands on the dialog's own surface.
    EXPECT_EQ(client->childAt(at), nullptr);
    const QPoint ok(80 * b.x / 4, 124 * b.y / 8);
    // Shows that the conversion hits a known control, so the null above is not just the result of
    // a misplaced point.
    EXPECT_EQ(client->childAt(ok), backend->widget_of(pf::get_item(about, 1)));
    click_at(client, at);
    pump(about);
    // The message carries the position in dialog units, x in id and y in code, so the pixels must
    // convert back to 20 and 16. If several such messages came, the last one decides.
    bool down = false;
    for (const Received& r : received())
        if (r.dlg == about && r.msg == pf::Msg::LButtonDown) down = r.id == 20 && r.code == 16;
    EXPECT_TRUE(down);
}

} // namespace
