/*
 * Withdraw screen. viewDidLoad builds a white panel showing the account name and the balance, with
 * a withdraw button below it. Each viewWillAppear refreshes the name from AlipayAccount and
 * fetches the balance again. The button posts one withdrawal at a time under a mask. A failure may
 * fetch the balance again; a success clears it, shows the server's text and pops the screen half a
 * second later. Callbacks hold a QPointer to the screen and check the labels, which beginDealloc
 * nulls.
 */
#include "DepostVC.h"

#include "AlipayAccount.h"
#include "BalanceRecord.h"
#include "FixAliPay.h"
#include "WalletApi.h"
#include "WalletRows.h"
#include "kit/requests/DownLoadTools.h"
#include "kit/screens/ScreenMetrics.h"
#include "kit/widgets/KQButton.h"
#include "kit/widgets/KQToastView.h"
#include "kit/widgets/Palette.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/views/ImageView.h"

namespace velunto::usercentre {

DepostVC::DepostVC(QObject *parent) : kit::KQBaseViewContrller(parent)
{
    setTitle(QStringLiteral("提现"));
}

void DepostVC::viewDidLoad()
{
    kit::KQBaseViewContrller::viewDidLoad();
    nvTitleLabel()->setText(QStringLiteral("提现"));
    viewContent()->setBackgroundColor(kit::palette::background());
    addBodyView();
}

void DepostVC::addBodyView()
{
    const qreal w = kit::screenWidth();
    // The panel is 121 high: name rows at 20–60, a 1-point divider at 80 and the balance row at
    // 81–121. The withdraw button sits 20 points below it, at 141.
    auto *panel = new ui::View(QRectF(0, 0, w, 121));
    panel->setBackgroundColor(Qt::white);
    auto *picture = new ui::ImageView(ui::Image::named(QStringLiteral("alipay_icon")));
    picture->setFrame(QRectF(15, 15, 50, 50));
    panel->addSubview(picture);
    panel->addSubview(WalletRows::label(QRectF(80, 20, 200, 20), QStringLiteral("转到账户"), 15));
    m_nameLabel = WalletRows::label(QRectF(80, 40, 200, 20), QString(), 15);
    m_nameLabel->setObjectName(QStringLiteral("nameLabel"));
    m_nameLabel->setTextColor(kit::palette::textLight());
    panel->addSubview(m_nameLabel);
    const ui::Image arrow = ui::Image::named(QStringLiteral("rightArrow"));
    ui::Button *change = kit::KQButton::buttonFrame(QRectF(w - 55, 20, 40, 40), arrow, arrow);
    change->setObjectName(QStringLiteral("modifyAliPayBtn"));
    // The arrow opens FixAliPay, and the new name shows when this screen appears again.
    change->addTarget(this, [this](ui::Button *) { modifyAliPayBtn(); });
    panel->addSubview(change);
    auto *divider = new ui::View(QRectF(15, 80, w - 30, 1));
    divider->setBackgroundColor(kit::palette::rowSeparator());
    panel->addSubview(divider);
    m_moneyCountLabel = WalletRows::label(QRectF(15, 81, w - 30, 40), QString(), 14);
    m_moneyCountLabel->setObjectName(QStringLiteral("moneyCountLabel"));
    panel->addSubview(m_moneyCountLabel);
    viewContent()->addMySubView(panel);

    ui::Button *withdraw = WalletRows::actionButton(QRectF(20, 141, w - 40, 40), QStringLiteral("提现"));
    withdraw->setObjectName(QStringLiteral("getMoneyBtn"));
    withdraw->addTarget(this, [this](ui::Button *) { getMoneyBtnClick(); });
    viewContent()->addMySubView(withdraw);
}

void DepostVC::viewWillAppear(bool animated)
{
    kit::KQBaseViewContrller::viewWillAppear(animated);
    // Read on every appearance, so an account changed in FixAliPay shows on return; another user's
    // account shows as empty.
    m_nameLabel->setText(AlipayAccount::stored().user);
    loadBalance();
}

// The server withdraws the balance it holds, so the screen shows that one, never a figure from earlier.
void DepostVC::loadBalance()
{
    // The row stays empty until a reply with a value arrives.
    m_moneyCountLabel->setText(QString());
    QPointer<DepostVC> self(this);
    WalletApi::getUserBonus(*downLoadTools(), *this, [self](const kit::ApiResult<BalanceRecord> &result) {
        // Skipped when the screen is gone, its label was released, or the reply held no record.
        if (self && self->m_moneyCountLabel && result.value)
            self->m_moneyCountLabel->setText(BalanceRecord::yuanText(result.value->bonus));
    });
}

void DepostVC::modifyAliPayBtn()
{
    if (!navigationController())
        return;
    auto *bind = new FixAliPay;
    bind->setIsSHowBack(true);
    navigationController()->pushViewController(bind, true);
}

void DepostVC::getMoneyBtnClick()
{
    // One request at a time, and none after a withdrawal went through.
    if (m_sending || m_done)
        return;
    m_sending = true;
    showMaskViewtoParentView(view());
    QPointer<DepostVC> self(this);
    WalletApi::userWithdraw(*downLoadTools(), *this, [self](const kit::ApiResult<QString> &result) {
        if (!self)
            return;
        // Cleared before any outcome is handled, so a failed request lets the button work again.
        self->m_sending = false;
        self->removeMaskView();
        // A withdrawal that may have gone through has cancelled the balance requests on their way
        // (WalletApi).
        if (result.toastFailure({QStringLiteral("网络出错"), QStringLiteral("服务器出错")})) {
            // A refusal ("余额不足"...) often means the balance moved meanwhile: show the server's.
            if (result.reply.isNetworkFailure() || result.isRefusal())
                self->loadBalance();
            return;
        }
        // m_done stays set, so later taps are ignored for the life of the screen.
        self->m_done = true;
        if (self->m_moneyCountLabel)
            self->m_moneyCountLabel->setText(QString());
        kit::KQToastView::showText(*result.value);
        // The pop runs 500 ms later, after the toast is shown.
        foundation::Timer::singleShot(500, self, [self]() { self->pullToLastVc(); });
    });
}

void DepostVC::beginDealloc()
{
    // Nulled so late replies find no label and leave the view alone.
    m_nameLabel = nullptr;
    m_moneyCountLabel = nullptr;
}

} // namespace velunto::usercentre
