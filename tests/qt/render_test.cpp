// Each template renders as Qt widgets of the right kind, text and place.
#include "qt_support.h"

#include "platform/qt/canvas_widget.h"
#include "platform/qt/dialog_view.h"

#include <QDir>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStyleOptionButton>

using namespace qmtest;

namespace {

// Builds the model's dialogs from their templates and compares the Qt widgets the backend made for
// them with the template data. check_against_template walks a dialog's children and the template's
// controls side by side, while expected_rect, kind_matches and shown_text supply the place, class
// and text to compare. The other tests cover what that walk leaves out: captions, menus, text
// running past its control, and lists. Each test first creates the main window from template 2,
// which also owns the other dialogs. Input made through widgets is checked after pump(), which
// runs the model's loop so that record_proc can record it.
QRect expected_rect(res::Base b, const res::Control& c) {
    const res::Rect r = res::to_pixels(b, c.x, c.y, c.w, c.h);
    if (c.kind == res::Kind::Icon) return QRect(r.x, r.y, 32, 32); // an icon takes its own size
    return QRect(r.x, r.y, r.w, r.h);
}

// The widget text as the user reads it, and the template's.
QString shown_text(QWidget* w) {
    // QAbstractButton covers push buttons, radio buttons and check boxes in one cast. A widget of
    // none of these classes gives an empty string, which matches a control whose template text is
    // null or empty.
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    return {};
}

// The class alone does not settle the kind, because Qt's classes overlap. Labels and icons are
// both QLabel and differ by having a pixmap, so a label that gains a picture stops matching Label.
// A kind without a case here gives false and fails the check.
bool kind_matches(res::Kind k, QWidget* w) {
    switch (k) {
    case res::Kind::Edit: return qobject_cast<QLineEdit*>(w);
    case res::Kind::Label: return qobject_cast<QLabel*>(w) && qobject_cast<QLabel*>(w)->pixmap().isNull();
    case res::Kind::Button: return qobject_cast<QPushButton*>(w);
    case res::Kind::Radio: return qobject_cast<QRadioButton*>(w);
    case res::Kind::Check: return qobject_cast<QCheckBox*>(w);
    case res::Kind::GroupBox: return qobject_cast<QGroupBox*>(w);
    case res::Kind::List: return qobject_cast<QAbstractItemView*>(w);
    case res::Kind::Icon: return qobject_cast<QLabel*>(w) && !qobject_cast<QLabel*>(w)->pixmap().isNull();
    case res::Kind::Frame:
        // QLabel and QAbstractScrollArea derive from QFrame, so the cast alone would accept labels
        // and lists. The box shape and the two exclusions leave only a plain frame.
        return qobject_cast<QFrame*>(w) && qobject_cast<QFrame*>(w)->frameShape() == QFrame::Box &&
               !qobject_cast<QLabel*>(w) && !qobject_cast<QAbstractScrollArea*>(w);
    case res::Kind::Canvas: return qobject_cast<pf::CanvasWidget*>(w);
    case res::Kind::Bar: return qobject_cast<QProgressBar*>(w);
    }
    return false;
}

// Every control of the template, in order, has one widget of its kind, text
// and place; the client area has the template's size.
void check_against_template(pf::QtBackend& backend, pf::Win dlg, int tmpl) {
    // A failed ASSERT returns from this function only; the calling test goes on with its next
    // line.
    const res::Dialog* d = res::find_dialog(tmpl);
    ASSERT_NE(d, nullptr);
    const res::Base b = backend.base_units(dlg);
    const std::vector<pf::Win> kids = pf::children(dlg);
    // Must hold before the loop, which pairs child i with control i by index alone.
    ASSERT_EQ(kids.size(), d->controls.size());
    for (std::size_t i = 0; i < kids.size(); ++i) {
        const res::Control& c = d->controls[i];
        SCOPED_TRACE(testing::Message() << "template " << tmpl << " control " << i << " id " << c.id);
        QWidget* w = backend.widget_of(kids[i]);
        ASSERT_NE(w, nullptr);
        // geometry() is relative to the parent widget, so the place compared below is in client
        // coordinates only if the client area is the direct parent.
        EXPECT_EQ(w->parentWidget(), backend.client_of(dlg));
        EXPECT_TRUE(kind_matches(c.kind, w)) << w->metaObject()->className();
        EXPECT_EQ(w->geometry(), expected_rect(b, c));
        if (c.kind == res::Kind::Bar) {
            // The template keeps a bar's value as decimal text, hence the conversion before
            // comparing.
            EXPECT_EQ(qobject_cast<QProgressBar*>(w)->value(), std::stoi(c.text)); // thousandths done
        } else if (c.kind != res::Kind::Edit && c.kind != res::Kind::List && c.kind != res::Kind::Icon &&
            c.kind != res::Kind::Frame) {
            // Both sides keep the & that marks a shortcut letter, since text() and title() return
            // the string as it was set.
            EXPECT_EQ(shown_text(w).toStdString(), c.text ? c.text : "");
        }
        if (c.kind == res::Kind::Edit) {
            EXPECT_EQ(qobject_cast<QLineEdit*>(w)->isReadOnly(), (c.style & res::kReadOnly) != 0);
        }
        if (c.kind == res::Kind::Button) {
            // Compared for every button, so a second default button fails just as a missing one
            // does.
            EXPECT_EQ(qobject_cast<QPushButton*>(w)->isDefault(), (c.style & res::kDefault) != 0);
        }
    }
    // The dialog's size goes through the same unit conversion as its controls, with 0,0 as the
    // corner because only width and height matter here.
    const res::Rect size = res::to_pixels(b, 0, 0, d->w, d->h);
    EXPECT_EQ(backend.client_of(dlg)->size(), QSize(size.w, size.h));
    EXPECT_EQ(backend.window_of(dlg)->windowTitle().toStdString(), d->caption);
}

// Does nothing while QMX_SHOT_DIR is unset or empty, so an ordinary run leaves no pictures behind.
void maybe_save(pf::QtBackend& backend, const char* name) {
    // QMX_SHOT_DIR=dir keeps a picture of each rendered dialog.
    const QString dir = qEnvironmentVariable("QMX_SHOT_DIR");
    if (!dir.isEmpty()) backend.save_screenshot(QDir(dir).filePath(QString::fromLatin1(name)));
}

class Render : public QtFixture {};

TEST_F(Render, MainWindowFollowsTemplate2) {
    const pf::Win main = pf::create_dialog(model(), 2, 0, record_proc);
    ASSERT_NE(main, pf::Win());
    QWidget* win = backend->window_of(main);
    ASSERT_NE(win, nullptr);
    EXPECT_TRUE(win->isVisible());

    // The base units are those of the dialog font the controls are drawn in:
    // an 8-point sans face standing in for the template's.
    const res::Base b = backend->base_units(main);
    QWidget* title = backend->widget_of(pf::get_item(main, 101));
    ASSERT_NE(title, nullptr);
    const QFont f = title->font();
    EXPECT_EQ(f.pointSize(), 8);
    EXPECT_FALSE(QFontInfo(f).fixedPitch());
    // The vertical base unit is the full height of the font, which ties each converted y and
    // height to the font really in use.
    EXPECT_EQ(b.y, QFontMetrics(f).height());
    EXPECT_GE(b.x, 4);
    EXPECT_LE(b.x, 9);

    check_against_template(*backend, main, 2);
    // Spot checks that do not lean on the template data: Title at 29,10 288x12.
    EXPECT_EQ(title->geometry(), QRect(29 * b.x / 4, 10 * b.y / 8, 288 * b.x / 4, 12 * b.y / 8));
    maybe_save(*backend, "template2.png");
}

TEST_F(Render, CaptionsShowPathBytesAsUtf8AndOtherTextAsWindows1252) {
    const pf::Win main = pf::create_dialog(model(), 2, 0, record_proc);
    // One bad byte turns the whole text to Windows-1252, not just that byte. In the row c3 a9 e9
    // the first two bytes would be a valid UTF-8 letter, but e9 starts a sequence that never
    // continues, so all three are shown as single characters.
    const struct {
        const char* bytes;
        const char* shown; // UTF-8
    } cases[] = {
        {"NONAME.SCN", "NONAME.SCN"},
        {"/home/ann/Caf\xc3\xa9 \xc3\x86r\xc3\xb8/A.SCN", "/home/ann/Caf\u00e9 \u00c6r\u00f8/A.SCN"}, // a UTF-8 path
        {"/home/ann/Caf\xe9/A.SCN", "/home/ann/Caf\u00e9/A.SCN"},  // not UTF-8: Windows-1252
        {"\x93Gettysburg\x94 \x80", "\u201cGettysburg\u201d \u20ac"},
        {"\xc3\xa9\xe9", "\u00c3\u00a9\u00e9"},                       // UTF-8 start, then a stray byte
        {"\xe2\x82", "\u00e2\u201a"},                               // a cut sequence
    };
    for (const auto& c : cases) {
        pf::set_window_text(main, c.bytes);
        EXPECT_EQ(backend->window_of(main)->windowTitle(), QString::fromUtf8(c.shown)) << c.bytes;
    }
}

TEST_F(Render, MainMenuHasItsCommandsAndHelpAtTheRight) {
    const pf::Win main = pf::create_dialog(model(), 2, 0, record_proc);
    QMenuBar* bar = backend->window_of(main)->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    // Menus marked `right` in the data sit in a second menu bar, set as the corner widget of the
    // first, so both bars have to be walked to see the whole menu.
    auto* corner = qobject_cast<QMenuBar*>(bar->cornerWidget(Qt::TopRightCorner));
    ASSERT_NE(corner, nullptr);

    auto titles = [](QMenuBar* b) {
        QStringList t;
        for (QAction* a : b->actions()) t << a->text();
        return t;
    };
    // Rebuild menu 1 from the widgets, the separators as "-", the items of a
    // submenu indented twice, each item's shortcut after a tab, and compare
    // it with the data.
    QStringList shown;
    // A separator gives a bare "-" at any depth, without indent. shortcut() returns the first of
    // an action's shortcuts, so further ones do not appear in the line.
    auto item = [](const QString& indent, QAction* a) {
        const QString keys = a->shortcuts().isEmpty() ? QString() : "\t" + a->shortcut().toString();
        return a->isSeparator() ? QStringLiteral("-") : indent + a->text() + keys;
    };
    // The left bar comes before the corner bar; the expected list below is built in the same
    // order, as the two are compared entry by entry.
    for (QMenuBar* b : {bar, corner})
        for (QAction* top : b->actions()) {
            shown << top->text();
            for (QAction* a : top->menu()->actions()) {
                shown << item("  ", a);
                if (a->menu())
                    for (QAction* s : a->menu()->actions()) shown << item("    ", s);
            }
        }
    QStringList left, right, data;
    for (const res::MenuItem& it : res::menu(1)) {
        if (it.level == 0) (it.right ? right : left) << QString::fromLatin1(it.text);
    }
    EXPECT_EQ(titles(bar), left);
    EXPECT_EQ(titles(corner), right);
    EXPECT_EQ(right, QStringList{"&Help"});
    EXPECT_EQ(left, (QStringList{"&File", "&Edit", "&Configure", "&View", "&Window"}));
    // Items of the left menus first, then the right ones, as the bars show them.
    for (bool want_right : {false, true}) {
        // Only top-level entries are tested for their side. `in` carries that answer to the
        // entries below them until the next top-level entry, so each pass picks up whole menus.
        bool in = false;
        for (const res::MenuItem& it : res::menu(1)) {
            if (it.level == 0) {
                in = it.right == want_right;
                if (in) data << QString::fromLatin1(it.text);
            } else if (in) {
                QString keys;
                // The data may name several shortcuts separated by "; ". Only the first is kept,
                // to match QAction::shortcut(): "A; B" gives "A".
                if (it.shortcut) keys = "\t" + QString::fromLatin1(it.shortcut).section(QStringLiteral("; "), 0, 0);
                const QString indent = it.level == 2 ? QStringLiteral("    ") : QStringLiteral("  ");
                // A null text in the data stands for a separator and, as in `item`, gets no
                // indent.
                data << (it.text ? indent + QString::fromLatin1(it.text) + keys : QStringLiteral("-"));
            }
        }
    }
    EXPECT_EQ(shown, data);
    // Fixed expectations beside the comparison with the data, so that an entry lost from the data
    // itself is noticed as well. Both contains() and count() match whole entries, indent and
    // shortcut included.
    EXPECT_TRUE(shown.contains("  &Exit\tCtrl+Q") && shown.contains("  &About") && shown.count("-") == 6);
    for (const char* want : {"  &New\tCtrl+N", "  &Open\tCtrl+O", "  &Save\tCtrl+S", "  Save &as...\tCtrl+Shift+S",
                             "  &Recent Files", "    &Clear", "  &Contents\tF1"})
        EXPECT_TRUE(shown.contains(QString::fromLatin1(want))) << want;

    // Choosing an item sends its command to the main window.
    for (QMenuBar* b : {bar, corner})
        for (QAction* top : b->actions())
            for (QAction* a : top->menu()->actions())
                if (a->text() == "&Objectives" || a->text() == "&About") a->trigger();
    // The triggered items are looked up only after the model's loop has run and handed their
    // commands to record_proc.
    pump(main);
    EXPECT_TRUE(got_command(main, 2106, 0));
    EXPECT_TRUE(got_command(main, 2012, 0));
}

TEST_F(Render, EditingDialogsFollowTheirTemplates) {
    const pf::Win main = pf::create_dialog(model(), 2, 0, record_proc);
    const struct {
        int tmpl;
        bool sizing;
        const char* shot;
    } cases[] = {{3, true, "template3.png"}, {4, false, "template4.png"}, {5, false, "template5.png"},
                 {6, false, "template6.png"}, {1, false, "template1.png"}, {106, false, "template106.png"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tmpl);
        const pf::Win dlg = pf::create_dialog(c.tmpl, main, record_proc);
        ASSERT_NE(dlg, pf::Win());
        check_against_template(*backend, dlg, c.tmpl);
        QWidget* w = backend->window_of(dlg);
        // Unit Edit has a sizing border and min/max boxes; the others a fixed Cur().app.
        EXPECT_EQ(w->minimumSize() != w->maximumSize(), c.sizing);
        EXPECT_EQ(w->windowFlags().testFlag(Qt::WindowMaximizeButtonHint), c.sizing);
        // Placed from the owner's client area.
        const res::Dialog* d = res::find_dialog(c.tmpl);
        // The template's position is in dialog units, converted with the dialog's own base units
        // and then taken from the corner of the owner's client area. Width and height are not
        // needed, hence the zeros.
        const res::Rect at = res::to_pixels(backend->base_units(dlg), d->x, d->y, 0, 0);
        EXPECT_EQ(w->pos(), backend->client_of(main)->mapToGlobal(QPoint(at.x, at.y)));
        maybe_save(*backend, c.shot);
        pf::destroy_window(dlg);
        QCoreApplication::processEvents();
        // Asked after the events have run, so a widget whose deletion was put off until then is
        // gone too.
        EXPECT_EQ(backend->window_of(dlg), nullptr);
    }
}

// Grey runs from 0 for black to 255 for white. Pale edge pixels of smoothed letters do not count
// as ink, and the same limit serves the lone text and the dialog's picture, so the two can be
// compared.
bool ink(QRgb c) { return qGray(c) < 160; }

// The rightmost dark column of `text` drawn alone in font f from x = 0.
int ink_right_of(const QFont& f, const QString& text) {
    const QFontMetrics fm(f);
    // The extra 20 columns leave room for a last letter that reaches past its advance width;
    // without them its ink would be cut and the measured end too small.
    QImage img(fm.horizontalAdvance(text) + 20, fm.height() + 4, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(QPoint(0, fm.ascent() + 2), text);
    p.end();
    int last = -1;
    // Columns go from left to right and each dark one overwrites `last`, so the rightmost remains.
    // A text without dark pixels gives -1.
    for (int x = 0; x < img.width(); ++x)
        for (int y = 0; y < img.height(); ++y)
            if (ink(img.pixel(x, y))) last = x;
    return last;
}

// Where the last letter of a check box's, radio button's (text on the right)
// or left-aligned label's text ends when nothing cuts it, in client pixels;
// -1 for other controls.
int text_ink_right(QWidget* w) {
    QString text;
    int start = 0;
    auto* radio = qobject_cast<pf::ModelRadio*>(w);
    auto* check = qobject_cast<pf::ModelCheck*>(w);
    if (radio || check) {
        // With its text on the left of the box, a control has no run-on to the right to measure.
        if (radio ? radio->text_left() : check->text_left()) return -1;
        const QStyleOptionButton opt = radio ? radio->option() : check->option();
        // The style decides how much room the box or circle takes, so the start of the text is
        // asked from it and not assumed.
        start = w->style()->subElementRect(radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &opt, w).left();
        text = opt.text;
    } else if (auto* l = qobject_cast<QLabel*>(w); l && l->pixmap().isNull() && !l->wordWrap() &&
                                                 (l->alignment() & Qt::AlignLeft)) {
        start = l->contentsRect().left();
        text = l->text();
    }
    if (text.isEmpty()) return -1;
    // Adds the control's place in the client area, the start of the text inside the control and
    // the ink measured alone. A control at 100 whose text starts at 20 and has ink up to column 35
    // gives 155.
    return w->x() + start + ink_right_of(w->font(), text);
}

TEST_F(Render, TextsLongerThanTheirControlsRunOnIntoTheFreeSpace) {
    const pf::Win main = pf::create_dialog(model(), 2, 0, record_proc);
    int checked = 0, run_on = 0;
    for (int tmpl : {2, 1, 3, 4, 5, 6}) {
        // The main window is itself one of the templates checked and owns the others, so it is
        // reused here and left alive at the end of the round.
        const pf::Win dlg = tmpl == 2 ? main : pf::create_dialog(tmpl, main, record_proc);
        QWidget* client = backend->client_of(dlg);
        const QImage shown = client->grab().toImage();
        for (pf::Win ctl : pf::children(dlg)) {
            QWidget* w = backend->widget_of(ctl);
            const int ink_right = text_ink_right(w);
            if (ink_right < 0) continue;
            SCOPED_TRACE(testing::Message() << "template " << tmpl << " control " << pf::item_id(ctl) << " "
                                            << pf::window_text(ctl));
            // The rightmost dark pixel on the control's rows, up to just past the text's end.
            int last = -1;
            // The scan stops one column past the expected end, so that ink of a neighbour further
            // right cannot hide a cut. With an expected end of 155 it reads up to 156; a text cut
            // at 149 leaves `last` at 149 and fails.
            for (int x = w->x(); x <= std::min(ink_right + 1, shown.width() - 1); ++x)
                for (int y = w->y(); y < w->y() + w->height() && y < shown.height(); ++y)
                    if (ink(shown.pixel(x, y))) last = x;
            EXPECT_GE(last, ink_right) << "text cut at " << last << ", ends at " << ink_right;
            ++checked;
            // An empty rectangle means that the text fits its control; each other one adds 1 to
            // the count.
            run_on += !static_cast<pf::ClientArea*>(client)->overflow_rect(w).isEmpty();
        }
        if (tmpl == 3) {
            // "uncrew" is one that runs on; a click on its run-on text is a click on the box.
            QWidget* uncrew = backend->widget_of(pf::get_item(dlg, 129));
            // Makes sure that the point clicked below, just outside the control's right edge, lies
            // beside text that does run on.
            ASSERT_GT(text_ink_right(uncrew), uncrew->x() + uncrew->width());
            const QPoint at(uncrew->x() + uncrew->width() + 1, uncrew->y() + uncrew->height() / 2);
            // No child widget lies there, so the client area has to pass the press on to the box.
            // That is why the event is sent to the client and not to the check box.
            EXPECT_EQ(client->childAt(at), nullptr);
            QMouseEvent press(QEvent::MouseButtonPress, at, client->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                              Qt::NoModifier);
            QApplication::sendEvent(client, &press);
            pump(dlg);
            EXPECT_TRUE(pf::is_checked(dlg, 129));
            EXPECT_TRUE(got_command(dlg, 129, pf::kNotifyClicked));
            maybe_save(*backend, "template3-run-on.png");
        }
        if (dlg != main) pf::destroy_window(dlg);
    }
    // Guards against a loop that checks nothing: if text_ink_right gave -1 for each control, all
    // the checks above would be skipped without a failure.
    EXPECT_GT(checked, 60);
    EXPECT_GE(run_on, 2);
}

TEST_F(Render, ListsUseTheModelFontAndKeepNoItemPerEntry) {
    const pf::Win main = pf::create_dialog(model(), 2, 0, record_proc);
    const pf::Win oob = pf::get_item(main, 109);
    auto* view = qobject_cast<QAbstractItemView*>(backend->widget_of(oob));
    ASSERT_NE(view, nullptr);
    // Taken before the list is filled; the same number afterwards shows that entries did not
    // become child widgets.
    const int widgets_before = int(view->findChildren<QWidget*>().size());

    pf::FontDesc fd;
    fd.height = 15;
    const pf::Handle font = pf::create_font(model(), fd);
    ASSERT_NE(font, 0u);
    pf::set_font(oob, font);
    EXPECT_TRUE(QFontInfo(view->font()).fixedPitch());
    // The requested height of 15 is an upper limit for the font's real height, with two pixels of
    // slack below it.
    EXPECT_LE(QFontMetrics(view->font()).height(), 15);
    EXPECT_GE(QFontMetrics(view->font()).height(), 13);

    // The count so far is the baseline, as creating the list and setting its font may already have
    // refreshed it.
    const int refreshes = backend->list_refreshes(oob);
    constexpr int n = 100000;
    pf::lb_suspend_redraw(main, 109);
    for (int i = 0; i < n; ++i) pf::lb_append(main, 109, "entry " + std::to_string(i));
    pf::lb_resume_redraw(main, 109);
    for (int i = 0; i < 3; ++i) pf::lb_append(main, 107, "unit " + std::to_string(i));
    QCoreApplication::processEvents();

    EXPECT_EQ(view->model()->rowCount(), n);
    // All 100000 appends made while redraw was suspended must cost a single refresh, once it is
    // resumed.
    EXPECT_EQ(backend->list_refreshes(oob), refreshes + 1);
    EXPECT_EQ(view->model()->index(n - 1, 0).data().toString(), QString("entry %1").arg(n - 1));
    EXPECT_EQ(int(view->findChildren<QWidget*>().size()), widgets_before);
    // The second list was filled without suspending redraw and must hold its own three rows,
    // untouched by the large list.
    EXPECT_EQ(qobject_cast<QAbstractItemView*>(backend->widget_of(pf::get_item(main, 107)))->model()->rowCount(), 3);

    // The model's selection shows in the view.
    pf::lb_select(main, 109, n - 2);
    QCoreApplication::processEvents();
    // Row 99998, the last but one, so a view that merely jumps to its end does not pass.
    EXPECT_EQ(view->currentIndex().row(), n - 2);
    pf::lb_clear(main, 109);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->model()->rowCount(), 0);
    maybe_save(*backend, "lists.png");
}

} // namespace
