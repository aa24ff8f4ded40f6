// The text boxes' check that what the user types can be stored.
#pragma once

#include <QValidator>
#include <QWidget>

namespace pf {

class QtBackend;

// Refuses a user's edit that leaves a character with no Windows-1252 byte,
// with a beep and a tip at the box saying why; line breaks become blanks.
class Cp1252Validator : public QValidator {
    Q_OBJECT
public:
    Cp1252Validator(QtBackend* backend, QWidget* box) : QValidator(box), backend_(backend), box_(box) {}
    State validate(QString& input, int& pos) const override;

private:
    QtBackend* backend_;
    QWidget* box_;
};

} // namespace pf
