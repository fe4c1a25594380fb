/*
 * Registration screen built from AccountForm rows: an icon, phone, SMS code, password, and a
 * submit button. The code button requests a code through AccountApi, and SmsCodeCountdown runs the
 * wait before the next request. Submitting checks the three fields locally before calling
 * AccountApi::registerUser. On success, a RegistrationLogin is started and the stack is replaced
 * by SexVC, which carries that login. Both requests cover the view with a mask, and their replies
 * remove it.
 */
#include "RegistVC.h"

#include "AccountApi.h"
#include "AccountForm.h"
#include "RegistrationLogin.h"
#include "SexVC.h"
#include "SmsCodeCountdown.h"
#include "kit/requests/ApiFailureToast.h"
#include "kit/screens/KQNavigationController.h"
#include "kit/screens/KQScrollView.h"
#include "kit/screens/ScreenMetrics.h"
#include "kit/widgets/KQToastView.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/TextField.h"

namespace velunto::account {

namespace {

constexpr AccountForm::RowMetrics kRegistMetrics{30, 22, 10, 45};

} // namespace

RegistVC::RegistVC(QObject *parent) : kit::KQBaseViewContrller(parent)
{
    setTitle(QStringLiteral("注册"));
}

int RegistVC::currentNum() const
{
    // This is 0 before viewDidLoad has created the countdown.
    return m_countdown ? m_countdown->secondsLeft() : 0;
}

void RegistVC::viewDidLoad()
{
    kit::KQBaseViewContrller::viewDidLoad();
    nvTitleLabel()->setText(title());
    viewContent()->setBackgroundColor(Qt::white);
    buildViews();
    // The countdown is made after buildViews because it needs m_verifyBtn, which exists only from
    // then on.
    m_countdown = new SmsCodeCountdown(m_verifyBtn, this);
}

void RegistVC::buildViews()
{
    m_iconImageView =
        AccountForm::icon(QStringLiteral("usericon"), QRectF((kit::screenWidth() - 65) / 2, 40, 65, 65));
    m_iconImageView->setObjectName(QStringLiteral("iconImageView"));
    viewContent()->addMySubView(m_iconImageView);

    // Each row is placed below the one before it. The icon sits at y 40 and is 65 high, so the
    // phone row starts at 105 + 30 = 135.
    const AccountForm::FieldRow phone =
        AccountForm::addFieldRow(viewContent(), kRegistMetrics, m_iconImageView->frame().bottom() + 30,
                                 QStringLiteral("signin_usename"), QStringLiteral("手机号"));
    m_telTextfield = phone.field;
    m_telTextfield->setObjectName(QStringLiteral("telTextfield"));
    m_telTextfield->setKeyboardType(ui::TextField::KeyboardType::NumberPad);

    const AccountForm::CodeRow code = AccountForm::addCodeRow(
        viewContent(), kRegistMetrics, phone.line.bottom() + 11.5, QStringLiteral("验证码"), 1, 8);
    m_verifyBtn = code.button;
    m_verifyBtn->setObjectName(QStringLiteral("verifyBtn"));
    m_verifyBtn->addTarget(this, [this](ui::Button *) { verifyBtnClick(); });
    m_verifyTextField = code.field;
    m_verifyTextField->setObjectName(QStringLiteral("verifyTextField"));
    m_verifyTextField->setKeyboardType(ui::TextField::KeyboardType::NumberPad);

    const AccountForm::FieldRow password =
        AccountForm::addFieldRow(viewContent(), kRegistMetrics, code.line.bottom() + 11.5,
                                 QStringLiteral("changepassword_lock"), QStringLiteral("密码"));
    m_passWordTextField = password.field;
    m_passWordTextField->setObjectName(QStringLiteral("passWordTextField"));
    m_passWordTextField->setSecureTextEntry(true);

    const QRectF line = password.line;
    AccountForm::addFormButton(viewContent(), QRectF(line.x(), line.bottom() + 30, line.width(), 40),
                               QStringLiteral("注册"), QStringLiteral("registBtn"), this,
                               [this] { registBtnClick(); });
}

void RegistVC::verifyBtnClick()
{
    const QString phone = m_telTextfield->text();
    // The countdown decides whether a code may be requested for this number and receives the toast
    // text to show for a wrong number. When it refuses, nothing is sent and no mask is shown.
    if (!m_countdown->mayRequestCode(phone, QStringLiteral("请填写正确的手机号")))
        return;
    AccountApi::sendRegistrationCode(*this, phone, [this](const CodeReply &sent) {
        removeMaskView();
        // Only a reply that the countdown accepts sets m_verifyStr. A reply without a code sets it
        // to an empty string.
        if (m_countdown->codeReplied(sent.reply, false))
            m_verifyStr = sent.value.value_or(QString());
    });
    // The mask is shown after the request has been started, and the reply callback removes it.
    showMaskViewtoParentView(view());
}

void RegistVC::registBtnClick()
{
    const QString phone = m_telTextfield->text();
    const QString code = m_verifyTextField->text();
    const QString password = m_passWordTextField->text();
    // The phone number must have at least 11 characters; a 10-character entry is rejected here.
    if (phone.size() <= 10) {
        kit::KQToastView::showText(QStringLiteral("请填写手机号码"));
        return;
    }
    // The code must have exactly 6 characters and must also be accepted against the code the
    // server returned, if it returned one.
    if (code.size() != 6 || !AccountForm::acceptsCode(code, m_verifyStr)) {
        kit::KQToastView::showText(QStringLiteral("请填写正确的验证码"));
        return;
    }
    // The password must have at least 6 characters, so "12345" is refused.
    if (password.size() <= 5) {
        kit::KQToastView::showText(QStringLiteral("密码长度不能小于6位"));
        return;
    }
    AccountApi::registerUser(*this, phone, code, password, [this](const StatusReply &registered) {
        removeMaskView();
        // On failure the toast is shown and the screen stays as it is; the mask has already been
        // removed above.
        if (kit::toastApiFailure(registered.reply))
            return;
        // The login starts before SexVC is made so that it can be handed on. It reads the phone
        // and password fields as they are at the moment of the reply.
        goLogin();
        auto *sex = new SexVC;
        sex->setRegistrationLogin(m_registrationLogin);
        // The stack is replaced rather than pushed onto, so registration cannot be reached by
        // going back. Without a navigation controller nothing would own the new page, so it is
        // deleted.
        if (ui::NavigationController *navigation = navigationController())
            navigation->setViewControllers({sex}, true);
        else
            delete sex;
    });
    showMaskViewtoParentView(view());
}

void RegistVC::goLogin()
{
    // RegistrationLogin::start signs the earlier user out before it logs the new one in.
    m_registrationLogin = RegistrationLogin::start(m_telTextfield->text(), m_passWordTextField->text());
}

} // namespace velunto::account
