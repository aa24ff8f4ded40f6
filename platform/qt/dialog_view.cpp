#include "platform/qt/dialog_view.h"

#include "os/cp1252.h"
#include "platform/qt/canvas_widget.h"
#include "platform/placement.h"
#include "platform/qt/qt_backend.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDrag>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QGroupBox>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolTip>
#include <QStringDecoder>
#include <QStylePainter>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <climits>

namespace pf {

namespace {

QString qtext(const std::string& cp1252) { return QString::fromStdString(cp1252_to_utf8(cp1252)); }

} // namespace

void paint_text_left(QAbstractButton* b, const ButtonLook& look) {
    QStylePainter p(b);
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    opt.icon = b->icon();
    opt.iconSize = b->iconSize();
    opt.state |= b->isChecked() ? QStyle::State_On : QStyle::State_Off;
    if (b->isDown()) opt.state |= QStyle::State_Sunken;
    QRect ind = b->style()->subElementRect(look.indicator, &opt, b);
    const int margin = ind.left();
    ind.moveRight(b->rect().right() - margin);
    QStyleOptionButton io = opt;
    io.rect = ind;
    p.drawPrimitive(look.indicator_shape, io);
    QStyleOptionButton lo = opt;
    lo.rect = QRect(0, 0, std::max(0, ind.left() - 2 * margin), b->height());
    p.drawControl(look.label, lo);
    if (b->hasFocus()) {
        QStyleOptionFocusRect fr;
        fr.initFrom(b);
        QRect text = b->fontMetrics().boundingRect(lo.rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, b->text());
        fr.rect = text.adjusted(-1, 0, 1, 0).intersected(b->rect());
        p.drawPrimitive(QStyle::PE_FrameFocusRect, fr);
    }
}

namespace {

// The x (client pixels, exclusive) up to which the text of control i may
// run on: the nearest control to its right on the same rows, the right line
// of a frame that holds it, or the dialog's edge, less a gap of two pixels.
int free_right(const res::Dialog& d, std::size_t i, res::Base b) {
    const res::Control& c = d.controls[i];
    const res::Rect r = res::to_pixels(b, c.x, c.y, c.w, c.h);
    const int right = r.x + r.w;
    int bound = res::to_pixels(b, 0, 0, d.w, 0).w;
    for (std::size_t j = 0; j < d.controls.size(); ++j) {
        if (j == i) continue;
        const res::Control& o = d.controls[j];
        const res::Rect q = res::to_pixels(b, o.x, o.y, o.w, o.h);
        if (q.y >= r.y + r.h || q.y + q.h <= r.y) continue; // not on the same rows
        const bool frame = o.kind == res::Kind::Frame || o.kind == res::Kind::GroupBox;
        const bool holds = frame && q.x <= r.x && q.x + q.w >= right && q.y <= r.y && q.y + q.h >= r.y + r.h;
        if (!holds && q.x + q.w <= r.x) continue; // to its left
        bound = std::min(bound, std::max(holds ? q.x + q.w - 1 : q.x, right));
    }
    return std::max(right, bound - 2);
}

} // namespace

QString caption_text(const std::string& bytes) {
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    if (!utf8.hasError()) return text;
    return qtext(bytes);
}

// ---- EntryModel ------------------------------------------------------------

EntryModel::EntryModel(Win list, QObject* parent) : QAbstractListModel(parent), list_(list) {
    rows_ = std::max(0, lb_count(parent_of(list_), item_id(list_)));
    take_widest_of_all();
}

void EntryModel::take_widest(int index, int count) {
    std::string text;
    for (int i = index; i < index + count; ++i) {
        if (lb_text(parent_of(list_), item_id(list_), i, text) < 0 || text.size() <= widest_bytes_) continue;
        widest_bytes_ = text.size();
        widest_ = qtext(text);
    }
}

void EntryModel::take_widest_of_all() {
    widest_.clear();
    widest_bytes_ = 0;
    const int longest = lb_longest(parent_of(list_), item_id(list_));
    if (longest >= 0) take_widest(longest, 1);
}

int EntryModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

QVariant EntryModel::data(const QModelIndex& index, int role) const {
    if ((role != Qt::DisplayRole && role != Qt::DecorationRole) || !index.isValid()) return {};
    const res::Control* c = control_template(list_);
    const bool marks = c && (c->style & res::kMarks);
    if (role == Qt::DecorationRole && !marks) return {};
    std::string text;
    if (lb_text(parent_of(list_), item_id(list_), index.row(), text) < 0) return {};
    if (!marks) return qtext(text);
    // The first byte is the entry's mark, shown as its icon.
    const char mark = text.empty() ? 0 : text[0];
    if (role == Qt::DecorationRole) {
        if (mark == res::kMarkError) return QApplication::style()->standardIcon(QStyle::SP_MessageBoxCritical);
        if (mark == res::kMarkWarning) return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
        return {};
    }
    return qtext(mark == res::kMarkError || mark == res::kMarkWarning ? text.substr(1) : text);
}

void EntryModel::refresh() {
    beginResetModel();
    rows_ = std::max(0, lb_count(parent_of(list_), item_id(list_)));
    take_widest_of_all();
    endResetModel();
    ++refreshes_;
}

void EntryModel::rows(Rows what, int index, int count) {
    const int last = index + count - 1;
    const bool fits = count > 0 && index >= 0 &&
                      (what == Rows::Inserted ? index <= rows_ : last < rows_);
    if (!fits) {
        refresh();
        return;
    }
    // A removed entry may have been the widest; the width stays until the next refresh.
    if (what != Rows::Removed) take_widest(index, count);
    switch (what) {
    case Rows::Inserted:
        beginInsertRows(QModelIndex(), index, last);
        rows_ += count;
        endInsertRows();
        break;
    case Rows::Removed:
        beginRemoveRows(QModelIndex(), index, last);
        rows_ -= count;
        endRemoveRows();
        break;
    case Rows::Changed:
        emit dataChanged(this->index(index), this->index(last), {Qt::DisplayRole});
        break;
    }
}

QSize EntryDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QSize own = QStyledItemDelegate::sizeHint(option, index);
    if (model_->widest().isEmpty()) return own;
    QStyleOptionViewItem widest = option;
    initStyleOption(&widest, index);
    widest.text = model_->widest();
    const QWidget* w = option.widget;
    const QStyle* style = w ? w->style() : QApplication::style();
    return own.expandedTo(style->sizeFromContents(QStyle::CT_ItemViewItem, &widest, QSize(), w));
}

