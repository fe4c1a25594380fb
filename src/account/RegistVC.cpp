#include "RegistVC.h"

#include "AccountForm.h"
#include "RegistrationLogin.h"
#include "SexVC.h"
#include "SmsCodeCountdown.h"
#include "kit/ConfigKeys.h"
#include "kit/KQNavigationController.h"
#include "kit/KQToastView.h"
#include "kit/Settings.h"
#include "platform/foundation/Json.h"
#include "platform/net/FormRequest.h"
#include "platform/ui/containers/Application.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/TextField.h"

namespace velunto::account {

namespace {

constexpr qreal kMargin = 30;
constexpr qreal kIconSide = 22;
constexpr qreal kRowHeight = 45;

QVariantMap withClient(QVariantMap form)
{
    form.insert(kit::clientCredentials());
    return form;
}

} // namespace

RegistVC::RegistVC(QObject *parent) : kit::KQBaseViewContrller(parent)
{
    setTitle(QStringLiteral("注册"));
}

int RegistVC::currentNum() const
{
    return m_countdown ? m_countdown->secondsLeft() : 0;
}

void RegistVC::viewDidLoad()
{
    kit::KQBaseViewContrller::viewDidLoad();
    nvTitleLabel()->setText(title());
    viewContent()->setBackgroundColor(Qt::white);
    buildViews();
    m_countdown = new SmsCodeCountdown(m_verifyBtn, QString(), this);
}

void RegistVC::buildViews()
{
    const qreal screenWidth = ui::Application::screenBounds().width();
    const qreal contentWidth = viewContent()->width();
    const qreal lineWidth = contentWidth - 2 * kMargin;

    m_iconImageView =
        AccountForm::icon(QStringLiteral("usericon"), QRectF((screenWidth - 65) / 2, 40, 65, 65));
    m_iconImageView->setObjectName(QStringLiteral("iconImageView"));
    viewContent()->addMySubView(m_iconImageView);

    const QRectF phoneIcon(kMargin, m_iconImageView->frame().bottom() + 30, kIconSide, kIconSide);
    viewContent()->addMySubView(AccountForm::icon(QStringLiteral("signin_usename"), phoneIcon));
    const qreal fieldX = phoneIcon.right() + 10;
    m_telTextfield = AccountForm::field(
        AccountForm::centredOn(phoneIcon, fieldX, contentWidth - kMargin - fieldX, kRowHeight), 15,
        QStringLiteral("手机号"));
    m_telTextfield->setObjectName(QStringLiteral("telTextfield"));
    m_telTextfield->setKeyboardType(ui::TextField::KeyboardType::NumberPad);
    viewContent()->addMySubView(m_telTextfield);
    const QRectF line1(kMargin, m_telTextfield->frame().bottom(), lineWidth, 1);
    viewContent()->addMySubView(AccountForm::hairline(line1));

    const QRectF codeIcon(kMargin, line1.bottom() + 11.5, kIconSide, kIconSide);
    viewContent()->addMySubView(AccountForm::icon(QStringLiteral("singin_yz"), codeIcon));
    m_verifyBtn =
        AccountForm::codeButton(AccountForm::centredOn(codeIcon, line1.right() - 80, 80, kRowHeight));
    m_verifyBtn->setObjectName(QStringLiteral("verifyBtn"));
    m_verifyBtn->addTarget(this, [this](ui::Button *) { verifyBtnClick(); });
    viewContent()->addMySubView(m_verifyBtn);
    const QRectF codeButton = m_verifyBtn->frame();
    const QRectF separator(codeButton.x() - 1, codeButton.y() + 8, 1, codeButton.height() - 16);
    viewContent()->addMySubView(AccountForm::hairline(separator));
    const qreal codeX = codeIcon.right() + 10;
    m_verifyTextField =
        AccountForm::field(QRectF(codeX, codeButton.y(), separator.x() - 10 - codeX, codeButton.height()), 15,
                           QStringLiteral("验证码"));
    m_verifyTextField->setObjectName(QStringLiteral("verifyTextField"));
    m_verifyTextField->setKeyboardType(ui::TextField::KeyboardType::NumberPad);
    viewContent()->addMySubView(m_verifyTextField);
    const QRectF line2(kMargin, m_verifyTextField->frame().bottom(), lineWidth, 1);
    viewContent()->addMySubView(AccountForm::hairline(line2));

    const QRectF lockIcon(kMargin, line2.bottom() + 11.5, kIconSide, kIconSide);
    viewContent()->addMySubView(AccountForm::icon(QStringLiteral("changepassword_lock"), lockIcon));
    const qreal passwordX = lockIcon.right() + 10;
    m_passWordTextField = AccountForm::field(
        AccountForm::centredOn(lockIcon, passwordX, contentWidth - kMargin - passwordX, kRowHeight), 15,
        QStringLiteral("密码"));
    m_passWordTextField->setObjectName(QStringLiteral("passWordTextField"));
    m_passWordTextField->setSecureTextEntry(true);
    viewContent()->addMySubView(m_passWordTextField);
    const QRectF line3(kMargin, m_passWordTextField->frame().bottom(), lineWidth, 1);
    viewContent()->addMySubView(AccountForm::hairline(line3));

    ui::Button *regist = AccountForm::blueButton(QRectF(kMargin, line3.bottom() + 30, lineWidth, 40),
                                                 QStringLiteral("注册"), 16, 4);
    regist->setObjectName(QStringLiteral("registBtn"));
    regist->addTarget(this, [this](ui::Button *) { registBtnClick(); });
    viewContent()->addMySubView(regist);
}

void RegistVC::verifyBtnClick()
{
    if (m_countdown->isCounting())
        return;
    const QString phone = m_telTextfield->text();
    if (phone.size() != 11) {
        kit::KQToastView::showText(QStringLiteral("请填写正确的手机号"));
        return;
    }
    getDataWithUrl(QStringLiteral("/ShortMessage/Reg?"), withClient({{QStringLiteral("tel"), phone}}), {},
                   kCodeTag);
    showMaskViewtoParentView(view());
}

void RegistVC::registBtnClick()
{
    const QString phone = m_telTextfield->text();
    const QString code = m_verifyTextField->text();
    const QString password = m_passWordTextField->text();
    if (phone.size() <= 10) {
        kit::KQToastView::showText(QStringLiteral("请填写手机号码"));
        return;
    }
    if (code.size() != 6 || !AccountForm::acceptsCode(code, m_verifyStr)) {
        kit::KQToastView::showText(QStringLiteral("请填写正确的验证码"));
        return;
    }
    if (password.size() <= 5) {
        kit::KQToastView::showText(QStringLiteral("密码长度不能小于6位"));
        return;
    }
    getDataWithUrl(QStringLiteral("/site/Registered?"),
                   withClient({{QStringLiteral("password"), password},
                               {QStringLiteral("messageCode"), code},
                               {QStringLiteral("tel"), phone}}),
                   {}, kRegistTag);
    showMaskViewtoParentView(view());
}

void RegistVC::getDataSucceedWidthRequest(net::FormRequest *request, const QVariant &data)
{
    removeMaskView();
    const QVariantMap reply = foundation::mapValue(data);
    if (!foundation::boolValue(reply, QStringLiteral("status"))) {
        kit::KQToastView::showText(AccountForm::refusalText(data));
        return;
    }
    if (request->tag() == kCodeTag) {
        kit::KQToastView::showText(QStringLiteral("验证码发送成功请查收"));
        m_verifyStr = foundation::stringValue(foundation::mapValue(reply, QStringLiteral("data")),
                                              QStringLiteral("code"));
        if (!m_countdown->isCounting())
            m_countdown->start();
        return;
    }
    goLogin();
    auto *sex = new SexVC;
    sex->setRegistrationLogin(m_registrationLogin);
    if (ui::NavigationController *navigation = navigationController())
        navigation->setViewControllers({sex}, true);
    else
        delete sex;
}

void RegistVC::getDataFailed(net::FormRequest *)
{
    kit::KQToastView::showText(QStringLiteral("网络连接失败"));
    removeMaskView();
}

void RegistVC::goLogin()
{
    m_registrationLogin = RegistrationLogin::start(m_telTextfield->text(), m_passWordTextField->text());
}

} // namespace velunto::account
