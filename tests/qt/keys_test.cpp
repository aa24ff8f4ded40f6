// The keyboard and the window frames under the Qt backend, with real Qt input
// events: Alt+letter, Tab through lists and radio groups, Enter, Delete, F3
// and Escape, the focus mark, and window sizes.
#include "qt_support.h"

#include "scenario/liststore.h"

#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QScrollBar>
#include <QWheelEvent>

using namespace qmtest;

namespace {

class Keys : public QtFixture {
protected:
    // The widget that has Qt's focus, as the model's control.
    pf::Win qt_focus() { return backend->control_at(QApplication::focusWidget()); }
    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWidget* w = QApplication::focusWidget();
        ASSERT_NE(w, nullptr);
        QTest::keyClick(w, Qt::Key(k), mods);
    }
    // Whether the whole height of entry `row` can be seen in the view.
    static bool in_view(QAbstractItemView* v, int row) {
        const QRect r = v->visualRect(v->model()->index(row, 0));
        return r.isValid() && r.top() >= 0 && r.bottom() < v->viewport()->height();
    }
    // Waits until the dialog's window is active and hands the focus change
    // that activation brings to the model.
    bool active(pf::Win dlg) {
        const bool ok = QTest::qWaitForWindowActive(backend->window_of(dlg));
        pump(dlg);
        return ok;
    }
};

TEST_F(Keys, AltLetterOpensAMenuInTheMainWindowAndTypesNothingAnywhere) {
    const pf::Win main = pf::create_dialog(model(), 2, 0, record_proc);
    ASSERT_TRUE(active(main));
    pf::set_focus(pf::get_item(main, 101));
    pump(main);
    auto* title = widget<QLineEdit>(main, 101);
    ASSERT_EQ(QApplication::focusWidget(), title);
    key(Qt::Key_X, Qt::AltModifier); // no menu has X
    pump(main);
    EXPECT_EQ(title->text(), "");
    key(Qt::Key_E, Qt::AltModifier);
    pump(main);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), "&Edit");
    menu->close();
    pump(main);
    key(Qt::Key_H, Qt::AltModifier); // the menu at the right end of the bar
    pump(main);
    menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), "&Help");
    menu->close();
    pump(main);
    EXPECT_EQ(title->text(), "");
    EXPECT_FALSE(got_command(main, 101, pf::kNotifyChange));

    // A dialog has no menu: Alt+letter does nothing in its boxes, typed letters still go in.
    const pf::Win unit = pf::create_dialog(3, main, record_proc);
    ASSERT_TRUE(active(unit));
    pf::set_focus(pf::get_item(unit, 116));
    pump(unit);
    auto* st = widget<QLineEdit>(unit, 116);
    ASSERT_EQ(QApplication::focusWidget(), st);
    for (int k : {Qt::Key_E, Qt::Key_O, Qt::Key_Q}) key(k, Qt::AltModifier);
    QTest::keyClicks(st, "42");
    pump(unit);
    EXPECT_EQ(st->text(), "42");
    EXPECT_EQ(pf::get_item_text(unit, 116), "42");
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST_F(Keys, TabGoesThroughTheListsAndEntersRadioGroupsAtTheirCheckedButton) {
    const pf::Win main = pf::create_dialog(model(), 2, 0, record_proc);
    ASSERT_TRUE(active(main));
    pf::check_radio(main, 110, 111, 111);
    pf::check_radio(main, 113, 118, 117);
    pf::set_focus(pf::get_item(main, 106));
    pump(main);
    std::vector<int> seen;
    for (int i = 0; i < 6; ++i) {
        key(Qt::Key_Tab);
        pump(main);
        EXPECT_EQ(qt_focus(), pf::focus(model())); // Qt's focus is the model's
        seen.push_back(pf::item_id(qt_focus()));
    }
    EXPECT_EQ(seen, (std::vector<int>{107, 108, 109, 111, 117, 119}));
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    pump(main);
    EXPECT_EQ(pf::item_id(qt_focus()), 117);
    EXPECT_TRUE(widget<QRadioButton>(main, 117)->hasFocus());
    // A list taking the focus by Tab selects nothing.
    EXPECT_EQ(pf::lb_selected(main, 107), -1);
    EXPECT_FALSE(got_command(main, 107, pf::kNotifySelChange));
}

