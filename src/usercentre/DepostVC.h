#pragma once

#include "kit/screens/KQBaseViewContrller.h"

#include <QPointer>

namespace velunto::usercentre {

// The withdraw screen: the account the money goes to, the current balance (fetched on every appearance)
// and the button that asks the server to withdraw the whole balance.
class DepostVC : public kit::KQBaseViewContrller
{
    Q_OBJECT
public:
    explicit DepostVC(QObject *parent = nullptr);

    ui::Label *nameLabel() const { return m_nameLabel; }
    ui::Label *moneyCountLabel() const { return m_moneyCountLabel; }

    void getMoneyBtnClick();
    void modifyAliPayBtn();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void beginDealloc() override;

private:
    void addBodyView();
    void loadBalance();

    QPointer<ui::Label> m_nameLabel;
    QPointer<ui::Label> m_moneyCountLabel;
    bool m_sending = false;
    bool m_done = false;
};

} // namespace velunto::usercentre
