/*
 * Shows a model's rows in one column, all with the size the delegate gives for row 0, so
 * positions, hit tests and scroll ranges are plain arithmetic and nothing is stored per row.
 * measure() sets the shared row_h_ and row_w_, and updateGeometries() turns them into scroll bar
 * ranges. The vertical bar's value is the number of the top row, while the horizontal one counts
 * pixels. Rows that come or go are handled at once; changed data is measured again later, once for
 * many changes.
 */
#include "platform/qt/uniform_list.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace pf {

UniformList::UniformList(QWidget* parent) : QAbstractItemView(parent) {
    // Rows, as a list box scrolls; sideways by pixels.
    setVerticalScrollMode(ScrollPerItem);
    setHorizontalScrollMode(ScrollPerPixel);
}

// QAbstractItemView asks for a layout later (a reset, a new model, a font)
// and skips the repaint of a changed row while one is pending; with nothing
// laid out per row, the layout is done at once instead.

void UniformList::setModel(QAbstractItemModel* model) {
    // The base takes the model first, so that the layout run next counts the new model's rows.
    QAbstractItemView::setModel(model);
    executeDelayedItemsLayout();
    // The view has no slot of its own for rows that are gone.
    if (model)
        connect(model, &QAbstractItemModel::rowsRemoved, this,
                [this](const QModelIndex& parent, int first, int) {
                    // rowsRemoved arrives when the rows have already left the model, so the count
                    // read from here on is the new one. Rows under another parent aren't shown by
                    // this view.
                    if (parent == rootIndex()) rows_moved_from(first);
                });
}

// Gives 0 without a model, so callers can treat a missing model like an empty one.
int UniformList::rows() const { return model() ? model()->rowCount(rootIndex()) : 0; }

int UniformList::top_row() const { return verticalScrollBar()->value(); }

// Counts whole rows only: a viewport of 50 pixels with rows of 16 shows 3. The least is 1, even if
// the viewport is lower than a row.
int UniformList::shown_rows() const { return std::max(1, viewport()->height() / row_h_); }

QModelIndex UniformList::row_index(int row) const { return model()->index(row, 0, rootIndex()); }

// Asks the delegate about row 0 alone, so its answer there has to suit all rows. The height is
// kept at 1 or more because it is a divisor throughout; an empty list uses the font's height
// instead.
void UniformList::measure() {
    if (!model() || rows() == 0) {
        row_h_ = std::max(1, fontMetrics().height());
        row_w_ = 0;
        return;
    }
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QModelIndex first = row_index(0);
    const QSize s = itemDelegateForIndex(first)->sizeHint(option, first);
    row_h_ = std::max(1, s.height());
    row_w_ = s.width();
}

void UniformList::updateGeometries() {
    // Must come first, as shown_rows() divides by the row height set here.
    measure();
    const int n = rows(), shown = shown_rows();
    QScrollBar* v = verticalScrollBar();
    v->setSingleStep(1);
    v->setPageStep(shown);
    // The last position still fills the view: 100 rows with 3 shown end at top row 97. The bar
    // pulls its value back if the range has shrunk below it.
    v->setRange(0, std::max(0, n - shown));
    QScrollBar* h = horizontalScrollBar();
    h->setSingleStep(std::max(1, fontMetrics().averageCharWidth() * 2));
    h->setPageStep(viewport()->width());
    h->setRange(0, std::max(0, row_w_ - viewport()->width()));
    QAbstractItemView::updateGeometries();
}

// With equal rows a layout has no positions to work out; new ranges and a repaint are all of it.
void UniformList::doItemsLayout() {
    updateGeometries();
    viewport()->update();
}

void UniformList::reset() {
    QAbstractItemView::reset();
    executeDelayedItemsLayout();
}

void UniformList::rows_changed() {
    updateGeometries();
    viewport()->update();
}

// Rows above the change stay where they are, so only the part from the first moved row down is
// repainted. The ranges are updated first because that can change the top row, which the next step
// uses. With top row 10 and rows of 16 pixels, a change at row 12 repaints from y = 32; one above
// the top row repaints everything, and one below the viewport nothing.
void UniformList::rows_moved_from(int first) {
    updateGeometries();
    const int y = std::max(0, (first - top_row()) * row_h_);
    if (y < viewport()->height()) viewport()->update(QRect(0, y, viewport()->width(), viewport()->height() - y));
}