TEST_F(Keys, EnterAndDeleteOnAFocusedListAndF3ReachTheModel) {
    const pf::Win main = pf::create_dialog(model(), 2, 0, record_proc);
    ASSERT_TRUE(active(main));
    for (const char* e : {"a", "b"}) pf::lb_append(main, 107, e);
    pf::lb_select(main, 107, 0);
    pf::set_focus(pf::get_item(main, 107));
    pump(main);
    ASSERT_EQ(qt_focus(), pf::get_item(main, 107));
    key(Qt::Key_Return);
    key(Qt::Key_Delete);
    key(Qt::Key_F3);
    key(Qt::Key_F3, Qt::ShiftModifier);
    pump(main);
    EXPECT_TRUE(got_command(main, 107, pf::kNotifyEnter));
    EXPECT_TRUE(got_command(main, 107, pf::kNotifyDelete));
    EXPECT_FALSE(got_command(main, pf::kIdOk, 0)); // Enter went to the list, not to command 1
    int keys_down = 0;
    for (const Received& r : received())
        keys_down += r.msg == pf::Msg::KeyDown && (r.id == int(pf::Key::F3) || r.id == int(pf::Key::ShiftF3));
    EXPECT_EQ(keys_down, 2);

    // In an edit box Delete stays the box's own key.
    received().clear();
    pf::set_item_text(main, 101, "abc");
    pf::set_focus(pf::get_item(main, 101));
    pump(main);
    auto* title = widget<QLineEdit>(main, 101);
    title->setCursorPosition(0);
    key(Qt::Key_Delete);
    pump(main);
    EXPECT_EQ(pf::get_item_text(main, 101), "bc");
    for (const Received& r : received()) EXPECT_NE(r.msg, pf::Msg::KeyDown);
}

TEST_F(Keys, EscapeInAnEditingDialogPressesItsCancelButton) {
    const pf::Win main = pf::create_dialog(model(), 2, 0, record_proc);
    ASSERT_TRUE(active(main));
    for (int tmpl : {3, 4, 5, 6}) {
        SCOPED_TRACE(tmpl);
        received().clear();
        const pf::Win d = pf::create_dialog(tmpl, main, record_proc);
        ASSERT_TRUE(active(d));
        ASSERT_EQ(pf::parent_of(qt_focus()), d);
        key(Qt::Key_Escape);
        pump(d);
        EXPECT_TRUE(got_command(d, 5103, pf::kNotifyClicked));
        EXPECT_FALSE(got_command(d, pf::kIdCancel, 0));
        pf::destroy_window(d);
    }
}

// The focus mark: each kind of button looks different with the focus, however it came.
TEST_F(Keys, ButtonsCheckBoxesAndRadioButtonsShowTheFocus) {
    const pf::Win main = pf::create_dialog(model(), 2, 0, record_proc);
    ASSERT_TRUE(active(main));
    const pf::Win unit = pf::create_dialog(3, main, record_proc);
    ASSERT_TRUE(active(unit));
    const struct {
        pf::Win dlg;
        int id;
        const char* what;
    } cases[] = {
        {unit, 5103, "push button"}, {unit, 117, "check box"}, {unit, 105, "radio button without text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget* w = backend->widget_of(pf::get_item(c.dlg, c.id));
        pf::set_focus(pf::get_item(unit, 116));
        pump(unit);
        const QImage plain = w->grab().toImage();
        pf::set_focus(pf::get_item(c.dlg, c.id)); // as the model gives it: Tab, arrows, a click
        pump(unit);
        ASSERT_TRUE(w->hasFocus());
        EXPECT_NE(w->grab().toImage(), plain);
    }
    // A text-left radio button and one with text on the right, focused by a
    // click on the button that is already checked, so only the focus changes.
    pf::destroy_window(unit);
    ASSERT_TRUE(active(main));
    pf::check_radio(main, 110, 111, 110);
    pf::check_radio(main, 113, 118, 113);
    for (int id : {113, 110}) {
        SCOPED_TRACE(id);
        QWidget* w = backend->widget_of(pf::get_item(main, id));
        pf::set_focus(pf::get_item(main, 101));
        pump(main);
        const QImage plain = w->grab().toImage();
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(w->width() - 4, w->height() / 2));
        QTest::mouseMove(backend->window_of(main), QPoint(1, 1)); // no hover look
        pump(main);
        ASSERT_TRUE(w->hasFocus());
        EXPECT_TRUE(pf::is_checked(main, id));
        EXPECT_NE(w->grab().toImage(), plain);
    }
}

TEST_F(Keys, TheListWithTheFocusShowsTheFocusFrame) {
    const pf::Win main = pf::create_dialog(model(), 2, 0, record_proc);
    ASSERT_TRUE(active(main));
    for (int id : {107, 108, 109}) {
        SCOPED_TRACE(id);
        QWidget* w = backend->widget_of(pf::get_item(main, id));
        pf::set_focus(pf::get_item(main, 101));
        pump(main);
        const QImage plain = w->grab().toImage();
        pf::set_focus(pf::get_item(main, id));
        pump(main);
        ASSERT_TRUE(w->hasFocus());
        const QImage focused = w->grab().toImage();
        EXPECT_NE(focused, plain);
        // On its frame, not on its rows: the inside away from the edge is as it was.
        const QRect inside = w->rect().adjusted(6, 6, -6, -6);
        EXPECT_EQ(focused.copy(inside), plain.copy(inside));
        pf::set_focus(pf::get_item(main, 101));
        pump(main);
        EXPECT_EQ(w->grab().toImage(), plain); // and gone with the focus
    }
}

