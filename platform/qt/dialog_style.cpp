/*
 * Adjusts the application style for dialog controls: fixed indicator metrics, focus marks that
 * show however the focus arrived, and an extension arrow painted in code. The drawing overrides
 * change a copy of the caller's option and pass it to the base style. What they don't single out
 * goes on to QProxyStyle as it came.
 */
#include "platform/qt/dialog_style.h"

#include "platform/qt/entry_list.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QStyleOption>

namespace pf {

namespace {

// Draws with a copy of the option that says the focus came by key.
template <class Option, class Draw>
bool draw_as_keyed(const QStyleOption* opt, Draw draw) {
    // The cast gives null for an option of another type; false then tells the caller that nothing
    // was drawn and it must draw itself.
    const auto* o = qstyleoption_cast<const Option*>(opt);
    if (!o) return false;
    // The copy has the full Option type, so the fields beyond QStyleOption reach the base style
    // too.
    Option keyed = *o;
    keyed.state |= QStyle::State_KeyboardFocusChange;
    draw(&keyed);
    return true;
}

} // namespace

void DialogStyle::drawControl(ControlElement ce, const QStyleOption* opt, QPainter* p, const QWidget* w) const {
    auto draw = [&](const QStyleOption* o) { QProxyStyle::drawControl(ce, o, p, w); };
    if (opt && (opt->state & State_HasFocus) && !(opt->state & State_KeyboardFocusChange) &&
        draw_as_keyed<QStyleOptionButton>(opt, draw))
        return;
    draw(opt);
}

void DialogStyle::drawPrimitive(PrimitiveElement pe, const QStyleOption* opt, QPainter* p,
                                const QWidget* w) const {
    auto draw = [&](const QStyleOption* o) { QProxyStyle::drawPrimitive(pe, o, p, w); };
    if (pe == PE_Frame && opt && (opt->state & State_HasFocus) && qobject_cast<const ModelList*>(w)) {
        // A list shows that it has the focus with the style's focus frame around it.
        draw(opt);
        // initFrom() takes palette and state from the list but also its whole rectangle, so the
        // option's own rectangle is put back.
        QStyleOptionFocusRect fr;
        fr.initFrom(w);
        fr.rect = opt->rect;
        fr.state |= State_HasFocus | State_KeyboardFocusChange;
        // Calls the base class directly, because draw is bound to PE_Frame and would paint the
        // frame again.
        QProxyStyle::drawPrimitive(PE_FrameFocusRect, &fr, p, w);
        return;
    }
    if (opt && !(opt->state & State_KeyboardFocusChange)) {
        if (pe == PE_FrameFocusRect && draw_as_keyed<QStyleOptionFocusRect>(opt, draw)) return;
        if ((opt->state & State_HasFocus) && draw_as_keyed<QStyleOptionButton>(opt, draw)) return;
    }
    draw(opt);
}

int DialogStyle::pixelMetric(PixelMetric m, const QStyleOption* opt, const QWidget* w) const {
    switch (m) {
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight: return 13;
    case PM_CheckBoxLabelSpacing:
    case PM_RadioButtonLabelSpacing: return 4;
    default: return QProxyStyle::pixelMetric(m, opt, w);
    }
}

QIcon DialogStyle::standardIcon(StandardPixmap sp, const QStyleOption* opt, const QWidget* w) const {
    if (sp != SP_ToolBarHorizontalExtensionButton && sp != SP_ToolBarVerticalExtensionButton)
        return QProxyStyle::standardIcon(sp, opt, w);
    // A double chevron pointing right (or down), in the text colour.
    QPixmap pm(8, 8);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QPen(QApplication::palette().color(QPalette::ButtonText), 1));
    // Two strokes four pixels apart fill the 8 by 8 pixmap: for the right-pointing arrow the tips
    // lie at x = 3 and x = 7.
    for (int off : {0, 4}) {
        if (sp == SP_ToolBarHorizontalExtensionButton)
            p.drawPolyline(QPolygon({QPoint(off, 1), QPoint(off + 3, 4), QPoint(off, 7)}));
        else
            p.drawPolyline(QPolygon({QPoint(1, off), QPoint(4, off + 3), QPoint(7, off)}));
    }
    p.end();
    return QIcon(pm);
}

} // namespace pf
