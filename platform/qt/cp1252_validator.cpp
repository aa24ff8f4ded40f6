#include "platform/qt/cp1252_validator.h"

#include "os/cp1252.h"
#include "platform/qt/qt_backend.h"

#include <QApplication>
#include <QToolTip>

namespace pf {

QValidator::State Cp1252Validator::validate(QString& input, int& pos) const {
    (void)pos;
    if (backend_->syncing()) return Acceptable; // the model's own text always has its bytes
    // A box holds one line: a pasted line break becomes a blank, as in the model.
    input.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    for (char32_t c : input.toUcs4()) {
        if (cp1252_byte(c) < 0) {
            QApplication::beep();
            QToolTip::showText(box_->mapToGlobal(QPoint(0, box_->height())),
                               QStringLiteral("\u201c%1\u201d cannot be stored in a scenario file.")
                                   .arg(QString::fromUcs4(&c, 1)),
                               box_);
            return Invalid;
        }
    }
    return Acceptable;
}

} // namespace pf
