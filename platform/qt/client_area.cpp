#include "platform/qt/client_area.h"

#include "platform/qt/model_buttons.h"
#include "platform/qt/qt_backend.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace pf {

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

} // namespace pf
