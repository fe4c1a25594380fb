#include "DepostVC.h"

#include "AlipayAccount.h"
#include "BalanceGeneration.h"
#include "BalanceRecord.h"
#include "FixAliPay.h"
#include "UserCentreApi.h"
#include "WalletRows.h"
#include "kit/DownLoadTools.h"
#include "kit/KQButton.h"
#include "kit/KQToastView.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/containers/Application.h"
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
    viewContent()->setBackgroundColor(QColor(245, 245, 245));
    addBodyView();
}

void DepostVC::addBodyView()
{
    const qreal w = ui::Application::screenBounds().width();
    auto *panel = new ui::View(QRectF(0, 0, w, 121));
    panel->setBackgroundColor(Qt::white);
    auto *picture = new ui::ImageView(ui::Image::named(QStringLiteral("alipay_icon")));
    picture->setFrame(QRectF(15, 15, 50, 50));
    panel->addSubview(picture);
    panel->addSubview(WalletRows::label(QRectF(80, 20, 200, 20), QStringLiteral("转到账户"), 15));
    m_nameLabel = WalletRows::label(QRectF(80, 40, 200, 20), QString(), 15);
    m_nameLabel->setObjectName(QStringLiteral("nameLabel"));
    m_nameLabel->setTextColor(QColor(153, 153, 153));
    panel->addSubview(m_nameLabel);
    const ui::Image arrow = ui::Image::named(QStringLiteral("rightArrow"));
    ui::Button *change = kit::KQButton::buttonFrame(QRectF(w - 55, 20, 40, 40), arrow, arrow);
    change->setObjectName(QStringLiteral("modifyAliPayBtn"));
    change->addTarget(this, [this](ui::Button *) { modifyAliPayBtn(); });
    panel->addSubview(change);
    auto *divider = new ui::View(QRectF(15, 80, w - 30, 1));
    divider->setBackgroundColor(QColor(239, 239, 239));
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
    m_nameLabel->setText(AlipayAccount::stored().user);
    loadBalance();
}

// The server withdraws the balance it holds, so the screen shows that one, never a figure from earlier.
void DepostVC::loadBalance()
{
    m_moneyCountLabel->setText(QString());
    const quint64 generation = BalanceGeneration::current();
    QPointer<DepostVC> self(this);
    downLoadTools()->getJsonDataWithUrlStr(
        UserCentreApi::urlWithToken(QStringLiteral("/User/GetUserBonus?")),
        [self, generation](quint64, const QVariant &reply) {
            if (!self || !self->m_moneyCountLabel || generation < BalanceGeneration::current() ||
                !UserCentreApi::isStatusTrue(reply))
                return;
            if (const std::optional<BalanceRecord> record = BalanceRecord::fromReply(reply))
                self->m_moneyCountLabel->setText(BalanceRecord::yuanText(record->bonus));
        },
        [](quint64, const net::HttpResult &) {}, *this);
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
    downLoadTools()->getJsonDataWithUrlStr(
        UserCentreApi::urlWithToken(QStringLiteral("/User/UserWithdraw?")),
        [self](quint64, const QVariant &reply) {
            if (!self)
                return;
            self->m_sending = false;
            self->removeMaskView();
            const std::optional<QVariantMap> record = UserCentreApi::firstRecord(reply);
            if (!UserCentreApi::isReadable(reply) || (UserCentreApi::isStatusTrue(reply) && !record)) {
                kit::KQToastView::showText(QStringLiteral("服务器出错"));
                return;
            }
            if (!UserCentreApi::isStatusTrue(reply)) {
                kit::KQToastView::showText(UserCentreApi::errMessage(reply));
                // A refusal ("余额不足"...) often means the balance moved meanwhile: show the server's.
                self->loadBalance();
                return;
            }
            self->m_done = true;
            BalanceGeneration::withdrawalSent();
            if (self->m_moneyCountLabel)
                self->m_moneyCountLabel->setText(QString());
            kit::KQToastView::showText(foundation::stringValue(*record, QStringLiteral("result")));
            foundation::Timer::singleShot(500, self, [self]() { self->pullToLastVc(); });
        },
        [self](quint64, const net::HttpResult &) {
            if (!self)
                return;
            self->m_sending = false;
            self->removeMaskView();
            // The withdrawal may have gone through: the figure shown is no longer known.
            BalanceGeneration::withdrawalSent();
            kit::KQToastView::showText(QStringLiteral("网络出错"));
            self->loadBalance();
        },
        *this);
}

void DepostVC::beginDealloc()
{
    m_nameLabel = nullptr;
    m_moneyCountLabel = nullptr;
}

} // namespace velunto::usercentre
