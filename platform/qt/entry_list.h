// A list control as Qt shows it: its entries read from the model as the
// view asks, each as wide as the widest, and a view whose selection is the
// model's.
#pragma once

#include "platform/backend.h"
#include "platform/qt/uniform_list.h"
#include "platform/window.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>

#include <functional>

namespace pf {

class QtBackend;

// Reads the entries of a list control from the model as the view asks for
// them: no item is held per entry, so a list of 10^6 entries costs nothing
// here. Changes come row by row (rows()); refresh() takes the whole list
// again after a refill.
class EntryModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit EntryModel(Win list, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    void refresh();
    // The text of the longest entry seen since the last refresh: the view
    // scrolls sideways as far as it reaches.
    const QString& widest() const { return widest_; }
    // Rows index..index+count-1 were inserted, removed or changed.
    void rows(Rows what, int index, int count);
    int refreshes() const { return refreshes_; }
    Win list() const { return list_; }

private:
    void take_widest(int index, int count); // the longest of these rows, when longer
    void take_widest_of_all();

    Win list_;
    int rows_ = 0;
    int refreshes_ = 0;
    QString widest_;
    std::size_t widest_bytes_ = 0;
};

// Sizes each entry of a list as wide as its widest: the view lays every
// entry out at the size of the first, so the sideways scroll must reach
// the end of the longest one.
class EntryDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    EntryDelegate(const EntryModel* model, QObject* parent) : QStyledItemDelegate(parent), model_(model) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const EntryModel* model_;
};

// A list whose selection is the model's. In an extended list the user's
// clicks, drags and keys go to the model as picks with their mode (Ctrl
// toggles, Shift takes a range), and the view only shows what the model
// answers; a plain list reports its current entry. Taking the focus changes
// nothing: the view keeps the model's current entry, or none.
class ModelList : public UniformList {
    Q_OBJECT
public:
    ModelList(QtBackend* backend, Win dlg, Win ctl, bool extended, QWidget* parent);
    Win control() const { return ctl_; }
    bool extended() const { return extended_; }
    // A press on an entry and the pointer taken out of the list with the
    // button held drags the entry (kEntryMime) onto a canvas.
    void set_drag_out(bool on) { drag_out_ = on; }
    bool focusing() const { return focusing_; }
    // Shows the model's selection again (set by the dialog's view).
    std::function<void()> resync;
    // Whether the model's selection of `row` answers a press of the mouse on
    // it; such a row is on view already, and scrolling would move another
    // row under the pointer before a second click. Asked once per answer.
    bool answers_press(int row);

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* ev = nullptr) const override;
    void mousePressEvent(QMouseEvent* ev) override;
    void mouseMoveEvent(QMouseEvent* ev) override;
    void mouseReleaseEvent(QMouseEvent* ev) override;
    void mouseDoubleClickEvent(QMouseEvent* ev) override;
    void keyPressEvent(QKeyEvent* ev) override;
    void focusInEvent(QFocusEvent* ev) override;

private:
    void pick(int row, int mode);
    void press(QMouseEvent* ev);
    void drag_out(int row);

    QtBackend* backend_;
    Win dlg_, ctl_;
    bool extended_;
    bool focusing_ = false;
    int drag_row_ = -1;  // row last picked while the button is held; -1 when not held
    int drag_mode_ = 0;
    int pressed_row_ = -1; // row the last press was on, until the model answers
    bool drag_out_ = false;
    int press_row_ = -1;   // row under the press while the button is held; -1 when none
};

// What a list's entry dragged out carries: "PID LIST ROW" in decimal, the
// process, the list control and the entry; a drop takes only its own
// process's entries.
inline constexpr char kEntryMime[] = "application/x-quillmoor-entry";

} // namespace pf
