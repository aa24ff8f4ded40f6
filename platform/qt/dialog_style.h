// The style dialog controls are drawn in.
#pragma once

#include <QProxyStyle>

namespace pf {

// The application style with the indicator sizes and spacing of dialog
// controls, so that labels keep the room their templates give them.
class DialogStyle : public QProxyStyle {
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;
    int pixelMetric(PixelMetric m, const QStyleOption* opt = nullptr,
                    const QWidget* w = nullptr) const override;
    // Styles show the focus mark only after the focus moved by key; dialog
    // controls show it however the focus came.
    void drawControl(ControlElement ce, const QStyleOption* opt, QPainter* p,
                     const QWidget* w = nullptr) const override;
    void drawPrimitive(PrimitiveElement pe, const QStyleOption* opt, QPainter* p,
                       const QWidget* w = nullptr) const override;
    // The menu bar's extension arrow is drawn here: the style would read it
    // from an image file, which loads every image plugin at start-up.
    QIcon standardIcon(StandardPixmap sp, const QStyleOption* opt = nullptr,
                       const QWidget* w = nullptr) const override;
};

} // namespace pf
