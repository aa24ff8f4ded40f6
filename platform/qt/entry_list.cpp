#include "platform/qt/entry_list.h"

#include "platform/qt/qt_backend.h"
#include "platform/qt/view_support.h"

#include <QApplication>
#include <QDrag>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace pf {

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
                                                       QByteArray::number(ctl_.number()) + ' ' + QByteArray::number(row));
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
        // The model selects every entry; the view must not select behind its back.
        if (model() && model()->rowCount() > 0) pick(currentIndex().isValid() ? currentIndex().row() : 0, kSelAll);
        ev->accept();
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

} // namespace pf
