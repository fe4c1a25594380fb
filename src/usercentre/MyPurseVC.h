/*
 * Declares the wallet screen. The balance reply fills the amount, the Alipay binding and the
 * known-balance flag, and the two public handlers let the rows' actions be triggered directly.
 */
#pragma once

#include "BalanceOutdatedFlag.h"
#include "kit/screens/KQBaseViewContrller.h"
#include "platform/foundation/Money.h"

#include <QPointer>

namespace velunto::usercentre {

// The wallet: the balance (fetched on every appearance), the withdraw row and the records row.
class MyPurseVC : public kit::KQBaseViewContrller
{
    Q_OBJECT
public:
    explicit MyPurseVC(QObject *parent = nullptr);

    foundation::Money yueCount() const { return m_yueCount; }
    bool isBindAli() const { return m_isBindAli; }
    ui::Label *yueLabel() const { return m_yueLabel; }

    void getMoneyBtnClick();
    void getMoneyHistory();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void beginDealloc() override {}

private:
    void addTopViews();
    void addTwoBtn();
    void loadUserData();

    foundation::Money m_yueCount;
    bool m_isBindAli = false;
    // Stays false until a balance reply succeeds, which keeps the withdraw row from acting on
    // default values.
    bool m_hasBalance = false;
    BalanceOutdatedFlag m_balanceOutdated;
    QPointer<ui::Label> m_yueLabel;
};

} // namespace velunto::usercentre
