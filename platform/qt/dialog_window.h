// The top-level window of a dialog.
#pragma once

#include "platform/window.h"

#include <QWidget>

namespace pf {

class QtBackend;

// The top-level window: a close request goes to the model, which decides.
class DialogWindow : public QWidget {
    Q_OBJECT
public:
    DialogWindow(QtBackend* backend, Win dlg, QWidget* parent, Qt::WindowFlags flags);

protected:
    void closeEvent(QCloseEvent* ev) override;
    // Where the user puts the window is noted in the model.
    void moveEvent(QMoveEvent* ev) override;
    void resizeEvent(QResizeEvent* ev) override;

private:
    void note_place();
    QtBackend* backend_;
    Win dlg_;
};

} // namespace pf
