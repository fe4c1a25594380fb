/*
 * Edits the bound payment account. viewDidLoad builds two text rows prefilled from
 * AlipayAccount::stored() and a confirm button, and eventFilter passes the button's left presses
 * to submitBtnClick. submitBtnClick checks both fields, masks the view and calls
 * WalletApi::bindAlipay. On success the reply shows the server's text, stores the pair locally and
 * leaves the screen half a second later. m_sending and m_done stop a second press from sending
 * while a request is out or after a success.
 */
#include "FixAliPay.h"

#include "AlipayAccount.h"
#include "WalletApi.h"
#include "WalletRows.h"
#include "kit/requests/DownLoadTools.h"
#include "kit/screens/ScreenMetrics.h"
#include "kit/widgets/KQToastView.h"
#include "kit/widgets/Palette.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/views/Font.h"
#include "platform/ui/views/TextField.h"

#include <QMouseEvent>

namespace velunto::usercentre {

FixAliPay::FixAliPay(QObject *parent) : kit::KQBaseViewContrller(parent)
{
    setTitle(QStringLiteral("支付宝绑定"));
}

void FixAliPay::viewDidLoad()
{
    kit::KQBaseViewContrller::viewDidLoad();
    nvTitleLabel()->setText(QStringLiteral("支付宝绑定"));
    viewContent()->setBackgroundColor(kit::palette::background());
    const AlipayAccount stored = AlipayAccount::stored();
    // Rows are 40 high at y 10 and 51, so a one-point gap shows the background between them; the
    // button sits 20 below the second row, at 111.
    m_currentField = addRow(10, QStringLiteral("支付宝姓名"), stored.name, QStringLiteral("currentField"));
    m_newField = addRow(51, QStringLiteral("支付宝账号"), stored.user, QStringLiteral("newField"));

    const qreal w = kit::screenWidth();
    m_submitBtn = WalletRows::actionButton(QRectF(20, 111, w - 40, 40), QStringLiteral("确定"));
    m_submitBtn->setObjectName(QStringLiteral("submitBtn"));
    // The filter is the only wiring of this button; without it submitBtnClick is reached only by
    // calling it directly.
    m_submitBtn->installEventFilter(this);
    viewContent()->addMySubView(m_submitBtn);
}

ui::TextField *FixAliPay::addRow(qreal y, const QString &caption, const QString &text, const QString &name)
{
    const qreal w = kit::screenWidth();
    auto *row = new ui::View(QRectF(0, y, w, 40));
    row->setBackgroundColor(Qt::white);
    row->addSubview(WalletRows::label(QRectF(20, 0, 100, 40), caption, 15));
    auto *field = new ui::TextField(QRectF(120, 0, w - 140, 40));
    field->setObjectName(name);
    field->setFont(ui::Font::systemFont(14));
    field->setClearButtonMode(ui::TextField::ClearButtonMode::WhileEditing);
    field->setText(text);
    row->addSubview(field);
    viewContent()->addMySubView(row);
    return field;
}

bool FixAliPay::eventFilter(QObject *watched, QEvent *event)
{
    // The event's type first: a button being destroyed still sends events, and naming it by its own
    // type then would be a cast to a type it no longer has.
    if (event->type() == QEvent::MouseButtonPress && watched == m_submitBtn &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
        submitBtnClick();
    return kit::KQBaseViewContrller::eventFilter(watched, event);
}

void FixAliPay::submitBtnClick()
{
    resignSubViews(view());
    // This returns before validation, so a repeated tap while sending, or after a success, shows
    // no toast either.
    if (m_sending || m_done)
        return;
    const QString name = m_currentField->text();
    const QString user = m_newField->text();
    if (name.isEmpty()) {
        kit::KQToastView::showText(QStringLiteral("请填写用户实名"));
        return;
    }
    if (user.isEmpty()) {
        kit::KQToastView::showText(QStringLiteral("请填写支付宝账号"));
        return;
    }
    m_sending = true;
    showMaskViewtoParentView(view());
    // The reply may arrive after the screen is gone; the guarded pointer makes the callback do
    // nothing then.
    QPointer<FixAliPay> self(this);
    WalletApi::bindAlipay(*downLoadTools(), name, user, *this,
                          [self, name, user](const kit::ApiResult<QString> &result) {
                              if (!self)
                                  return;
                              // Sending ends and the mask comes off before the result is judged,
                              // so a failure leaves the screen usable for another try.
                              self->m_sending = false;
                              self->removeMaskView();
                              if (result.toastFailure())
                                  return;
                              self->m_done = true;
                              kit::KQToastView::showText(*result.value);
                              AlipayAccount::store(name, user);
                              foundation::Timer::singleShot(500, self, [self]() { self->pullToLastVc(); });
                          });
}

} // namespace velunto::usercentre
