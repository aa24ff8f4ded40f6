/*
 * Paints radio buttons and check boxes whose text stands left of the indicator, and builds the two
 * button classes that use it. Each class hands its own set of style elements to the shared
 * template, whose paint event comes here for text-left buttons.
 */
#include "platform/qt/model_buttons.h"

#include <QStylePainter>

#include <algorithm>

namespace pf {

void paint_text_left(QAbstractButton* b, const ButtonLook& look) {
    QStylePainter p(b);
    QStyleOptionButton opt;
    // initFrom() fills in only the general widget state, so text, icon, check and pressed state
    // are added by hand.
    opt.initFrom(b);
    opt.text = b->text();
    opt.icon = b->icon();
    opt.iconSize = b->iconSize();
    opt.state |= b->isChecked() ? QStyle::State_On : QStyle::State_Off;
    if (b->isDown()) opt.state |= QStyle::State_Sunken;
    QRect ind = b->style()->subElementRect(look.indicator, &opt, b);
    // The style's gap at the left is mirrored to the right. In a button 100 wide, an indicator at
    // 2 and 13 wide moves to 85, and the label gets 85 - 4 = 81.
    const int margin = ind.left();
    ind.moveRight(b->rect().right() - margin);
    QStyleOptionButton io = opt;
    io.rect = ind;
    p.drawPrimitive(look.indicator_shape, io);
    QStyleOptionButton lo = opt;
    lo.rect = QRect(0, 0, std::max(0, ind.left() - 2 * margin), b->height());
    p.drawControl(look.label, lo);
    if (b->hasFocus()) {
        QStyleOptionFocusRect fr;
        fr.initFrom(b);
        QRect text = b->fontMetrics().boundingRect(lo.rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, b->text());
        fr.rect = text.adjusted(-1, 0, 1, 0).intersected(b->rect());
        p.drawPrimitive(QStyle::PE_FrameFocusRect, fr);
    }
}

constexpr ButtonLook kRadioLook{QStyle::SE_RadioButtonIndicator, QStyle::PE_IndicatorRadioButton,
                                QStyle::CE_RadioButtonLabel, QStyle::SE_RadioButtonContents};
constexpr ButtonLook kCheckLook{QStyle::SE_CheckBoxIndicator, QStyle::PE_IndicatorCheckBox,
                                QStyle::CE_CheckBoxLabel, QStyle::SE_CheckBoxContents};

ModelRadio::ModelRadio(const QString& text, bool text_left, QWidget* parent)
    : ModelButton(text, text_left, kRadioLook, parent) {
    setAutoExclusive(false); // the model clears the others of the group
}

ModelCheck::ModelCheck(const QString& text, bool text_left, QWidget* parent)
    : ModelButton(text, text_left, kCheckLook, parent) {}

} // namespace pf
