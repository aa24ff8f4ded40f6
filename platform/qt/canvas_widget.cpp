/*
 * Turns Qt's mouse, wheel, key, scroll, leave and drop events on a scrollable viewport into
 * CanvasInput records, and queues them for the dialog that holds the canvas. Handlers fill in a
 * record and hand it to post(), which drops it while the widget or the backend is syncing, so that
 * changes made by the program don't come back as user input. Painting runs under guarded(), which
 * reports an exception to the program and lets a blank fill take the picture's place. Size changes
 * skip the queue and are told to the program directly.
 */
#include "platform/qt/canvas_widget.h"

#include "platform/qt/dialog_view.h" // kEntryMime
#include "platform/qt/qt_backend.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

namespace pf {

namespace {

int buttons_of(Qt::MouseButtons b) {
    return (b & Qt::LeftButton ? kButtonLeft : 0) | (b & Qt::RightButton ? kButtonRight : 0) |
           (b & Qt::MiddleButton ? kButtonMiddle : 0);
}

int mods_of(Qt::KeyboardModifiers m) {
    return (m & Qt::ShiftModifier ? kModShift : 0) | (m & Qt::ControlModifier ? kModCtrl : 0) |
           (m & Qt::AltModifier ? kModAlt : 0);
}

// The platform's own zoom shortcuts are tried first. Ctrl with = counts as zooming in, so plus
// needs no Shift on keyboards where the two share a key. Without Ctrl, these keys give None and
// stay free for others.
CanvasKey key_of(const QKeyEvent* ev) {
    if (ev->matches(QKeySequence::ZoomIn)) return CanvasKey::ZoomIn;
    if (ev->matches(QKeySequence::ZoomOut)) return CanvasKey::ZoomOut;
    const bool ctrl = ev->modifiers() & Qt::ControlModifier;
    switch (ev->key()) {
    case Qt::Key_Left: return CanvasKey::Left;
    case Qt::Key_Right: return CanvasKey::Right;
    case Qt::Key_Up: return CanvasKey::Up;
    case Qt::Key_Down: return CanvasKey::Down;
    case Qt::Key_Home: return CanvasKey::Home;
    case Qt::Key_Plus:
    case Qt::Key_Equal: return ctrl ? CanvasKey::ZoomIn : CanvasKey::None;
    case Qt::Key_Minus: return ctrl ? CanvasKey::ZoomOut : CanvasKey::None;
    default: return CanvasKey::None;
    }
}

} // namespace

CanvasWidget::CanvasWidget(QtBackend* backend, Win dlg, Win ctl, QWidget* parent)
    : QAbstractScrollArea(parent), backend_(backend), dlg_(dlg), ctl_(ctl) {
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    // Without tracking, Qt sends moves only while a button is held.
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    viewport()->setAcceptDrops(true);
    // With bars that are always there, a change of their range doesn't show or hide one and so
    // alter the viewport's size.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

void CanvasWidget::sync(const std::function<void()>& fn) {
    // The earlier value is put back rather than false, so a nested call doesn't end the outer
    // one's protection.
    const bool was = syncing_;
    syncing_ = true;
    fn();
    syncing_ = was;
}

void CanvasWidget::invalidate(const PixelRect* area) {
    // Moving a bar's value makes Qt call scrollContentsBy(); under sync() the Scroll input from it
    // is dropped. The update below only schedules a repaint, in viewport coordinates.
    sync([this] { update_scroll_bars(); });
    if (area)
        viewport()->update(QRect(area->x, area->y, area->w, area->h));
    else
        viewport()->update();
}

bool CanvasWidget::save_image(const QString& path, bool whole) {
    (void)whole;
    // The picture has the viewport's present size, whatever `whole` says. paint() runs outside
    // guarded() here, so an exception from it reaches the caller.
    QImage img(viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    paint(p, img.rect());
    // The painter must let go of the image before it is saved.
    p.end();
    return img.save(path, "PNG");
}

void CanvasWidget::paint(QPainter& p, const QRect& area) { p.fillRect(area, palette().color(QPalette::Base)); }

// `failed_before` belongs to the caller and lasts between calls. Only the first failure of a run
// is reported: fail, fail, success, fail gives two reports, for the first and the fourth call.
bool CanvasWidget::guarded(CanvasWork work, bool& failed_before, const std::function<void()>& fn) {
    try {
        fn();
        failed_before = false;
        return true;
    } catch (...) {
        if (!failed_before) canvas_failed(ctl_, work, nullptr, std::current_exception());
        failed_before = true;
        return false;
    }
}

// A picture that cannot be drawn leaves the canvas blank, rather than a
// half-drawn one; the program hears of it once until a paint succeeds.
void CanvasWidget::paintEvent(QPaintEvent* ev) {
    QPainter p(viewport());
    // The qualified call below picks this class's plain fill, even where a subclass draws its own
    // picture.
    if (!guarded(CanvasWork::Paint, paint_failed_, [&] { paint(p, ev->rect()); }))
        CanvasWidget::paint(p, ev->rect());
}

void CanvasWidget::resizeEvent(QResizeEvent* ev) {
    QAbstractScrollArea::resizeEvent(ev);
    // The size passed on is the viewport's, without the scroll bars. The program hears of it
    // before the bars are brought up to date.
    canvas_resized(ctl_, viewport()->width(), viewport()->height());
    sync([this] { update_scroll_bars(); });
}

void CanvasWidget::post(CanvasInput in) {
    // Either flag means that the program, not the user, is causing the event.
    if (syncing_ || backend_->syncing()) return;
    QMsg m;
    m.kind = QKind::Canvas;
    m.target = dlg_;
    m.ctl = ctl_;
    m.canvas = in;
    // The input is queued rather than handled here, so the program's reaction doesn't run inside
    // Qt's event handler.
    backend_->post(std::move(m));
}

void CanvasWidget::post_pointer(CanvasEvent e, const QMouseEvent* ev) {
    CanvasInput in;
    in.event = e;
    const QPoint at = ev->position().toPoint();
    in.x = at.x();
    in.y = at.y();
    // `button` is the one that caused the event, 0 for a move; `buttons` are those held. Pressing
    // left while right is down gives left in the first and both in the second.
    in.button = buttons_of(ev->button());
    in.buttons = buttons_of(ev->buttons());
    in.mods = mods_of(ev->modifiers());
    post(in);
}

void CanvasWidget::mousePressEvent(QMouseEvent* ev) {
    setFocus(Qt::MouseFocusReason);
    post_pointer(CanvasEvent::Press, ev);
    ev->accept();
}

void CanvasWidget::mouseMoveEvent(QMouseEvent* ev) {
    // Every move, with a button or without: the program follows the pointer.
    post_pointer(CanvasEvent::Move, ev);
    ev->accept();
}

void CanvasWidget::mouseReleaseEvent(QMouseEvent* ev) {
    post_pointer(CanvasEvent::Release, ev);
    ev->accept();
}

void CanvasWidget::mouseDoubleClickEvent(QMouseEvent* ev) {
    post_pointer(CanvasEvent::DoubleClick, ev);
    ev->accept();
}

void CanvasWidget::wheelEvent(QWheelEvent* ev) {
    CanvasInput in;
    in.event = CanvasEvent::Wheel;
    const QPoint at = ev->position().toPoint();
    in.x = at.x();
    in.y = at.y();
    // Only vertical turning counts, in Qt's eighths of a degree: a usual notch of 15 degrees gives
    // 120. A purely sideways turn gives 0 and is accepted without being posted.
    in.delta = ev->angleDelta().y();
    in.mods = mods_of(ev->modifiers());
    if (in.delta != 0) post(in);
    ev->accept();
}

void CanvasWidget::contextMenuEvent(QContextMenuEvent* ev) {
    CanvasInput in;
    in.event = CanvasEvent::ContextMenu;
    // A menu asked for by keyboard has no pointer position, so the middle of the viewport stands
    // in: 400, 300 for 800 x 600.
    const QPoint at = ev->reason() == QContextMenuEvent::Mouse ? ev->pos()
                                                              : QPoint(viewport()->width() / 2, viewport()->height() / 2);
    in.x = at.x();
    in.y = at.y();
    post(in);
    ev->accept();
}

void CanvasWidget::keyPressEvent(QKeyEvent* ev) {
    const CanvasKey k = key_of(ev);
    // Keys the canvas has no use for go to the base class, which may act on them or pass them on.
    if (k == CanvasKey::None) return QAbstractScrollArea::keyPressEvent(ev);
    CanvasInput in;
    in.event = CanvasEvent::Key;
    in.key = k;
    in.mods = mods_of(ev->modifiers());
    post(in);
    ev->accept();
}

void CanvasWidget::scrollContentsBy(int dx, int dy) {
    (void)dx, (void)dy;
    // The program moves the view; the viewport is drawn again when it says so.
    CanvasInput in;
    in.event = CanvasEvent::Scroll;
    // These are the bars' absolute positions, not the distances Qt passes in. The base class isn't
    // called, so the pixels stay put until invalidate() asks for a repaint.
    in.x = horizontalScrollBar()->value();
    in.y = verticalScrollBar()->value();
    post(in);
}

bool CanvasWidget::viewportEvent(QEvent* ev) {
    // Leave is caught here because it is sent to the viewport, not to this widget. The base class
    // still gets the event afterwards.
    if (ev->type() == QEvent::Leave) {
        CanvasInput in;
        in.event = CanvasEvent::Leave;
        post(in);
    }
    return QAbstractScrollArea::viewportEvent(ev);
}

namespace {

// The list and entry a drag carries, when it is one of this process's
// entries; the list is one of `model`'s windows.
bool entry_of(const QDropEvent* ev, Model* model, Win& list, int& row) {
    if (!ev->mimeData() || !ev->mimeData()->hasFormat(QString::fromLatin1(kEntryMime))) return false;
    const QList<QByteArray> f = ev->mimeData()->data(QString::fromLatin1(kEntryMime)).split(' ');
    // The data is three fields parted by spaces: process id, list number, row. In process 4242,
    // "4242 17 3" means row 3 of list 17. Another process's data is refused, since its window
    // numbers mean nothing here.
    if (f.size() != 3 || f[0].toLongLong() != QCoreApplication::applicationPid()) return false;
    bool ok_list = false, ok_row = false;
    // Both outputs are written even when a number fails to parse, so callers may use them only
    // after a true result.
    list = Win(model, f[1].toInt(&ok_list));
    row = f[2].toInt(&ok_row);
    return ok_list && ok_row;
}

bool carries_entry(const QDropEvent* ev) {
    Win list = 0;
    int row = -1;
    // Only the form of the data is tested and the list is thrown away, so no model is needed.
    return entry_of(ev, nullptr, list, row);
}

} // namespace

void CanvasWidget::dragEnterEvent(QDragEnterEvent* ev) {
    // Qt delivers the later moves and the drop only if the entering drag is accepted.
    if (carries_entry(ev)) ev->acceptProposedAction();
}

void CanvasWidget::dragMoveEvent(QDragMoveEvent* ev) {
    if (carries_entry(ev)) ev->acceptProposedAction();
}

void CanvasWidget::dropEvent(QDropEvent* ev) {
    Win list = 0;
    int row = -1;
    if (!entry_of(ev, dlg_.model(), list, row)) return;
    CanvasInput in;
    in.event = CanvasEvent::Drop;
    const QPoint at = ev->position().toPoint();
    in.x = at.x();
    in.y = at.y();
    in.source = list;
    // The row is passed on as it was read, without a check against the list's length.
    in.row = row;
    in.mods = mods_of(ev->modifiers());
    post(in);
    ev->acceptProposedAction();
    // The drag may have started in another window, so this one is brought forward before the
    // canvas takes the focus.
    activateWindow();
    setFocus(Qt::MouseFocusReason);
}

} // namespace pf
