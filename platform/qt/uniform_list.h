// A list view whose rows all have the height of the first row. Where a row
// is drawn, which row is under a point, how far the view scrolls and where a
// key moves the current row are worked out from the row count and that one
// height, so that a row inserted, removed or changed costs the same in a
// list of 10^6 rows as in one of ten, and nothing is laid out per row.
//
// The rows reach from the left edge as far as the delegate's size hint of
// the first row says (the delegate gives the longest entry's width there),
// and at least to the view's right edge. The view scrolls by whole rows up
// and down and by pixels sideways, as a list of single-line entries does.
#pragma once

#include <QAbstractItemView>

namespace pf {

class UniformList : public QAbstractItemView {
    Q_OBJECT
public:
    explicit UniformList(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;
    void reset() override;
    void doItemsLayout() override;
    int row_height() const { return row_h_; }

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex&) const override { return false; }
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void paintEvent(QPaintEvent* ev) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent* ev) override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void dataChanged(const QModelIndex& top_left, const QModelIndex& bottom_right,
                     const QList<int>& roles = QList<int>()) override;

private:
    int rows() const;
    int top_row() const;
    int shown_rows() const; // rows whose whole height fits in the viewport
    QModelIndex row_index(int row) const;
    void measure();         // the row height and width from the first row
    // Changed rows may make the rows wider: measured once when the events
    // of the moment are done, however many rows changed.
    void measure_later();
    void rows_changed();    // the count changed: the scroll bars and what shows follow
    // Rows came or went at `first`: the scroll bars follow, and the rows
    // shown from there down are drawn again (none when it is below the view).
    void rows_moved_from(int first);

    int row_h_ = 1;
    int row_w_ = 0;
    bool measure_due_ = false;
};

} // namespace pf
