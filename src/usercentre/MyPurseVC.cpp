/*
 * Builds the wallet screen: a panel with the purse picture and the balance, then a withdraw row
 * and a records row. Each time the screen appears, it asks for the balance, showing the refresh
 * view until the reply arrives. The reply keeps the amount, the Alipay binding and a flag that a
 * balance is known. The withdraw row reads these values to choose its next screen.
 */
#include "MyPurseVC.h"

#include "AlipayAccount.h"
#include "BalanceRecord.h"
#include "DepostVC.h"
#include "FixAliPay.h"
#include "PurseHistoryVC.h"
#include "WalletApi.h"
#include "WalletRows.h"
#include "kit/requests/DownLoadTools.h"
#include "kit/screens/ScreenMetrics.h"
#include "kit/widgets/HeaderRereshView.h"
#include "kit/widgets/Palette.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/views/Font.h"
#include "platform/ui/views/ImageView.h"

namespace velunto::usercentre {

MyPurseVC::MyPurseVC(QObject *parent) : kit::KQBaseViewContrller(parent)
{
    setTitle(QStringLiteral("我的钱包"));
}

void MyPurseVC::viewDidLoad()
{
    kit::KQBaseViewContrller::viewDidLoad();
    nvTitleLabel()->setText(QStringLiteral("我的钱包"));
    viewContent()->setBackgroundColor(kit::palette::background());
    // addTopViews must run first, because it makes m_yueLabel, which viewWillAppear writes to.
    addTopViews();
    addTwoBtn();
}

void MyPurseVC::addTopViews()
{
    const qreal w = kit::screenWidth();
    auto *panel = new ui::View(QRectF(0, 0, w, 115));
    panel->setBackgroundColor(Qt::white);
    auto *purse = new ui::ImageView(ui::Image::named(QStringLiteral("purse_icon")));
    purse->setFrame(QRectF((w - 50) / 2, 20, 50, 50));
    panel->addSubview(purse);
    m_yueLabel = WalletRows::label(QRectF(15, 80, w - 15, 25), QString(), 20);
    m_yueLabel->setObjectName(QStringLiteral("yueLabel"));
    m_yueLabel->setTextColor(kit::palette::red());
    m_yueLabel->setTextAlignment(Qt::AlignCenter);
    panel->addSubview(m_yueLabel);
    viewContent()->addMySubView(panel);
}

void MyPurseVC::addTwoBtn()
{
    const qreal w = kit::screenWidth();
    // The rows sit at y 125 and y 166, which leaves a 10-point gap under the 115-point panel and 1
    // point between the rows.
    ui::Button *withdraw = WalletRows::rowButton(QRectF(0, 125, w, 40), QStringLiteral("   提现"));
    withdraw->setObjectName(QStringLiteral("getMoneyBtn"));
    withdraw->addTarget(this, [this](ui::Button *) { getMoneyBtnClick(); });
    viewContent()->addMySubView(withdraw);
    ui::Button *history = WalletRows::rowButton(QRectF(0, 166, w, 40), QStringLiteral("   提现记录"));
    history->setObjectName(QStringLiteral("getMoneyHistoryBtn"));
    history->addTarget(this, [this](ui::Button *) { getMoneyHistory(); });
    viewContent()->addMySubView(history);
}

void MyPurseVC::viewWillAppear(bool animated)
{
    kit::KQBaseViewContrller::viewWillAppear(animated);
    // A stale balance is blanked at once, so the old figure isn't shown while the new one is
    // loading.
    if (m_balanceOutdated.isSet())
        m_yueLabel->setText(QString());
    loadUserData();
}

void MyPurseVC::loadUserData()
{
    kit::HeaderRereshView::share()->showInView(viewContent());
    QPointer<MyPurseVC> self(this);
    WalletApi::getUserBonus(*downLoadTools(), *this, [self](const kit::ApiResult<BalanceRecord> &result) {
        if (!self)
            return;
        // The refresh view is stopped before the result is checked, so it ends on a failure as
        // well.
        kit::HeaderRereshView::share()->stopIfInView(self->view());
        // A refusal leaves the balance unsaid.
        if (result.isRefusal() || result.toastFailure())
            return;
        const BalanceRecord &record = *result.value;
        self->m_yueCount = record.bonus;
        self->m_isBindAli = record.bindStatus;
        self->m_hasBalance = true;
        self->m_balanceOutdated.clear();
        self->m_yueLabel->setText(BalanceRecord::yuanText(record.bonus));
    });
}

void MyPurseVC::getMoneyBtnClick()
{
    // Nothing is known before the first balance reply.
    if (!m_hasBalance || !navigationController())
        return;
    kit::KQBaseViewContrller *next = nullptr;
    // A withdrawal goes straight to the withdraw form only when the reply said the account is
    // bound and an Alipay user is stored. Otherwise it goes to the screen that sets the account.
    if (m_isBindAli && !AlipayAccount::stored().user.isEmpty())
        next = new DepostVC;
    else
        next = new FixAliPay;
    next->setIsSHowBack(true);
    navigationController()->pushViewController(next, true);
}

void MyPurseVC::getMoneyHistory()
{
    if (!navigationController())
        return;
    auto *history = new PurseHistoryVC;
    history->setIsSHowBack(true);
    navigationController()->pushViewController(history, true);
}

} // namespace velunto::usercentre