void UniformList::rowsInserted(const QModelIndex& parent, int start, int end) {
    QAbstractItemView::rowsInserted(parent, start, end);
    if (parent == rootIndex()) rows_moved_from(start);
}

void UniformList::dataChanged(const QModelIndex& top_left, const QModelIndex& bottom_right,
                              const QList<int>& roles) {
    executeDelayedItemsLayout(); // else the base would not draw the rows again
    QAbstractItemView::dataChanged(top_left, bottom_right, roles);
    measure_later(); // the entry may now be the widest
}

// Joins many changes into one measurement: the flag stays set until the timer fires, when control
// is back in the event loop. The timer is tied to this view and doesn't fire once the view is
// gone.
void UniformList::measure_later() {
    if (measure_due_) return;
    measure_due_ = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before measuring, so that a change arriving from here on can queue another
        // round.
        measure_due_ = false;
        const int w = row_w_, h = row_h_;
        measure();
        if (w != row_w_ || h != row_h_) rows_changed();
    });
}

void UniformList::changeEvent(QEvent* ev) {
    QAbstractItemView::changeEvent(ev);
    if (ev->type() == QEvent::FontChange || ev->type() == QEvent::StyleChange) {
        executeDelayedItemsLayout();
        rows_changed(); // the row height follows the font
    }
}

// Scrolling down three rows arrives as dy = -3 and is passed on as -48 with rows of 16 pixels; dx
// is in pixels already.
void UniformList::scrollContentsBy(int dx, int dy) {
    // The vertical bar counts rows.
    QAbstractItemView::scrollContentsBy(dx, dy * row_h_);
}

int UniformList::horizontalOffset() const { return horizontalScrollBar()->value(); }

int UniformList::verticalOffset() const { return top_row() * row_h_; }

// Gives viewport coordinates, also for rows out of view: with top row 10 and rows of 16 pixels,
// row 8 lies at y = -32. The rectangle is at least as wide as the viewport, so the whole line
// belongs to the row.
QRect UniformList::visualRect(const QModelIndex& index) const {
    if (!index.isValid() || index.parent() != rootIndex() || index.row() >= rows()) return {};
    return QRect(-horizontalOffset(), (index.row() - top_row()) * row_h_,
                 std::max(row_w_, viewport()->width()), row_h_);
}

QModelIndex UniformList::indexAt(const QPoint& point) const {
    // A negative y needs its own test, since integer division rounds toward zero and -5 / 16 would
    // name the top row.
    if (!model() || point.y() < 0) return {};
    const int left = -horizontalOffset();
    if (point.x() < left || point.x() >= left + std::max(row_w_, viewport()->width())) return {};
    const int row = top_row() + point.y() / row_h_;
    return row < rows() ? row_index(row) : QModelIndex();
}

// Scrolls up and down only. The target may fall outside the list, for example below 0 when an
// early row is asked for at the bottom.
void UniformList::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (!index.isValid() || index.parent() != rootIndex() || index.row() >= rows()) return;
    const int row = index.row(), top = top_row(), shown = shown_rows();
    int to = top;
    switch (hint) {
    case EnsureVisible:
        // Moves no further than needed: with top row 10 and 5 rows shown, row 8 makes the top 8
        // and row 17 makes it 13.
        if (row < top) to = row;
        else if (row >= top + shown) to = row - shown + 1;
        break;
    case PositionAtTop: to = row; break;
    case PositionAtBottom: to = row - shown + 1; break;
    case PositionAtCenter: to = row - (shown - 1) / 2; break;
    }
    verticalScrollBar()->setValue(to); // the bar keeps it in range
}

