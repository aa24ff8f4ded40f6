/*
 * Draws the group box by hand: a rectangle first, then the title on a patch of window colour that
 * breaks the top line.
 */
#include "platform/qt/group_frame.h"

#include <QFontMetrics>
#include <QPainter>

namespace pf {

void GroupFrame::paintEvent(QPaintEvent* ev) {
    (void)ev;
    QPainter p(this);
    const QFontMetrics fm(font());
    const QString t = title();
    // Half a text height down, the top line runs behind the title's middle; -1 keeps the right and
    // bottom lines inside.
    const QRect line = rect().adjusted(0, fm.height() / 2, -1, -1);
    p.setPen(palette().color(QPalette::Dark));
    p.drawRect(line);
    if (t.isEmpty()) return;
    const int pad = fm.horizontalAdvance(QLatin1Char(' ')) / 2 + 1;
    QRect label(fm.averageCharWidth() + 2, 0, fm.horizontalAdvance(t) + 2 * pad, fm.height());
    label = label.intersected(rect());
    p.fillRect(label, palette().color(QPalette::Window));
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.drawText(label, Qt::AlignCenter | Qt::TextShowMnemonic, t);
}

} // namespace pf