TEST_F(Keys, NoWindowIsSmallerThanItsTemplateAndTheMainListsTakeTheExtraRoom) {
    const pf::Win main = pf::create_dialog(model(), 2, 0, record_proc);
    const pf::Win unit = pf::create_dialog(3, main, record_proc);
    QWidget* uw = backend->window_of(unit);
    const QSize unit_size = uw->size();
    uw->resize(unit_size.width() / 2, unit_size.height() / 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(uw->size(), unit_size);
    EXPECT_EQ(uw->minimumSize(), unit_size);
    pf::destroy_window(unit);

    QWidget* mw = backend->window_of(main);
    QWidget* client = backend->client_of(main);
    const QSize at_template = mw->size();
    auto rect = [&](int id) { return backend->widget_of(pf::get_item(main, id))->geometry(); };
    std::map<int, QRect> before;
    for (pf::Win k : pf::children(main)) before[pf::item_id(k) * 1000 + int(before.size())] = backend->widget_of(k)->geometry();
    const QRect units = rect(107), reserves = rect(108), oob = rect(109);

    mw->resize(at_template.width() + 100, at_template.height() + 40);
    QCoreApplication::processEvents();
    ASSERT_EQ(client->width(), at_template.width() + 100);
    EXPECT_EQ(rect(107), units.adjusted(0, 0, 60, 0));
    EXPECT_EQ(rect(108), reserves.adjusted(60, 0, 100, 0));
    EXPECT_EQ(rect(109), oob.adjusted(0, 0, 100, 40));
    for (pf::Win k : pf::children(main)) {
        const int id = pf::item_id(k);
        if (id == 107 || id == 108 || id == 109) continue;
        const res::Control* c = pf::control_template(k);
        const res::Base b = backend->base_units(main);
        const res::Rect r = res::to_pixels(b, c->x, c->y, c->w, c->h);
        EXPECT_EQ(backend->widget_of(k)->pos(), QPoint(r.x, r.y)) << id; // in its template place
    }
    EXPECT_FALSE(rect(108).intersects(rect(107)));

    // Back at the template's size every control stands where it did.
    mw->resize(at_template);
    QCoreApplication::processEvents();
    std::map<int, QRect> after;
    for (pf::Win k : pf::children(main)) after[pf::item_id(k) * 1000 + int(after.size())] = backend->widget_of(k)->geometry();
    EXPECT_EQ(after, before);
    mw->resize(at_template.width() - 50, at_template.height() - 50);
    QCoreApplication::processEvents();
    EXPECT_EQ(mw->size(), at_template);
}

} // namespace

namespace {

// A wheel turn over a list's entries, as the mouse gives it.
void wheel(QAbstractItemView* v, int notches) {
    const QPoint at = v->viewport()->rect().center();
    QWheelEvent ev(at, v->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120 * notches), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(v->viewport(), &ev);
}

class ListClicks : public Keys {};

TEST_F(ListClicks, AClickPicksTheRowUnderThePointerAfterAWheelScroll) {
    const pf::Win main = pf::create_dialog(model(), 2, 0, record_proc);
    ASSERT_TRUE(active(main));
    for (int id : {107, 108, 109}) {
        SCOPED_TRACE(id);
        for (int i = 0; i < 200; ++i) pf::lb_insert(main, id, -1, "entry " + std::to_string(1000 + i));
        pf::lb_select(main, id, 3);
        pf::set_focus(pf::get_item(main, 120)); // as after a click on Add Unit
        pump(main);
        auto* v = widget<QAbstractItemView>(main, id);
        ASSERT_TRUE(in_view(v, 3));
        wheel(v, 10);
        QCoreApplication::processEvents();
        ASSERT_FALSE(in_view(v, 3)); // the old selection is out of sight
        const QPoint at(v->viewport()->width() / 3, v->viewport()->height() / 2);
        const int aimed = v->indexAt(at).row();
        ASSERT_GT(aimed, 3);
        QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        pump(main);
        EXPECT_EQ(pf::lb_selected(main, id), aimed);
        EXPECT_EQ(v->indexAt(at).row(), aimed); // the view stayed where the user scrolled it
        EXPECT_TRUE(v->hasFocus());
    }
}

} // namespace

