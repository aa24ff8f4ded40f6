// The client area of a dialog, under its controls.
#pragma once

#include "platform/window.h"
#include "resources/templates.h"

#include <QWidget>

#include <functional>
#include <vector>

namespace pf {

class QtBackend;

// The client area the controls sit on; a left click on it (labels, frames
// and icons let clicks through) goes to the model in dialog units.
//
// The dialog font may be wider than the one the templates were laid out in,
// so a label's or button's text can be longer than its control. Where the
// template leaves the space to the right of such a control empty, the client
// area draws the rest of the text there, and a click on it is a click on the
// button; the control itself keeps its template place and size.
class ClientArea : public QWidget {
    Q_OBJECT
public:
    ClientArea(QtBackend* backend, Win dlg, res::Base base, QWidget* parent);
    // Text of w may run on up to x = right (exclusive, client pixels).
    void allow_overflow(QWidget* w, int right) { overflow_.push_back({w, right}); }
    // Client pixels where the text of w runs on beyond the part w draws;
    // empty when w draws all of it.
    QRect overflow_rect(const QWidget* w) const;
    // The text or look of w changed: its run-on space is drawn again.
    void redraw_run_on(const QWidget* w);
    // Called when the client area changes size (set by the dialog's view).
    std::function<void()> resized;

protected:
    void mousePressEvent(QMouseEvent* ev) override;
    void paintEvent(QPaintEvent* ev) override;
    void resizeEvent(QResizeEvent* ev) override;

private:
    struct Overflow {
        QWidget* w;
        int right;
    };
    QRect overflow_rect(const Overflow& o) const;

    QtBackend* backend_;
    Win dlg_;
    res::Base base_;
    std::vector<Overflow> overflow_;
};

} // namespace pf
