/*
 * Turns Qt's move, resize and close events into reports to the model, keyed by the dialog's
 * handle.
 */
#include "platform/qt/dialog_window.h"

#include "platform/qt/qt_backend.h"

#include <QCloseEvent>

namespace pf {

DialogWindow::DialogWindow(QtBackend* backend, Win dlg, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), backend_(backend), dlg_(dlg) {}

void DialogWindow::note_place() {
    // While the backend syncs, the geometry comes from the model and must not be echoed back; a
    // hidden window's place is not noted.
    if (backend_->syncing() || !isVisible()) return;
    // Qt's x and y include the window frame, width and height exclude it.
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

} // namespace pf