// ---- ModelList ---------------------------------------------------------------

ModelList::ModelList(QtBackend* backend, Win dlg, Win ctl, bool extended, QWidget* parent)
    : UniformList(parent), backend_(backend), dlg_(dlg), ctl_(ctl), extended_(extended) {
    setSelectionMode(extended ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

QItemSelectionModel::SelectionFlags ModelList::selectionCommand(const QModelIndex& index,
                                                                const QEvent* ev) const {
    // The model decides what an extended list selects; the view only moves
    // its current entry. A plain list keeps one entry selected: Ctrl does not
    // take it away, nor does a click below the entries.
    if (extended_ || !index.isValid()) return QItemSelectionModel::NoUpdate;
    const QItemSelectionModel::SelectionFlags f = UniformList::selectionCommand(index, ev);
    if (f & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle))
        return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
    return f;
}

void ModelList::pick(int row, int mode) {
    if (backend_->syncing()) return;
    QMsg m;
    m.kind = QKind::ListSelect;
    m.target = dlg_;
    m.ctl = ctl_;
    m.index = row;
    m.code = mode;
    backend_->post(std::move(m));
}

bool ModelList::answers_press(int row) {
    const bool answers = row >= 0 && row == pressed_row_;
    pressed_row_ = -1;
    return answers;
}

void ModelList::mousePressEvent(QMouseEvent* ev) {
    // Only the left button picks entries.
    if (ev->button() != Qt::LeftButton) return ev->accept();
    // The press acts on the row under the pointer, which stays there: Qt
    // would scroll a row that shows only in part fully into view.
    pressed_row_ = indexAt(ev->position().toPoint()).row();
    press_row_ = pressed_row_;
    const bool auto_scroll = hasAutoScroll();
    setAutoScroll(false);
    press(ev);
    setAutoScroll(auto_scroll);
}

void ModelList::drag_out(int row) {
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(kEntryMime), QByteArray::number(QCoreApplication::applicationPid()) + ' ' +
                                                       QByteArray::number(ctl_) + ' ' + QByteArray::number(row));
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    const QString text = model()->index(row, 0).data().toString().trimmed();
    QPixmap picture(fontMetrics().horizontalAdvance(text) + 8, fontMetrics().height() + 4);
    picture.fill(palette().color(QPalette::Highlight));
    {
        QPainter p(&picture);
        p.setPen(palette().color(QPalette::HighlightedText));
        p.setFont(font());
        p.drawText(picture.rect(), Qt::AlignCenter, text);
    }
    drag->setPixmap(picture);
    press_row_ = drag_row_ = -1;
    drag->exec(Qt::CopyAction);
}

void ModelList::press(QMouseEvent* ev) {
    if (extended_) {
        const QModelIndex at = indexAt(ev->position().toPoint());
        const bool ctrl = ev->modifiers() & Qt::ControlModifier;
        const bool shift = ev->modifiers() & Qt::ShiftModifier;
        if (at.isValid()) {
            pick(at.row(), shift ? (ctrl ? kSelRangeAdd : kSelRange) : (ctrl ? kSelToggle : kSelPlain));
            drag_row_ = at.row();
            drag_mode_ = ctrl ? kSelRangeAdd : kSelRange;
        }
    }
    UniformList::mousePressEvent(ev);
}

void ModelList::mouseMoveEvent(QMouseEvent* ev) {
    if (drag_out_ && press_row_ >= 0 && (ev->buttons() & Qt::LeftButton) &&
        !viewport()->rect().contains(ev->position().toPoint()))
        return drag_out(press_row_);
    // Dragging with the button held takes the range from the anchor to the entry under it.
    if (extended_ && drag_row_ >= 0 && (ev->buttons() & Qt::LeftButton)) {
        const QModelIndex at = indexAt(ev->position().toPoint());
        if (at.isValid() && at.row() != drag_row_) {
            drag_row_ = at.row();
            pick(at.row(), drag_mode_);
        }
    }
    UniformList::mouseMoveEvent(ev);
}

void ModelList::mouseReleaseEvent(QMouseEvent* ev) {
    if (ev->button() != Qt::LeftButton) return ev->accept();
    drag_row_ = -1;
    press_row_ = -1;
    UniformList::mouseReleaseEvent(ev);
}

void ModelList::mouseDoubleClickEvent(QMouseEvent* ev) {
    if (ev->button() != Qt::LeftButton) return ev->accept();
    pressed_row_ = indexAt(ev->position().toPoint()).row();
    const bool auto_scroll = hasAutoScroll();
    setAutoScroll(false);
    UniformList::mouseDoubleClickEvent(ev);
    setAutoScroll(auto_scroll);
}

void ModelList::keyPressEvent(QKeyEvent* ev) {
    if (!extended_) return UniformList::keyPressEvent(ev);
    if (ev->matches(QKeySequence::SelectAll)) {
        ev->accept(); // not a list box key; the view must not select behind the model's back
        return;
    }
    const bool ctrl = ev->modifiers() & Qt::ControlModifier;
    const bool shift = ev->modifiers() & Qt::ShiftModifier;
    if (ev->key() == Qt::Key_Space) {
        // Space picks the focus entry (Qt's view would search for the next entry instead).
        if (currentIndex().isValid()) pick(currentIndex().row(), ctrl ? kSelToggle : (shift ? kSelRange : kSelPlain));
        ev->accept();
        return;
    }
    const QModelIndex before = currentIndex();
    UniformList::keyPressEvent(ev);
    const QModelIndex now = currentIndex();
    if (now.isValid() && now != before) pick(now.row(), shift ? kSelRange : (ctrl ? kSelCaret : kSelPlain));
}

