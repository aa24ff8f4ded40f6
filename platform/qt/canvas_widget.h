// The view of a canvas control: a scroll area whose pointer, wheel, key and
// scroll bar input goes to the model as canvas input, and which tells the
// model its size. What it shows is drawn by a subclass that the program's
// view code registers with the backend (QtBackend::set_canvas_factory).
#pragma once

#include "platform/canvas.h"
#include "platform/window.h"

#include <QAbstractScrollArea>
#include <QString>

#include <functional>

class QPainter;

namespace pf {

class QtBackend;

class CanvasWidget : public QAbstractScrollArea {
    Q_OBJECT
public:
    CanvasWidget(QtBackend* backend, Win dlg, Win ctl, QWidget* parent);

    Win control() const { return ctl_; }
    // The program asks for part of the canvas (nullptr: all of it) to be
    // drawn again; the scroll bars are brought in step first.
    virtual void invalidate(const PixelRect* area);
    // A PNG of what the canvas shows, or of all it can show; false when it
    // cannot be written.
    virtual bool save_image(const QString& path, bool whole);
    // Prints all the canvas can show, with `title` (Windows-1252) on each
    // page; false when nothing was printed.
    virtual bool print(const std::string& title) {
        (void)title;
        return false;
    }
    // False while what it shows waits for parts still being made (a picture
    // read in the background): a picture of the window waits for them.
    virtual bool settled() { return true; }

protected:
    // Draws `area` (viewport pixels).
    virtual void paint(QPainter& p, const QRect& area);
    // Sets the scroll bars from the program's state (inside sync()).
    virtual void update_scroll_bars() {}
    // Runs fn with the widget's own signals not reported as input.
    void sync(const std::function<void()>& fn);

    void paintEvent(QPaintEvent* ev) override;
    void resizeEvent(QResizeEvent* ev) override;
    void mousePressEvent(QMouseEvent* ev) override;
    void mouseMoveEvent(QMouseEvent* ev) override;
    void mouseReleaseEvent(QMouseEvent* ev) override;
    void mouseDoubleClickEvent(QMouseEvent* ev) override;
    void wheelEvent(QWheelEvent* ev) override;
    void contextMenuEvent(QContextMenuEvent* ev) override;
    void keyPressEvent(QKeyEvent* ev) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* ev) override;
    void dragEnterEvent(QDragEnterEvent* ev) override;
    void dragMoveEvent(QDragMoveEvent* ev) override;
    void dropEvent(QDropEvent* ev) override;

    // Runs the program's part of a Qt event; when it throws, the program is
    // told (once until that work succeeds again) and the event goes on.
    // True when fn ran to its end.
    bool guarded(CanvasWork work, bool& failed_before, const std::function<void()>& fn);
    bool tooltip_failed_ = false; // the tool tip failed since it last worked

    QtBackend* backend_;
    Win dlg_, ctl_;

private:
    void post(CanvasInput in);
    void post_pointer(CanvasEvent e, const QMouseEvent* ev);
    bool syncing_ = false;
    bool paint_failed_ = false;
};

} // namespace pf