QModelIndex UniformList::moveCursor(CursorAction action, Qt::KeyboardModifiers) {
    const int n = rows();
    if (n == 0) return {};
    const QModelIndex current = currentIndex();
    // Without a current row, any key goes to the first one.
    if (!current.isValid()) return row_index(0);
    const int row = current.row();
    // A page is as many rows as a viewport's height less a pixel reaches; a
    // page that would end within a row of either end goes to that end.
    const int vh = viewport()->height();
    // A viewport of 100 pixels with rows of 16 gives a page of 6 and a remainder of 3. A row as
    // high as the viewport or higher makes a page one row.
    const int page = row_h_ >= vh ? 1 : (vh - 1) / row_h_;
    const int rem = row_h_ >= vh ? 0 : (vh - 1) % row_h_;
    switch (action) {
    case MoveUp:
    case MovePrevious: return row_index(std::max(0, row - 1));
    case MoveDown:
    case MoveNext: return row_index(std::min(n - 1, row + 1));
    case MoveHome: return row_index(0);
    case MoveEnd: return row_index(n - 1);
    case MovePageUp:
        if (row_h_ >= vh) return row_index(std::max(0, row - 1));
        // With those numbers row 8 goes to row 2, as 2 * 16 - 3 is 29, but row 7 goes to row 0, as
        // 16 - 3 is less than a row.
        return row_index((row - page) * row_h_ - rem < row_h_ ? 0 : row - page);
    case MovePageDown:
        if (row_h_ >= vh) return row_index(std::min(n - 1, row + 1));
        // With the same numbers and 50 rows, row 41 goes to 47, while row 42 would end at 48 and
        // goes to 49.
        return row_index((row + page + 1) * row_h_ + rem - 1 > (n - 1) * row_h_ ? n - 1 : row + page);
    case MoveLeft:
    case MoveRight: return current; // one column: sideways is no move
    }
    return current;
}

// Selects the rows the rectangle touches, whatever its horizontal extent. With top row 10 and rows
// of 16 pixels, y from 20 to 50 takes rows 11 to 13.
void UniformList::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) {
    const QRect r = rect.normalized();
    const int n = rows();
    QItemSelection selection;
    if (n > 0 && r.bottom() >= 0) {
        const int first = top_row() + std::max(0, r.top()) / row_h_;
        const int last = std::min(n - 1, top_row() + r.bottom() / row_h_);
        if (first <= last) selection.select(row_index(first), row_index(last));
    }
    // An empty selection is passed on too, so that a command which clears the old one still takes
    // effect.
    selectionModel()->select(selection, command);
}

QRegion UniformList::visualRegionForSelection(const QItemSelection& selection) const {
    // Only the rows on view.
    QRegion region;
    // Unlike shown_rows(), this includes a row that is only partly in view at the bottom.
    const int top = top_row(), bottom = top + viewport()->height() / row_h_;
    const int width = std::max(row_w_, viewport()->width());
    for (const QItemSelectionRange& range : selection) {
        if (range.parent() != rootIndex()) continue;
        // Each range is cut to the visible rows and added as one rectangle, so a selection of the
        // whole list costs no more than a short one.
        const int first = std::max(range.top(), top), last = std::min(range.bottom(), bottom);
        if (first > last) continue;
        region += QRect(-horizontalOffset(), (first - top) * row_h_, width, (last - first + 1) * row_h_);
    }
    return region;
}

void UniformList::paintEvent(QPaintEvent* ev) {
    // Runs a layout still pending, so that the rows are drawn with current sizes.
    executeDelayedItemsLayout();
    const int n = rows();
    if (n == 0) return;
    QPainter painter(viewport());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QRect area = ev->rect();
    const int top = top_row();
    // Only rows that touch the area to be repainted are drawn, so the cost doesn't grow with the
    // length of the list.
    const int first = top + std::max(0, area.top()) / row_h_;
    const int last = std::min(n - 1, top + std::max(0, area.bottom()) / row_h_);
    const QModelIndex current = currentIndex();
    const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
    const QStyle::State state = option.state;
    const bool enabled = state & QStyle::State_Enabled;
    const QItemSelectionModel* selected = selectionModel();
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = row_index(row);
        option.rect = visualRect(index);
        // Starts each row from the saved state, or the selected or focus mark of one row would
        // carry over to the next.
        option.state = state;
        if (selected && selected->isSelected(index)) option.state |= QStyle::State_Selected;
        // In a disabled view the option already has the disabled look for all rows. Otherwise the
        // colour group is set for each row, because the option is reused and would keep that of
        // the row before.
        if (enabled) {
            const bool on = model()->flags(index) & Qt::ItemIsEnabled;
            if (!on) option.state &= ~QStyle::State_Enabled;
            option.palette.setCurrentColorGroup(on ? QPalette::Normal : QPalette::Disabled);
        }
        if (focus && index == current) option.state |= QStyle::State_HasFocus;
        itemDelegateForIndex(index)->paint(&painter, option, index);
    }
}

} // namespace pf