void ModelList::focusInEvent(QFocusEvent* ev) {
    // Qt makes the first entry current when a list without one takes the
    // focus, and scrolls to it; the model's entry is shown again instead.
    // The view stays where the user scrolled it: the press that gave the
    // focus is then taken on the row that was under the pointer.
    focusing_ = true;
    const int x = horizontalScrollBar()->value(), y = verticalScrollBar()->value();
    const bool auto_scroll = hasAutoScroll();
    setAutoScroll(false);
    UniformList::focusInEvent(ev);
    if (resync) resync();
    setAutoScroll(auto_scroll);
    horizontalScrollBar()->setValue(x);
    verticalScrollBar()->setValue(y);
    focusing_ = false;
}

// ---- Cp1252Validator -------------------------------------------------------

QValidator::State Cp1252Validator::validate(QString& input, int& pos) const {
    (void)pos;
    if (backend_->syncing()) return Acceptable; // the model's own text always has its bytes
    // A box holds one line: a pasted line break becomes a blank, as in the model.
    input.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    for (char32_t c : input.toUcs4()) {
        if (cp1252_byte(c) < 0) {
            QApplication::beep();
            QToolTip::showText(box_->mapToGlobal(QPoint(0, box_->height())),
                               QStringLiteral("\u201c%1\u201d cannot be stored in a scenario file.")
                                   .arg(QString::fromUcs4(&c, 1)),
                               box_);
            return Invalid;
        }
    }
    return Acceptable;
}

// ---- buttons ---------------------------------------------------------------

constexpr ButtonLook kRadioLook{QStyle::SE_RadioButtonIndicator, QStyle::PE_IndicatorRadioButton,
                                QStyle::CE_RadioButtonLabel, QStyle::SE_RadioButtonContents};
constexpr ButtonLook kCheckLook{QStyle::SE_CheckBoxIndicator, QStyle::PE_IndicatorCheckBox,
                                QStyle::CE_CheckBoxLabel, QStyle::SE_CheckBoxContents};

ModelRadio::ModelRadio(const QString& text, bool text_left, QWidget* parent)
    : ModelButton(text, text_left, kRadioLook, parent) {
    setAutoExclusive(false); // the model clears the others of the group
}

ModelCheck::ModelCheck(const QString& text, bool text_left, QWidget* parent)
    : ModelButton(text, text_left, kCheckLook, parent) {}

// ---- group boxes and style ---------------------------------------------------

void GroupFrame::paintEvent(QPaintEvent* ev) {
    (void)ev;
    QPainter p(this);
    const QFontMetrics fm(font());
    const QString t = title();
    const QRect line = rect().adjusted(0, fm.height() / 2, -1, -1);
    p.setPen(palette().color(QPalette::Dark));
    p.drawRect(line);
    if (t.isEmpty()) return;
    const int pad = fm.horizontalAdvance(QLatin1Char(' ')) / 2 + 1;
    QRect label(fm.averageCharWidth() + 2, 0, fm.horizontalAdvance(t) + 2 * pad, fm.height());
    label = label.intersected(rect());
    p.fillRect(label, palette().color(QPalette::Window));
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.drawText(label, Qt::AlignCenter | Qt::TextShowMnemonic, t);
}

namespace {

// Draws with a copy of the option that says the focus came by key.
template <class Option, class Draw>
bool draw_as_keyed(const QStyleOption* opt, Draw draw) {
    const auto* o = qstyleoption_cast<const Option*>(opt);
    if (!o) return false;
    Option keyed = *o;
    keyed.state |= QStyle::State_KeyboardFocusChange;
    draw(&keyed);
    return true;
}

} // namespace

void DialogStyle::drawControl(ControlElement ce, const QStyleOption* opt, QPainter* p, const QWidget* w) const {
    auto draw = [&](const QStyleOption* o) { QProxyStyle::drawControl(ce, o, p, w); };
    if (opt && (opt->state & State_HasFocus) && !(opt->state & State_KeyboardFocusChange) &&
        draw_as_keyed<QStyleOptionButton>(opt, draw))
        return;
    draw(opt);
}

void DialogStyle::drawPrimitive(PrimitiveElement pe, const QStyleOption* opt, QPainter* p,
                                const QWidget* w) const {
    auto draw = [&](const QStyleOption* o) { QProxyStyle::drawPrimitive(pe, o, p, w); };
    if (pe == PE_Frame && opt && (opt->state & State_HasFocus) && qobject_cast<const ModelList*>(w)) {
        // A list shows that it has the focus with the style's focus frame around it.
        draw(opt);
        QStyleOptionFocusRect fr;
        fr.initFrom(w);
        fr.rect = opt->rect;
        fr.state |= State_HasFocus | State_KeyboardFocusChange;
        QProxyStyle::drawPrimitive(PE_FrameFocusRect, &fr, p, w);
        return;
    }
    if (opt && !(opt->state & State_KeyboardFocusChange)) {
        if (pe == PE_FrameFocusRect && draw_as_keyed<QStyleOptionFocusRect>(opt, draw)) return;
        if ((opt->state & State_HasFocus) && draw_as_keyed<QStyleOptionButton>(opt, draw)) return;
    }
    draw(opt);
}

int DialogStyle::pixelMetric(PixelMetric m, const QStyleOption* opt, const QWidget* w) const {
    switch (m) {
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight: return 13;
    case PM_CheckBoxLabelSpacing:
    case PM_RadioButtonLabelSpacing: return 4;
    default: return QProxyStyle::pixelMetric(m, opt, w);
    }
}

QIcon DialogStyle::standardIcon(StandardPixmap sp, const QStyleOption* opt, const QWidget* w) const {
    if (sp != SP_ToolBarHorizontalExtensionButton && sp != SP_ToolBarVerticalExtensionButton)
        return QProxyStyle::standardIcon(sp, opt, w);
    // A double chevron pointing right (or down), in the text colour.
    QPixmap pm(8, 8);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QPen(QApplication::palette().color(QPalette::ButtonText), 1));
    for (int off : {0, 4}) {
        if (sp == SP_ToolBarHorizontalExtensionButton)
            p.drawPolyline(QPolygon({QPoint(off, 1), QPoint(off + 3, 4), QPoint(off, 7)}));
        else
            p.drawPolyline(QPolygon({QPoint(1, off), QPoint(4, off + 3), QPoint(7, off)}));
    }
    p.end();
    return QIcon(pm);
}

