/*
 * Changes the signed-in user's password and then forces a fresh login. viewDidLoad builds one
 * white band holding a lock icon and the secure new-password field, then a hairline and a submit
 * button. submitBtnClick sends the non-empty text through AccountApi. When the reply is neither a
 * lost request nor a toasted failure, passwordChanged clears the stored password marker, marks the
 * user signed out and asks for a new login. The alert opens LoginVC with this screen as its
 * delegate, and isLoginSucceed either closes both screens or rebuilds the tab bar.
 */
#include "KQModifyPassword.h"

#include "AccountApi.h"
#include "AccountForm.h"
#include "LoginVC.h"
#include "kit/requests/ApiFailureToast.h"
#include "kit/screens/KQNavigationController.h"
#include "kit/screens/ScreenMetrics.h"
#include "kit/screens/ShellHooks.h"
#include "kit/settings/DefaultsKeys.h"
#include "kit/user/KQUser.h"
#include "kit/widgets/KQToastView.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/views/AlertView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Font.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/TextField.h"

namespace velunto::account {

KQModifyPassword::KQModifyPassword(QObject *parent) : kit::KQBaseViewContrller(parent)
{
    setTitle(QStringLiteral("密码修改"));
}

void KQModifyPassword::viewDidLoad()
{
    kit::KQBaseViewContrller::viewDidLoad();
    nvTitleLabel()->setText(title());
    const qreal screenWidth = kit::screenWidth();
    const qreal contentWidth = viewContent()->width();

    auto *band = new ui::ImageView(QRectF(0, 10, screenWidth, 50));
    band->setObjectName(QStringLiteral("band"));
    band->setImage(ui::Image::named(QStringLiteral("edit_pic")));
    band->setBackgroundColor(Qt::white);
    band->setUserInteractionEnabled(true);
    viewContent()->addMySubView(band);

    // The icon is centred in the 50-point band, (50 - 20) / 2 = 15 from its top, so the field
    // starts at 10 + 20 + 10 = 40.
    const QRectF lock(10, (band->height() - 20) / 2, 20, 20);
    band->addSubview(AccountForm::icon(QStringLiteral("changepassword_lock"), lock));
    m_newField = AccountForm::field(QRectF(lock.right() + 10, 0, band->width() - 55, band->height()), 14,
                                    QStringLiteral("新密码(需大于6位)"));
    m_newField->setObjectName(QStringLiteral("newField"));
    m_newField->setTag(kNewFieldTag);
    m_newField->setSecureTextEntry(true);
    m_newField->setClearButtonMode(ui::TextField::ClearButtonMode::WhileEditing);
    band->addSubview(m_newField);

    viewContent()->addMySubView(
        AccountForm::hairline(QRectF(10, band->frame().bottom(), contentWidth - 20, 1)));

    ui::Button *submit = AccountForm::blueButton(
        QRectF(10, band->frame().bottom() + 30, screenWidth - 20, 40), QStringLiteral("确定"), 15, 5);
    submit->setObjectName(QStringLiteral("submitBtn"));
    // touchDown fires on the press itself, not on release.
    connect(submit, &ui::Button::touchDown, this, &KQModifyPassword::submitBtnClick);
    viewContent()->addMySubView(submit);

    const QSizeF size = viewContent()->contentSize();
    // Adds 10 points of room below the last subview.
    viewContent()->setViewContentSize(QSizeF(size.width(), size.height() + 10));
}

void KQModifyPassword::submitBtnClick()
{
    // A tap while hasRequestWithTag(0) reports a pending request is ignored, so only one change is
    // sent at a time.
    if (hasRequestWithTag(0))
        return;
    // Ends editing first, so the field's text is final before it is read.
    resignSubViews(viewContent());
    const QString password = m_newField->text();
    if (password.isEmpty()) {
        kit::KQToastView::showText(QStringLiteral("请填新密码"));
        return;
    }
    AccountApi::changePassword(*this, password,
                               [this](const ResultReply &changed) { passwordChanged(changed); });
}

void KQModifyPassword::passwordChanged(const ResultReply &changed)
{
    // A lost request says nothing here.
    if (changed.reply.isNetworkFailure() || kit::toastApiFailure(changed.reply))
        return;
    // The server's text is shown as it comes; a reply without one shows an empty toast.
    kit::KQToastView::showText(changed.value.value_or(QString()));

    // The server has ended every login of the old password: sign out as the re-login prompt does, so
    // that nothing goes on using the revoked token.
    foundation::UserDefaults::standard().removeObjectForKey(kit::keys::kPassword);
    kit::KQUser::share()->setIsLogin(false);

    auto *alert = new ui::AlertView(QStringLiteral("提示"), QStringLiteral("请重新登录"), nullptr,
                                    QStringLiteral("登录"));
    alert->setObjectName(QStringLiteral("modifyPasswordAlert"));
    // The alert can outlive the screen; the guarded pointer makes a late tap do nothing.
    QPointer<KQModifyPassword> self(this);
    alert->setCallback([self](int buttonIndex) {
        if (self)
            self->alertViewClickedButtonAtIndex(buttonIndex);
    });
    alert->show();
}

void KQModifyPassword::alertViewClickedButtonAtIndex(int buttonIndex)
{
    if (buttonIndex != 0)
        return;
    // The login screen is shown modally with a back button, and this screen hears its result
    // through isLoginSucceed.
    auto *login = new LoginVC;
    login->setIsSHowBack(true);
    login->setLoginDelegate(this);
    presentViewController(new kit::KQNavigationController(login), true);
}

void KQModifyPassword::isLoginSucceed(bool succeeded, kit::KQBaseViewContrller *loginVC)
{
    if (succeeded) {
        // When loginVC->pullToLastVc runs, the user is signed in again, so it does not report NO
        // back here.
        if (loginVC)
            loginVC->pullToLastVc();
        pullToLastVc();
        return;
    }
    // The login was left unsigned, so the shell's tabs are rebuilt for a signed-out user.
    kit::ShellHooks::shared().rebuildTabBar();
}

void KQModifyPassword::beginDealloc()
{
    // The field may already be gone, leaving the QPointer null; otherwise it is detached and
    // deleted on a later event-loop pass.
    if (m_newField) {
        m_newField->setParent(nullptr);
        m_newField->deleteLater();
    }
}

} // namespace velunto::account