namespace {

TEST_F(ListClicks, ADoubleClickOnAPartlyShownRowTakesThatRow) {
    const pf::Win main = pf::create_dialog(model(), 2, 0, record_proc);
    ASSERT_TRUE(active(main));
    for (int id : {107, 108, 109}) {
        SCOPED_TRACE(id);
        for (int i = 0; i < 50; ++i) pf::lb_insert(main, id, -1, "entry " + std::to_string(1000 + i));
        pump(main);
        auto* v = widget<QAbstractItemView>(main, id);
        // The last row of which a part shows.
        const int bottom = v->viewport()->height() - 1;
        const int row = v->indexAt(QPoint(4, bottom)).row();
        ASSERT_GE(row, 0);
        const QRect r = v->visualRect(v->model()->index(row, 0));
        if (r.bottom() <= bottom) GTEST_SKIP() << "the rows fit the list exactly";
        const QPoint at(4, r.top() + 1);
        received().clear();
        // The two clicks of a double-click, with the loop running between them as it does for a user.
        QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        pump(main);
        QTest::mouseDClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(v->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        pump(main);
        EXPECT_EQ(pf::lb_selected(main, id), row);
        EXPECT_TRUE(got_command(main, id, pf::kNotifyDblClk));
        EXPECT_EQ(v->indexAt(at).row(), row); // still under the pointer
    }
}

} // namespace

namespace {

class SidewaysScroll : public Keys {};

TEST_F(SidewaysScroll, ListsScrollAsFarAsTheirWidestEntryReaches) {
    const pf::Win main = pf::create_dialog(model(), 2, 0, record_proc);
    ASSERT_TRUE(active(main));
    const std::string wide = "1.2.3   " + std::string(120, 'x') + " I 9";
    for (int id : {107, 108, 109}) {
        SCOPED_TRACE(id);
        auto* v = widget<QAbstractItemView>(main, id);
        QScrollBar* bar = v->horizontalScrollBar();
        auto reach = [&] { return bar->maximum() + v->viewport()->width(); };
        auto needed = [&](const std::string& text) { return v->fontMetrics().horizontalAdvance(QString::fromStdString(text)); };
        // Short entries fit: nothing to scroll.
        for (int i = 0; i < 5; ++i) pf::lb_insert(main, id, -1, "short " + std::to_string(i));
        pump(main);
        EXPECT_EQ(bar->maximum(), 0);
        // One wide entry, not the first, comes in as a row of its own.
        pf::lb_insert(main, id, 3, wide);
        pump(main);
        EXPECT_TRUE(bar->isVisible());
        EXPECT_GE(reach(), needed(wide));
        // Scrolled to the end, the end of the wide entry shows.
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
        const QRect r = v->visualRect(v->model()->index(3, 0));
        EXPECT_LE(r.left() + needed(wide), v->viewport()->width() + 8);
        EXPECT_GT(r.left() + needed(wide), 0);
        // An entry changed to a wider text widens the reach again.
        pf::lb_delete(main, id, 1);
        pf::lb_insert(main, id, 1, wide + wide);
        pump(main);
        EXPECT_GE(reach(), needed(wide + wide));
        // A refill of short entries takes the reach back.
        pf::lb_suspend_redraw(main, id);
        pf::lb_clear(main, id);
        for (int i = 0; i < 5; ++i) pf::lb_insert(main, id, -1, "short " + std::to_string(i));
        pf::lb_resume_redraw(main, id);
        backend->flush_lists();
        pump(main);
        EXPECT_EQ(bar->maximum(), 0);
    }
}

TEST_F(SidewaysScroll, AnEntryChangedInPlaceToAWiderTextWidensTheReach) {
    pf::ListStore store;
    for (int i = 0; i < 5; ++i) store.insert(i, "short " + std::to_string(i));
    pf::bind_list(model(), 2, 107, &store, nullptr);
    const pf::Win main = pf::create_dialog(model(), 2, 0, record_proc);
    pf::bind_list(model(), 2, 107, nullptr, nullptr);
    ASSERT_TRUE(active(main));
    auto* v = widget<QAbstractItemView>(main, 107);
    EXPECT_EQ(v->horizontalScrollBar()->maximum(), 0);
    const std::string wide = "2.1     " + std::string(150, 'w');
    store.replace(2, wide);
    pf::store_changed(model(), &store, 2, 1);
    pump(main);
    EXPECT_EQ(v->model()->index(2, 0).data().toString().toStdString(), wide);
    EXPECT_GE(v->horizontalScrollBar()->maximum() + v->viewport()->width(),
              v->fontMetrics().horizontalAdvance(QString::fromStdString(wide)));
    pf::destroy_window(main);
}

} // namespace