// ---- windows ---------------------------------------------------------------

DialogWindow::DialogWindow(QtBackend* backend, Win dlg, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), backend_(backend), dlg_(dlg) {}

void DialogWindow::note_place() {
    if (backend_->syncing() || !isVisible()) return;
    note_window_place(dlg_, {x(), y(), width(), height()});
}

void DialogWindow::moveEvent(QMoveEvent* ev) {
    QWidget::moveEvent(ev);
    note_place();
}

void DialogWindow::resizeEvent(QResizeEvent* ev) {
    QWidget::resizeEvent(ev);
    note_place();
}

void DialogWindow::closeEvent(QCloseEvent* ev) {
    // Whether the window goes is the dialog procedure's decision.
    ev->ignore();
    QMsg m;
    m.kind = QKind::CloseRequest;
    m.target = dlg_;
    backend_->post(std::move(m));
}

ClientArea::ClientArea(QtBackend* backend, Win dlg, res::Base base, QWidget* parent)
    : QWidget(parent), backend_(backend), dlg_(dlg), base_(base) {}

namespace {

// How a label, check box or radio button lays out its one line of text,
// in its own pixels. text_place() gives false for widgets whose text does
// not run to the right (centred or wrapped labels, text-left buttons).
struct TextPlace {
    QRect rect;      // where the widget lays the text out, widened without limit
    int stop = 0;    // where the widget's own drawing cuts the text
    int end = 0;     // where the text ends when nothing cuts it
    QStyleOptionButton button; // for check boxes and radio buttons
    bool is_button = false;
};

template <class B>
bool button_place(const B* b, TextPlace& out) {
    if (b->text_left() || b->text().isEmpty()) return false;
    out.button = b->option();
    const QStyle::SubElement el = b->look().contents;
    out.stop = b->style()->subElementRect(el, &out.button, b).right() + 1;
    out.button.rect = QRect(0, 0, 0x7fff, b->height());
    out.rect = b->style()->subElementRect(el, &out.button, b);
    out.button.rect = out.rect;
    out.end = out.rect.left() + b->fontMetrics().horizontalAdvance(QString(b->text()).remove(QLatin1Char('&')));
    out.is_button = true;
    return true;
}

bool text_place(const QWidget* w, TextPlace& out) {
    if (auto* c = qobject_cast<const ModelCheck*>(w)) return button_place(c, out);
    if (auto* r = qobject_cast<const ModelRadio*>(w)) return button_place(r, out);
    auto* l = qobject_cast<const QLabel*>(w);
    if (!l || !l->pixmap().isNull() || l->wordWrap() || !(l->alignment() & Qt::AlignLeft) || l->text().isEmpty())
        return false;
    out.rect = l->contentsRect();
    out.stop = out.rect.right() + 1;
    out.rect.setWidth(0x7fff);
    out.end = out.rect.left() + l->fontMetrics().horizontalAdvance(l->text());
    return true;
}

} // namespace

QRect ClientArea::overflow_rect(const Overflow& o) const {
    TextPlace tp;
    if (!o.w->isVisibleTo(this) || !text_place(o.w, tp)) return {};
    const QRect g = o.w->geometry();
    const int stop = g.left() + std::min(tp.stop, g.width());
    const int end = std::min(g.left() + tp.end, o.right);
    if (end <= stop) return {};
    return QRect(stop, g.top(), end - stop, g.height());
}

QRect ClientArea::overflow_rect(const QWidget* w) const {
    for (const Overflow& o : overflow_)
        if (o.w == w) return overflow_rect(o);
    return {};
}

void ClientArea::redraw_run_on(const QWidget* w) {
    for (const Overflow& o : overflow_)
        if (o.w == w) update(QRect(QPoint(w->x(), w->y()), QPoint(o.right - 1, w->y() + w->height() - 1)));
}

void ClientArea::paintEvent(QPaintEvent* ev) {
    (void)ev;
    QPainter p(this);
    for (const Overflow& o : overflow_) {
        const QRect beyond = overflow_rect(o);
        if (beyond.isEmpty()) continue;
        TextPlace tp;
        text_place(o.w, tp);
        p.save();
        p.translate(o.w->pos());
        p.setClipRect(beyond.translated(-o.w->pos()));
        p.setFont(o.w->font());
        if (tp.is_button) {
            o.w->style()->drawControl(qobject_cast<ModelCheck*>(o.w) ? QStyle::CE_CheckBoxLabel
                                                                    : QStyle::CE_RadioButtonLabel,
                                      &tp.button, &p, o.w);
        } else {
            auto* l = static_cast<QLabel*>(o.w);
            l->style()->drawItemText(&p, tp.rect, int(QStyle::visualAlignment(l->layoutDirection(), l->alignment())),
                                     l->palette(), l->isEnabled(), l->text(), l->foregroundRole());
        }
        p.restore();
    }
}

void ClientArea::resizeEvent(QResizeEvent* ev) {
    QWidget::resizeEvent(ev);
    if (resized) resized();
}

void ClientArea::mousePressEvent(QMouseEvent* ev) {
    if (ev->button() != Qt::LeftButton || base_.x <= 0 || base_.y <= 0) return QWidget::mousePressEvent(ev);
    const QPoint p = ev->position().toPoint();
    for (const Overflow& o : overflow_) {
        // The run-on text of a check box or radio button is part of it.
        auto* b = qobject_cast<QAbstractButton*>(o.w);
        if (b && b->isEnabled() && overflow_rect(o).contains(p)) {
            b->setFocus(Qt::MouseFocusReason);
            b->click();
            return;
        }
    }
    QMsg m;
    m.kind = QKind::MouseDown;
    m.target = dlg_;
    m.id = p.x() * 4 / base_.x;
    m.code = p.y() * 8 / base_.y;
    backend_->post(std::move(m));
}

