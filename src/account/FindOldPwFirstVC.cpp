/*
 * Runs step one of password recovery: a phone row, a code row whose button is driven by an
 * SmsCodeCountdown, and a reset button. The code button asks the server for a code under a mask
 * and keeps any code the reply returns. The reset button checks the phone and the typed code, then
 * pushes step two with both and stops the countdown.
 */
#include "FindOldPwFirstVC.h"

#include "AccountApi.h"
#include "AccountForm.h"
#include "FindOldPwSecondVC.h"
#include "SmsCodeCountdown.h"
#include "kit/screens/KQScrollView.h"
#include "kit/widgets/KQToastView.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/TextField.h"

namespace velunto::account {

namespace {
// The icons and the code field's placeholder as the registration shows them.
constexpr AccountForm::RowMetrics kFindMetrics{20, 22, 10, 30};
} // namespace

FindOldPwFirstVC::FindOldPwFirstVC(QObject *parent) : kit::KQBaseViewContrller(parent)
{
    setTitle(QStringLiteral("找回密码"));
}

int FindOldPwFirstVC::currentTime() const
{
    // While no countdown runs, this reports the full SmsCodeCountdown::kSeconds.
    return m_countdown && m_countdown->isCounting() ? m_countdown->secondsLeft() : SmsCodeCountdown::kSeconds;
}

void FindOldPwFirstVC::viewDidLoad()
{
    kit::KQBaseViewContrller::viewDidLoad();
    nvTitleLabel()->setText(title());
    viewContent()->setBackgroundColor(Qt::white);
    buildViews();
    // Created after buildViews, because the countdown needs the code button to exist.
    m_countdown = new SmsCodeCountdown(m_verifyBtn, this);
}

void FindOldPwFirstVC::buildViews()
{
    const AccountForm::FieldRow phone = AccountForm::addFieldRow(
        viewContent(), kFindMetrics, 50, QStringLiteral("signin_usename"), QStringLiteral("手机号码"));
    m_telTextfield = phone.field;
    m_telTextfield->setObjectName(QStringLiteral("telTextfield"));
    m_telTextfield->setKeyboardType(ui::TextField::KeyboardType::NumberPad);

    const AccountForm::CodeRow code = AccountForm::addCodeRow(
        viewContent(), kFindMetrics, phone.line.bottom() + 20, QStringLiteral("验证码"), 0, 5);
    m_verifyBtn = code.button;
    m_verifyBtn->setObjectName(QStringLiteral("verifyBtn"));
    m_verifyBtn->addTarget(this, [this](ui::Button *) { verifyBtnClick(); });
    m_verifyTextField = code.field;
    m_verifyTextField->setObjectName(QStringLiteral("verifyTextField"));

    AccountForm::addFormButton(
        viewContent(), QRectF(code.line.x(), code.line.bottom() + 40, code.line.width(), 40),
        QStringLiteral("重置密码"), QStringLiteral("sureBtn"), this, [this] { sureBtnClick(); });
}

void FindOldPwFirstVC::verifyBtnClick()
{
    const QString phone = m_telTextfield->text();
    // The countdown decides whether a request may go out, and shows the given text when it
    // refuses.
    if (!m_countdown->mayRequestCode(phone, QStringLiteral("请输入正确的手机号码")))
        return;
    AccountApi::sendPasswordCode(*this, phone, [this](const CodeReply &sent) {
        removeMaskView();
        // The returned code is stored only when the countdown accepts the reply.
        if (m_countdown->codeReplied(sent.reply, true))
            m_verifyStr = sent.value.value_or(QString());
    });
    // The mask goes up once the request is sent, and the reply callback removes it.
    showMaskViewtoParentView(view());
}

void FindOldPwFirstVC::viewDidAppear(bool animated)
{
    // Read before the base call, so it reflects this appearance.
    const bool first = isBaseVCFirstAppear();
    kit::KQBaseViewContrller::viewDidAppear(animated);
    // The field takes the keyboard as soon as the screen shows.
    if (first)
        m_telTextfield->becomeFirstResponder();
}

void FindOldPwFirstVC::sureBtnClick()
{
    const QString phone = m_telTextfield->text();
    // Only the length is checked here: exactly 11 characters.
    if (phone.size() != 11) {
        kit::KQToastView::showText(QStringLiteral("请输入正确的手机号码"));
        return;
    }
    const QString code = m_verifyTextField->text();
    // The typed code is checked against m_verifyStr, the code kept from the server's reply.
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
    // The countdown stops only after step two has been pushed. Leaving with pullToLastVc stops it
    // as well.
    m_countdown->stop();
}

void FindOldPwFirstVC::pullToLastVc()
{
    kit::KQBaseViewContrller::pullToLastVc();
    m_countdown->stop();
}

} // namespace velunto::account
