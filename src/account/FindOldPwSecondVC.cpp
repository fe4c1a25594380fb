/*
 * Runs step two of password recovery. It shows one secure field for the new password, checks its
 * length, and sends it with the phone and code carried over from step one. On success it shows the
 * server's text and pops back to the login screen.
 */
#include "FindOldPwSecondVC.h"

#include "AccountApi.h"
#include "AccountForm.h"
#include "LoginVC.h"
#include "kit/requests/ApiFailureToast.h"
#include "kit/screens/KQScrollView.h"
#include "kit/widgets/KQToastView.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/TextField.h"

namespace velunto::account {

namespace {
// Row metrics for this page's single password field.
constexpr AccountForm::RowMetrics kNewPasswordMetrics{20, 14, 5, 20};
} // namespace

FindOldPwSecondVC::FindOldPwSecondVC(QObject *parent) : kit::KQBaseViewContrller(parent)
{
    setTitle(QStringLiteral("找回密码"));
}

void FindOldPwSecondVC::viewDidLoad()
{
    kit::KQBaseViewContrller::viewDidLoad();
    nvTitleLabel()->setText(title());
    viewContent()->setBackgroundColor(Qt::white);
    const AccountForm::FieldRow password =
        AccountForm::addFieldRow(viewContent(), kNewPasswordMetrics, 55,
                                 QStringLiteral("changepassword_lock"), QStringLiteral("新密码"));
    m_newPwTextField = password.field;
    m_newPwTextField->setObjectName(QStringLiteral("newPwTextField"));
    // Hides the typed characters.
    m_newPwTextField->setSecureTextEntry(true);

    const QRectF line = password.line;
    AccountForm::addFormButton(viewContent(), QRectF(line.x(), line.bottom() + 40, line.width(), 40),
                               QStringLiteral("确定"), QStringLiteral("sureBtn"), this,
                               [this] { sureBtnClick(); });
}

void FindOldPwSecondVC::viewDidAppear(bool animated)
{
    const bool first = isBaseVCFirstAppear();
    kit::KQBaseViewContrller::viewDidAppear(animated);
    // The field takes the keyboard as soon as the screen shows.
    if (first)
        m_newPwTextField->becomeFirstResponder();
}

void FindOldPwSecondVC::sureBtnClick()
{
    const QString password = m_newPwTextField->text();
    // Example: a 5-character password is refused here and a 6-character one is accepted.
    if (password.size() <= 5) {
        kit::KQToastView::showText(QStringLiteral("密码长度不能小于6位"));
        return;
    }
    // Sends the phone and code from step one together with the new password.
    AccountApi::resetForgottenPassword(*this, m_telNum, m_messageCode, password,
                                       [this](const ResultReply &reset) {
                                           removeMaskView();
                                           // If the reply is a failure, the toast shows it and the
                                           // page stays where it is.
                                           if (kit::toastApiFailure(reset.reply))
                                               return;
                                           // Shows the server's own text, or an empty string when
                                           // there is none.
                                           kit::KQToastView::showText(reset.value.value_or(QString()));
                                           backToLogin();
                                       });
    // The mask goes up once the request is sent, and the reply callback removes it.
    showMaskViewtoParentView(view());
}

void FindOldPwSecondVC::backToLogin()
{
    ui::NavigationController *navigation = navigationController();
    // With no navigation controller there is nowhere to pop to, so nothing happens.
    if (!navigation)
        return;
    // The first login screen from the bottom of the stack.
    for (ui::ViewController *screen : navigation->viewControllers()) {
        if (qobject_cast<LoginVC *>(screen)) {
            // If the stack holds no LoginVC, the loop finds nothing and the page stays.
            navigation->popToViewController(screen, true);
            return;
        }
    }
}

} // namespace velunto::account