// ---- fonts and icons -------------------------------------------------------

QFont dialog_font(const res::Dialog& d) {
    QFont f;
    QStringList families;
    // A face this system lacks is left out: asking for it costs a search
    // for stand-ins at every start.
    if (d.font && *d.font && QFontDatabase::hasFamily(QString::fromLatin1(d.font)))
        families << QString::fromLatin1(d.font);
    families << QStringLiteral("DejaVu Sans") << QStringLiteral("Sans Serif");
    f.setFamilies(families);
    f.setStyleHint(QFont::SansSerif);
    f.setPointSize(d.font_points > 0 ? d.font_points : 8);
    return f;
}

res::Base base_units(const QFont& f) {
    // The average width of the 52 letters, rounded, as dialog units are
    // defined; the height of the character cell.
    const QFontMetrics fm(f);
    const int letters = fm.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return {(letters / 26 + 1) / 2, fm.height()};
}

QFont font_from_desc(const FontDesc& d) {
    QFont f;
    QStringList families;
    if (!d.face.empty()) families << qtext(d.face);
    if (d.fixed_pitch)
        families << QStringLiteral("DejaVu Sans Mono") << QStringLiteral("Monospace");
    else
        families << QStringLiteral("DejaVu Sans") << QStringLiteral("Sans Serif");
    f.setFamilies(families);
    f.setStyleHint(d.fixed_pitch ? QFont::Monospace : QFont::SansSerif);
    f.setFixedPitch(d.fixed_pitch);
    f.setWeight(QFont::Weight(d.weight <= 0 ? 400 : std::clamp(d.weight, 100, 900)));
    if (d.height < 0) {
        f.setPixelSize(-d.height); // a negative height gives the character height itself
    } else {
        // A positive height is the cell height: the largest size whose cell fits.
        // The cell grows with the size nearly in proportion: start from the
        // proportional guess, so that only a size or two is tried.
        const int cell = d.height > 0 ? d.height : 12;
        f.setPixelSize(cell);
        const int at_cell = QFontMetrics(f).height();
        int px = at_cell > cell ? std::max(1, cell * cell / at_cell) : cell;
        f.setPixelSize(px);
        while (px < cell) {
            f.setPixelSize(px + 1);
            if (QFontMetrics(f).height() > cell) break;
            ++px;
        }
        f.setPixelSize(px);
        while (px > 1 && QFontMetrics(f).height() > cell) f.setPixelSize(--px);
    }
    return f;
}

QPixmap icon_pixmap(int number) {
    const res::IconData* ic = res::icon(number);
    if (!ic || ic->width <= 0 || ic->height <= 0 || !ic->palette || !ic->pixels) return {};
    QImage img(ic->width, ic->height, QImage::Format_RGB32);
    for (int y = 0; y < ic->height; ++y)
        for (int x = 0; x < ic->width; ++x)
            img.setPixel(x, y, 0xff000000u | ic->palette[ic->pixels[y * ic->width + x] & 15]);
    return QPixmap::fromImage(img);
}

QSize screen_room(const QWidget* near) {
    const QScreen* s = near ? near->screen() : nullptr;
    if (!s) s = QGuiApplication::primaryScreen();
    if (!s) return {INT_MAX / 2, INT_MAX / 2};
    // The frame the window manager adds is not known before the window shows.
    constexpr int kFrameW = 16, kFrameH = 40;
    const QRect a = s->availableGeometry();
    return {std::max(1, a.width() - kFrameW), std::max(1, a.height() - kFrameH)};
}

std::vector<Place> screen_areas() {
    std::vector<Place> out;
    QList<QScreen*> all = QGuiApplication::screens();
    std::stable_partition(all.begin(), all.end(), [](QScreen* s) { return s == QGuiApplication::primaryScreen(); });
    for (QScreen* s : all) {
        const QRect a = s->availableGeometry();
        out.push_back({a.x(), a.y(), a.width(), a.height()});
    }
    return out;
}

// ---- DialogView ------------------------------------------------------------

