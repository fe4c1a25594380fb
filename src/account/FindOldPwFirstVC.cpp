#include "FindOldPwFirstVC.h"

#include "AccountForm.h"
#include "FindOldPwSecondVC.h"
#include "SmsCodeCountdown.h"
#include "kit/ConfigKeys.h"
#include "kit/KQToastView.h"
#include "kit/Settings.h"
#include "platform/foundation/Json.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/TextField.h"

namespace velunto::account {

namespace {
constexpr qreal kMargin = 20;
constexpr qreal kIconSide = 14;
constexpr qreal kRowHeight = 30;
} // namespace

FindOldPwFirstVC::FindOldPwFirstVC(QObject *parent) : kit::KQBaseViewContrller(parent)
{
    setTitle(QStringLiteral("找回密码"));
}

int FindOldPwFirstVC::currentTime() const
{
    return m_countdown && m_countdown->isCounting() ? m_countdown->secondsLeft() : SmsCodeCountdown::kSeconds;
}

void FindOldPwFirstVC::viewDidLoad()
{
    kit::KQBaseViewContrller::viewDidLoad();
    nvTitleLabel()->setText(title());
    viewContent()->setBackgroundColor(Qt::white);
    buildViews();
    m_countdown = new SmsCodeCountdown(m_verifyBtn, QStringLiteral("秒"), this);
}

void FindOldPwFirstVC::buildViews()
{
    const qreal contentWidth = viewContent()->width();
    const qreal lineWidth = contentWidth - 2 * kMargin;

    const QRectF phoneIcon(kMargin, 50, kIconSide, kIconSide);
    viewContent()->addMySubView(AccountForm::icon(QStringLiteral("signin_usename"), phoneIcon));
    const qreal fieldX = phoneIcon.right() + 5;
    m_telTextfield = AccountForm::field(
        AccountForm::centredOn(phoneIcon, fieldX, contentWidth - kMargin - fieldX, kRowHeight), 15,
        QStringLiteral("手机号码"));
    m_telTextfield->setObjectName(QStringLiteral("telTextfield"));
    m_telTextfield->setKeyboardType(ui::TextField::KeyboardType::NumberPad);
    viewContent()->addMySubView(m_telTextfield);
    const QRectF line1(kMargin, m_telTextfield->frame().bottom(), lineWidth, 1);
    viewContent()->addMySubView(AccountForm::hairline(line1));

    const QRectF codeIcon(kMargin, line1.bottom() + 20, kIconSide, kIconSide);
    viewContent()->addMySubView(AccountForm::icon(QStringLiteral("singin_yz"), codeIcon));
    m_verifyBtn =
        AccountForm::codeButton(AccountForm::centredOn(codeIcon, line1.right() - 80, 80, kRowHeight));
    m_verifyBtn->setObjectName(QStringLiteral("verifyBtn"));
    m_verifyBtn->addTarget(this, [this](ui::Button *) { verifyBtnClick(); });
    viewContent()->addMySubView(m_verifyBtn);
    const QRectF codeButton = m_verifyBtn->frame();
    const QRectF separator(codeButton.x(), codeButton.y() + 5, 1, codeButton.height() - 10);
    viewContent()->addMySubView(AccountForm::hairline(separator));
    const qreal codeX = codeIcon.right() + 5;
    m_verifyTextField = AccountForm::field(
        AccountForm::centredOn(codeIcon, codeX, separator.x() - 5 - codeX, kRowHeight), 15, QString());
    m_verifyTextField->setObjectName(QStringLiteral("verifyTextField"));
    viewContent()->addMySubView(m_verifyTextField);
    const QRectF line2(kMargin, m_verifyTextField->frame().bottom(), lineWidth, 1);
    viewContent()->addMySubView(AccountForm::hairline(line2));

    ui::Button *sure = AccountForm::blueButton(QRectF(kMargin, line2.bottom() + 40, lineWidth, 40),
                                               QStringLiteral("重置密码"), 16, 4);
    sure->setObjectName(QStringLiteral("sureBtn"));
    sure->addTarget(this, [this](ui::Button *) { sureBtnClick(); });
    viewContent()->addMySubView(sure);
}

void FindOldPwFirstVC::verifyBtnClick()
{
    if (m_countdown->isCounting())
        return;
    const QString phone = m_telTextfield->text();
    if (phone.size() != 11) {
        kit::KQToastView::showText(QStringLiteral("请输入正确的手机号码"));
        return;
    }
    QVariantMap fields = kit::clientCredentials();
    fields.insert(QStringLiteral("tel"), phone);
    getDataWithUrl(QStringLiteral("/ShortMessage/ForgetPassword?"), fields, {}, 0);
    showMaskViewtoParentView(view());
}

void FindOldPwFirstVC::getDataSucceedWidthRequest(net::FormRequest *, const QVariant &data)
{
    removeMaskView();
    const QVariantMap reply = foundation::mapValue(data);
    if (!foundation::boolValue(reply, QStringLiteral("status"))) {
        kit::KQToastView::showText(AccountForm::refusalText(data));
        return;
    }
    kit::KQToastView::showText(QStringLiteral("验证码发送成功请查收"));
    m_verifyStr =
        foundation::stringValue(foundation::mapValue(reply, QStringLiteral("data")), QStringLiteral("code"));
    m_countdown->start();
}

void FindOldPwFirstVC::getDataFailed(net::FormRequest *)
{
    kit::KQToastView::showText(QStringLiteral("网络连接失败"));
    removeMaskView();
}

void FindOldPwFirstVC::viewDidAppear(bool animated)
{
    const bool first = isBaseVCFirstAppear();
    kit::KQBaseViewContrller::viewDidAppear(animated);
    // The field takes the keyboard as soon as the screen shows.
    if (first)
        m_telTextfield->becomeFirstResponder();
}

void FindOldPwFirstVC::sureBtnClick()
{
    const QString phone = m_telTextfield->text();
    if (phone.size() != 11) {
        kit::KQToastView::showText(QStringLiteral("请输入正确的手机号码"));
        return;
    }
    const QString code = m_verifyTextField->text();
    if (!AccountForm::acceptsCode(code, m_verifyStr)) {
        kit::KQToastView::showText(QStringLiteral("请输入正确的验证码"));
        return;
    }
    ui::NavigationController *navigation = navigationController();
    if (!navigation)
        return;
    auto *second = new FindOldPwSecondVC;
    second->setTelNum(phone);
    second->setMessageCode(code);
    second->setIsSHowBack(true);
    navigation->pushViewController(second, true);
    m_countdown->stop();
}

void FindOldPwFirstVC::pullToLastVc()
{
    kit::KQBaseViewContrller::pullToLastVc();
    m_countdown->stop();
}

} // namespace velunto::account
