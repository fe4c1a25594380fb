/*
 * Turns a predicate over the whole proposed text into a validator: true gives Acceptable, false
 * gives Invalid, never Intermediate, and the cursor position is ignored.
 */
#include "EditVetoValidator.h"

namespace velunto::ui {

EditVetoValidator::EditVetoValidator(std::function<bool(const QString &)> accepts, QObject *parent)
    : QValidator(parent), m_accepts(std::move(accepts))
{
}

QValidator::State EditVetoValidator::validate(QString &input, int &) const
{
    return m_accepts(input) ? Acceptable : Invalid;
}

} // namespace velunto::ui