DialogView::DialogView(QtBackend* backend, Win dlg, QWidget* owner)
    : backend_(backend), dlg_(dlg), tmpl_(template_of(dlg)) {
    font_ = dialog_font(*tmpl_);
    base_ = base_units(font_);

    const unsigned st = tmpl_->style;
    Qt::WindowFlags flags = (owner ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint;
    if (st & res::kCaption) flags |= Qt::WindowTitleHint;
    if (st & res::kSysMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (st & res::kMinMax) flags |= Qt::WindowMinMaxButtonsHint;
    // No Qt parent: the model decides when each dialog goes, owners included.
    window_ = new DialogWindow(backend_, dlg_, nullptr, flags);
    if (owner) {
        window_->winId();
        owner->winId();
        if (owner->windowHandle()) window_->windowHandle()->setTransientParent(owner->windowHandle());
    }
    window_->setFont(font_);
    window_->setAttribute(Qt::WA_DeleteOnClose, false);
    const QPixmap ic = icon_pixmap(1);
    if (!ic.isNull()) window_->setWindowIcon(QIcon(ic));

    auto* layout = new QVBoxLayout(window_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (tmpl_->menu != 0) {
        menu_bar_ = new QMenuBar(window_);
        layout->setMenuBar(menu_bar_);
        build_menu(tmpl_->menu);
    }
    client_ = new ClientArea(backend_, dlg_, base_, window_);
    client_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    layout->addWidget(client_);

    for (Win ctl : children(dlg_)) {
        const res::Control* c = control_template(ctl);
        if (!c) continue;
        QWidget* w = make_control(ctl, *c);
        widgets_[ctl] = w;
        controls_[w] = ctl;
    }
    lay_out();
    client_->resized = [this] { lay_out(); };
    // Texts may run on into the empty space to the right of their controls.
    const std::vector<Win> kids = children(dlg_);
    for (std::size_t i = 0; i < kids.size() && i < tmpl_->controls.size(); ++i) {
        const res::Kind k = tmpl_->controls[i].kind;
        if (k == res::Kind::Label || k == res::Kind::Check || k == res::Kind::Radio)
            if (QWidget* w = widget(kids[i])) client_->allow_overflow(w, free_right(*tmpl_, i, base_));
    }
    // Frames lie beneath the controls they enclose.
    for (auto& [ctl, w] : widgets_) {
        const res::Control* c = control_template(ctl);
        if (c && (c->kind == res::Kind::GroupBox || c->kind == res::Kind::Frame)) w->lower();
    }

    const res::Rect size = res::to_pixels(base_, 0, 0, tmpl_->w, tmpl_->h);
    const int bar = menu_bar_ ? menu_bar_->sizeHint().height() : 0;
    // Never smaller than the template, nor larger than the screen.
    const QSize want = QSize(size.w, size.h + bar).boundedTo(screen_room(owner));
    if (st & res::kSizing) {
        window_->setMinimumSize(want);
        window_->resize(want);
    } else {
        window_->setFixedSize(want);
    }
    place(owner);
    sync_all();
}

DialogView::~DialogView() { delete window_.data(); }

void DialogView::place(QWidget* owner) {
    QPoint origin(0, 0);
    if (owner) {
        // A dialog's position counts from its owner's client area.
        QWidget* area = owner;
        if (auto* dw = qobject_cast<DialogWindow*>(owner)) {
            if (auto* ca = dw->findChild<ClientArea*>(QString(), Qt::FindDirectChildrenOnly)) area = ca;
        }
        origin = area->mapToGlobal(QPoint(0, 0));
    }
    const res::Rect r = res::to_pixels(base_, tmpl_->x, tmpl_->y, 0, 0);
    window_->move(origin + QPoint(r.x, r.y));
}

void DialogView::lay_out() {
    const res::Rect size = res::to_pixels(base_, 0, 0, tmpl_->w, tmpl_->h);
    const int dx = std::max(0, client_->width() - size.w);
    const int dy = std::max(0, client_->height() - size.h);
    const QPixmap ic = icon_pixmap(1);
    for (auto& [ctl, w] : widgets_) {
        const res::Control* c = control_template(ctl);
        if (!c) continue;
        res::Rect r = res::to_pixels(base_, c->x, c->y, c->w, c->h);
        if (c->kind == res::Kind::Icon && !ic.isNull()) {
            r.w = ic.width(); // an icon control takes the icon's size
            r.h = ic.height();
        }
        for (const res::Grow& g : tmpl_->grow) {
            if (g.id != c->id) continue;
            r.x += dx * g.x / 100;
            r.w += dx * g.w / 100;
            r.y += dy * g.y / 100;
            r.h += dy * g.h / 100;
        }
        if (w->geometry() != QRect(r.x, r.y, r.w, r.h)) w->setGeometry(r.x, r.y, r.w, r.h);
    }
}

void DialogView::build_menu(int number) {
    QMenuBar* right_bar = nullptr;
    QMenu* current = nullptr;
    QMenu* sub = nullptr;
    for (const res::MenuItem& it : res::menu(number)) {
        if (it.level == 0) {
            QMenuBar* bar = menu_bar_;
            if (it.right) {
                // Menus at the right end of the bar sit in a bar of their own in its corner.
                if (!right_bar) {
                    right_bar = new QMenuBar(menu_bar_);
                    menu_bar_->setCornerWidget(right_bar, Qt::TopRightCorner);
                }
                bar = right_bar;
            }
            current = bar->addMenu(qtext(it.text ? it.text : ""));
            sub = nullptr;
            continue;
        }
        QMenu* into = it.level == 2 ? sub : current;
        if (it.level == 1) sub = nullptr;
        if (!into) continue;
        if (!it.text) {
            into->addSeparator();
            continue;
        }
        if (it.submenu) {
            sub = into->addMenu(qtext(it.text));
            submenus_[it.command] = sub;
            actions_[it.command] = sub->menuAction();
            sync_menu_item(it.command);
            continue;
        }
        QAction* a = add_menu_action(into, nullptr, it.command, qtext(it.text));
        if (it.shortcut) {
            QList<QKeySequence> keys;
            for (const QString& k : QString::fromLatin1(it.shortcut).split(QStringLiteral("; ")))
                keys << QKeySequence(k);
            a->setShortcuts(keys);
            shortcuts_ << keys;
            for (const QKeySequence& k : keys) shortcut_commands_.push_back({k, it.command});
        }
        if (it.checkable) {
            a->setCheckable(true);
            checkable_[it.command] = a;
        }
    }
}

QAction* DialogView::add_menu_action(QMenu* into, QAction* before, int command, const QString& text) {
    auto* a = new QAction(text, into);
    into->insertAction(before, a);
    actions_[command] = a;
    sync_menu_item(command);
    QObject::connect(a, &QAction::triggered, window_, [this, command, a] {
        // A check mark is the model's to set: the command decides.
        if (a->isCheckable()) a->setChecked(menu_item_checked(dlg_, command));
        QMsg m;
        m.kind = QKind::Command;
        m.target = dlg_;
        m.id = command;
        m.code = 0;
        backend_->post(std::move(m));
    });
    return a;
}

void DialogView::sync_menu_entries(int submenu) {
    auto found = submenus_.find(submenu);
    if (found == submenus_.end()) return;
    QMenu* sub = found->second;
    std::vector<QAction*>& own = own_actions_[submenu];
    for (QAction* a : own) {
        for (auto it = actions_.begin(); it != actions_.end();)
            it = it->second == a ? actions_.erase(it) : std::next(it);
        sub->removeAction(a);
        delete a;
    }
    own.clear();
    // Above the template's items, with a line between.
    QAction* first = sub->actions().value(0, nullptr);
    const std::vector<MenuEntry> entries = menu_entries(dlg_, submenu);
    for (const MenuEntry& e : entries) own.push_back(add_menu_action(sub, first, e.command, qtext(e.text)));
    if (!entries.empty() && first) {
        auto* line = new QAction(sub);
        line->setSeparator(true);
        sub->insertAction(first, line);
        own.push_back(line);
    }
}

int DialogView::shortcut_command(const QKeyEvent* ev) const {
    const QKeySequence key(ev->keyCombination());
    for (const auto& [k, command] : shortcut_commands_)
        if (k.matches(key) == QKeySequence::ExactMatch) return command;
    return 0;
}

void DialogView::sync_menu_item(int command) {
    auto it = actions_.find(command);
    if (it == actions_.end()) return;
    it->second->setText(qtext(menu_item_text(dlg_, command)));
    it->second->setEnabled(menu_item_enabled(dlg_, command));
}

bool DialogView::is_shortcut(const QKeyEvent* ev) const {
    const QKeySequence key(ev->keyCombination());
    return std::any_of(shortcuts_.begin(), shortcuts_.end(),
                       [&](const QKeySequence& k) { return k.matches(key) == QKeySequence::ExactMatch; });
}

QWidget* DialogView::make_control(Win ctl, const res::Control& c) {
    const QString text = qtext(window_text(ctl));
    const bool text_left = (c.style & res::kTextLeft) != 0;
    auto click = [this, ctl] {
        if (backend_->syncing()) return;
        QMsg m;
        m.kind = QKind::Click;
        m.target = dlg_;
        m.ctl = ctl;
        backend_->post(std::move(m));
    };
    switch (c.kind) {
    case res::Kind::Edit: {
        auto* e = new QLineEdit(client_);
        e->setFrame((c.style & res::kBorder) != 0);
        e->setReadOnly((c.style & res::kReadOnly) != 0);
        if (c.limit > 0) e->setMaxLength(c.limit); // one UTF-16 unit per Windows-1252 byte
        e->setValidator(new Cp1252Validator(backend_, e));
        e->setText(text);
        e->setCursorPosition(0);
        QObject::connect(e, &QLineEdit::textEdited, e, [this, ctl](const QString& now) {
            if (backend_->syncing()) return;
            std::string bytes;
            if (!utf8_to_cp1252(now.toStdString(), bytes)) {
                // The validator keeps such text out; should any slip through, show the model's.
                QApplication::beep();
                sync_text(ctl);
                return;
            }
            QMsg m;
            m.kind = QKind::SetText;
            m.target = dlg_;
            m.ctl = ctl;
            m.text = std::move(bytes);
            backend_->post(std::move(m));
        });
        return e;
    }
    case res::Kind::Label: {
        auto* l = new QLabel(text, client_);
        l->setTextFormat(Qt::PlainText);
        l->setAlignment(((c.style & res::kCenter) ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
        l->setWordWrap((c.style & res::kMultiLine) != 0);
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        return l;
    }
    case res::Kind::Button: {
        auto* b = new QPushButton(text, client_);
        b->setAutoDefault(false);
        b->setDefault((c.style & res::kDefault) != 0);
        QObject::connect(b, &QPushButton::clicked, b, click);
        return b;
    }
    case res::Kind::Radio: {
        auto* r = new ModelRadio(text, text_left, client_);
        QObject::connect(r, &QRadioButton::clicked, r, click);
        return r;
    }
    case res::Kind::Check: {
        auto* k = new ModelCheck(text, text_left, client_);
        QObject::connect(k, &QCheckBox::clicked, k, click);
        return k;
    }
    case res::Kind::GroupBox: {
        auto* g = new GroupFrame(text, client_);
        g->setAttribute(Qt::WA_TransparentForMouseEvents);
        return g;
    }
    case res::Kind::List:
        return make_list(ctl, c);
    case res::Kind::Canvas: {
        const CanvasFactory& make = backend_->canvas_factory();
        CanvasWidget* w = make ? make(backend_, dlg_, ctl, client_) : nullptr;
        return w ? w : new CanvasWidget(backend_, dlg_, ctl, client_);
    }
    case res::Kind::Icon: {
        auto* l = new QLabel(client_);
        l->setPixmap(icon_pixmap(1));
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        return l;
    }
    case res::Kind::Bar: {
        auto* p = new QProgressBar(client_);
        p->setRange(0, 1000);
        p->setValue(text.toInt());
        p->setTextVisible(false);
        return p;
    }
    case res::Kind::Frame: {
        auto* f = new QFrame(client_);
        f->setFrameShape(QFrame::Box);
        f->setFrameShadow(QFrame::Plain);
        f->setLineWidth(1);
        QPalette pal = f->palette();
        pal.setColor(QPalette::WindowText, Qt::black);
        f->setPalette(pal);
        f->setAttribute(Qt::WA_TransparentForMouseEvents);
        return f;
    }
    }
    return new QWidget(client_);
}

QWidget* DialogView::make_list(Win ctl, const res::Control& c) {
    auto* v = new ModelList(backend_, dlg_, ctl, (c.style & res::kExtended) != 0, client_);
    v->set_drag_out((c.style & res::kDragOut) != 0);
    auto* model = new EntryModel(ctl, v);
    v->setModel(model);
    v->setItemDelegate(new EntryDelegate(model, v));
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setVerticalScrollBarPolicy((c.style & res::kVScroll) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
    v->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded); // entries wider than the list scroll sideways
    v->setTextElideMode(Qt::ElideNone);
    entries_[ctl] = model;
    v->resync = [this, ctl] { sync_list_selection(ctl, false); };
    QObject::connect(v->selectionModel(), &QItemSelectionModel::currentChanged, v,
                     [this, ctl, v](const QModelIndex& now) {
                         // An extended list posts its picks itself, with their mode.
                         if (backend_->syncing() || v->focusing() || v->extended() || !now.isValid()) return;
                         QMsg m;
                         m.kind = QKind::ListSelect;
                         m.target = dlg_;
                         m.ctl = ctl;
                         m.index = now.row();
                         backend_->post(std::move(m));
                     });
    QObject::connect(v, &QAbstractItemView::doubleClicked, v, [this, ctl](const QModelIndex& at) {
        if (backend_->syncing() || !at.isValid()) return;
        QMsg m;
        m.kind = QKind::ListDblClk;
        m.target = dlg_;
        m.ctl = ctl;
        m.index = at.row();
        backend_->post(std::move(m));
    });
    return v;
}

QWidget* DialogView::widget(Win ctl) const {
    auto it = widgets_.find(ctl);
    return it == widgets_.end() ? nullptr : it->second;
}

Win DialogView::control_of(const QWidget* w) const {
    for (; w; w = w->parentWidget()) {
        auto it = controls_.find(w);
        if (it != controls_.end()) return it->second;
        if (w == client_ || w == window_) break;
    }
    return 0;
}

EntryModel* DialogView::entries(Win list) const {
    auto it = entries_.find(list);
    return it == entries_.end() ? nullptr : it->second;
}

ModelList* DialogView::list_view(Win list) const { return qobject_cast<ModelList*>(widget(list)); }

void DialogView::sync_all() {
    sync_caption();
    sync_menu_checks();
    for (auto& [ctl, w] : widgets_) {
        // Input to dialogs under a modal one is held back by Qt's window
        // modality, so the controls keep their look.
        sync_text(ctl);
        sync_check(ctl);
        if (entries(ctl)) {
            sync_font(ctl);
            sync_list_selection(ctl);
        }
    }
}

void DialogView::sync_text(Win ctl) {
    QWidget* w = widget(ctl);
    if (!w) return;
    const QString text = qtext(window_text(ctl));
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        // Leave the cursor where it is when the model only echoes the user's edit.
        if (e->text() != text) {
            e->setText(text);
            if (!e->hasFocus()) e->setCursorPosition(0);
        }
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
        g->setTitle(text);
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        b->setText(text);
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        if (l->pixmap().isNull()) l->setText(text);
    } else if (auto* p = qobject_cast<QProgressBar*>(w)) {
        p->setValue(text.toInt());
    }
    client_->redraw_run_on(w);
}

void DialogView::sync_check(Win ctl) {
    if (auto* b = qobject_cast<QAbstractButton*>(widget(ctl)); b && b->isCheckable())
        b->setChecked(ctl_checked(ctl));
}

void DialogView::sync_enabled(Win ctl) {
    if (QWidget* w = widget(ctl)) {
        w->setEnabled(is_enabled(ctl));
        client_->redraw_run_on(w);
    }
}

void DialogView::sync_font(Win ctl) {
    QWidget* w = widget(ctl);
    if (!w) return;
    const FontDesc* d = font_desc(font_of(ctl));
    w->setFont(d ? font_from_desc(*d) : font_);
    // A list's marks are icons of its text's height.
    const res::Control* c = control_template(ctl);
    if (auto* v = qobject_cast<QAbstractItemView*>(w); v && c && (c->style & res::kMarks)) {
        const int h = QFontMetrics(w->font()).height();
        v->setIconSize(QSize(h, h));
    }
}

void DialogView::sync_place() {
    Place p;
    if (!window_place(dlg_, p)) return;
    window_->move(p.x, p.y);
    if (p.w > 0 && p.h > 0 && (tmpl_->style & res::kSizing)) window_->resize(p.w, p.h);
}

void DialogView::place_beside(const QWidget* owner) {
    if (!owner) return;
    const QRect of = owner->frameGeometry();
    // This window's frame is taken to be as wide as its owner's. Where the
    // screen is too small for both, a window that can be sized is made
    // smaller than its template (to half of it at most) rather than cover
    // its owner.
    const bool sizing = tmpl_->style & res::kSizing;
    const QSize frame = of.size() - owner->size();
    const QSize own = window_->size() + frame;
    const QSize least = (sizing ? window_->minimumSize() / 2 : window_->size()) + frame;
    const Place p = pf::place_beside({of.x(), of.y(), of.width(), of.height()}, own.width(), own.height(),
                                     least.width(), least.height(), screen_areas());
    window_->move(p.x, p.y);
    if (sizing) {
        const QSize inside = QSize(p.w, p.h) - frame;
        window_->setMinimumSize(window_->minimumSize().boundedTo(inside));
        window_->resize(inside);
    }
    note_window_place(dlg_, {p.x, p.y, window_->width(), window_->height()});
}

void DialogView::sync_menu_checks() {
    for (auto& [command, a] : checkable_) a->setChecked(menu_item_checked(dlg_, command));
}

void DialogView::sync_caption() { window_->setWindowTitle(caption_text(window_text(dlg_))); }

void DialogView::sync_list_selection(Win list, bool scroll) {
    ModelList* v = list_view(list);
    EntryModel* model = entries(list);
    if (!v || !model) return;
    // Without scroll the view stays put, although Qt scrolls to a new current entry.
    if (v->answers_press(lb_selected(parent_of(list), item_id(list)))) scroll = false;
    const bool auto_scroll = v->hasAutoScroll();
    v->setAutoScroll(scroll && auto_scroll);
    show_list_selection(v, model, list, scroll);
    v->setAutoScroll(auto_scroll);
}

void DialogView::show_list_selection(ModelList* v, EntryModel* model, Win list, bool scroll) {
    const int rows = model->rowCount();
    const int sel = lb_selected(parent_of(list), item_id(list));
    QItemSelectionModel* sm = v->selectionModel();
    if (v->extended()) {
        // Runs of selected entries, then the focus entry, which need not be one of them.
        QItemSelection shown;
        const std::vector<int> on = ctl_selection(list);
        for (std::size_t i = 0; i < on.size() && on[i] < rows;) {
            std::size_t j = i;
            while (j + 1 < on.size() && on[j + 1] == on[j] + 1 && on[j + 1] < rows) ++j;
            shown.select(model->index(on[i]), model->index(on[j]));
            i = j + 1;
        }
        sm->select(shown, QItemSelectionModel::ClearAndSelect);
        if (sel < 0 || sel >= rows) {
            sm->clearCurrentIndex();
            return;
        }
        sm->setCurrentIndex(model->index(sel), QItemSelectionModel::NoUpdate);
        if (scroll) v->scrollTo(model->index(sel));
        return;
    }
    if (sel < 0 || sel >= rows) {
        sm->clear();
        return;
    }
    const QModelIndex at = model->index(sel);
    sm->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
    if (scroll) v->scrollTo(at);
}

} // namespace pf
