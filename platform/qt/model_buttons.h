// Radio buttons and check boxes that show the model's check state.
#pragma once

#include <QCheckBox>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

namespace pf {

// The style elements that draw a radio button or a check box.
struct ButtonLook {
    QStyle::SubElement indicator;
    QStyle::PrimitiveElement indicator_shape;
    QStyle::ControlElement label;
    QStyle::SubElement contents;
};

// Paints a radio button or check box with its text on the left and the
// indicator at the right end, as the text-left style asks.
void paint_text_left(QAbstractButton* b, const ButtonLook& look);

// Radio buttons and check boxes whose check state only the model changes:
// a click is reported, and the model's answer shows. With the text on the
// left, a click anywhere on the control is a click on it.
template <class Button>
class ModelButton : public Button {
public:
    ModelButton(const QString& text, bool text_left, const ButtonLook& look, QWidget* parent)
        : Button(text, parent), text_left_(text_left), look_(look) {}
    bool text_left() const { return text_left_; }
    const ButtonLook& look() const { return look_; }
    QStyleOptionButton option() const {
        QStyleOptionButton o;
        this->initStyleOption(&o);
        return o;
    }

protected:
    void nextCheckState() override {}
    void paintEvent(QPaintEvent* ev) override {
        if (!text_left_) return Button::paintEvent(ev);
        paint_text_left(this, look_);
    }
    bool hitButton(const QPoint& pos) const override {
        return text_left_ ? this->rect().contains(pos) : Button::hitButton(pos);
    }

private:
    bool text_left_;
    ButtonLook look_;
};

class ModelRadio : public ModelButton<QRadioButton> {
    Q_OBJECT
public:
    ModelRadio(const QString& text, bool text_left, QWidget* parent);
};

class ModelCheck : public ModelButton<QCheckBox> {
    Q_OBJECT
public:
    ModelCheck(const QString& text, bool text_left, QWidget* parent);
};

} // namespace pf
