#pragma once

#include <QValidator>
#include <functional>

namespace velunto::ui {

// Lets a line edit ask before it takes a user's edit: the line edit applies the edit, asks, and takes it
// back by itself when the answer is no, so nothing else ever sees a refused text.
class EditVetoValidator : public QValidator
{
    Q_OBJECT
public:
    // `accepts` gets the whole text the edit would leave.
    EditVetoValidator(std::function<bool(const QString &proposed)> accepts, QObject *parent);

    State validate(QString &input, int &position) const override;

private:
    std::function<bool(const QString &)> m_accepts;
};

} // namespace velunto::ui
