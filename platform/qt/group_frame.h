// A dialog's group box.
#pragma once

#include <QGroupBox>

namespace pf {

// A group box drawn as a dialog's: one line round the group, broken by the
// title near its top left corner.
class GroupFrame : public QGroupBox {
    Q_OBJECT
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent* ev) override;
};

} // namespace pf
