#pragma once

#include "kit/screens/KQBaseViewContrller.h"
#include "platform/ui/views/TextField.h"

#include <QPointer>

namespace velunto::usercentre {

// Binds the payment account: the holder's legal name and the account, prefilled with the ones stored for
// this user. The confirm button acts as it is pressed.
class FixAliPay : public kit::KQBaseViewContrller
{
    Q_OBJECT
public:
    explicit FixAliPay(QObject *parent = nullptr);

    ui::TextField *currentField() const { return m_currentField; }
    ui::TextField *newField() const { return m_newField; }

    void submitBtnClick();

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ui::TextField *addRow(qreal y, const QString &caption, const QString &text, const QString &name);

    QPointer<ui::TextField> m_currentField;
    QPointer<ui::TextField> m_newField;
    QPointer<ui::Button> m_submitBtn;
    bool m_sending = false;
    bool m_done = false;
};

} // namespace velunto::usercentre
