/*
 * Builds and runs the phone-and-password login screen. installKitLogin lets kit code create this
 * screen through ShellHooks. viewDidLoad builds the form and fills the phone field with the last
 * stored myName, and viewWillAppear shows the stored avatar or the default icon. loginBtnClick
 * checks the texts, masks the view and starts a LoginExchange owned by this screen. exchangeEnded
 * removes the mask, then either toasts the message or tells the delegate YES and refreshes the
 * task prompt. pullToLastVc cancels a running exchange and tells the delegate NO when nobody is
 * signed in.
 */
#include "LoginVC.h"

#include "AccountForm.h"
#include "FindOldPwFirstVC.h"
#include "InstallKitLogin.h"
#include "LoginExchange.h"
#include "RegistVC.h"
#include "kit/screens/ScreenMetrics.h"
#include "kit/screens/ShellHooks.h"
#include "kit/settings/DefaultsKeys.h"
#include "kit/user/KQUser.h"
#include "kit/widgets/KQButton.h"
#include "kit/widgets/KQToastView.h"
#include "kit/widgets/Palette.h"
#include "platform/foundation/ImageAddress.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Font.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/TextField.h"
#include "platform/ui/web/ImageViewLoading.h"

namespace velunto::account {

namespace {

constexpr qreal kMargin = 30;
constexpr qreal kIconSide = 22;
constexpr qreal kFieldHeight = 30;

} // namespace

void installKitLogin()
{
    // Every screen made through this hook shows a back button and reports to the delegate it is
    // given.
    kit::ShellHooks::shared().makeLoginVC = [](kit::LoginVCDelegate *delegate) {
        auto *login = new LoginVC;
        login->setIsSHowBack(true);
        login->setLoginDelegate(delegate);
        return login;
    };
}

LoginVC::LoginVC(QObject *parent) : kit::KQBaseViewContrller(parent)
{
    setTitle(QStringLiteral("登录"));
}

kit::LoginVCDelegate *LoginVC::loginDelegate() const
{
    // Null once a QObject delegate has been destroyed, so each caller checks it.
    return m_loginDelegate.get();
}

void LoginVC::setLoginDelegate(kit::LoginVCDelegate *delegate)
{
    m_loginDelegate = delegate;
}

void LoginVC::viewDidLoad()
{
    kit::KQBaseViewContrller::viewDidLoad();
    nvTitleLabel()->setText(title());
    viewContent()->setBackgroundColor(Qt::white);
    buildViews();
    // buildViews must run first because it creates the field. The text is the phone last stored by
    // a successful exchange.
    m_nameTextField->setText(foundation::UserDefaults::standard().stringForKey(kit::keys::kMyName));
}

void LoginVC::buildViews()
{
    const qreal screenWidth = kit::screenWidth();
    const qreal contentWidth = viewContent()->width();

    // The icon is a circle: its corner radius is half its side.
    const qreal side = getSizeWithSuperSize(70);
    m_iconImageView = new ui::ImageView(QRectF((screenWidth - side) / 2, 20, side, side));
    m_iconImageView->setObjectName(QStringLiteral("iconImageView"));
    m_iconImageView->setContentMode(ui::ImageView::ContentMode::ScaleAspectFit);
    m_iconImageView->setImage(ui::Image::named(QStringLiteral("usericon")));
    m_iconImageView->setCornerRadius(side / 2);
    m_iconImageView->setClipsToBounds(true);
    viewContent()->addMySubView(m_iconImageView);

    const QRectF phoneIcon(kMargin, m_iconImageView->frame().bottom() + 30, kIconSide, kIconSide);
    viewContent()->addMySubView(AccountForm::icon(QStringLiteral("signin_usename"), phoneIcon));
    const qreal fieldX = phoneIcon.right() + 10;
    // With kMargin 30 and kIconSide 22, the fields start at 30 + 22 + 10 = 62. On a 375-point
    // content width they are 375 - 30 - 62 = 283 wide, ending 30 from the edge.
    const qreal fieldWidth = contentWidth - kMargin - fieldX;
    m_nameTextField = AccountForm::field(AccountForm::centredOn(phoneIcon, fieldX, fieldWidth, kFieldHeight),
                                         15, QStringLiteral("手机号"));
    m_nameTextField->setObjectName(QStringLiteral("nameTextField"));
    m_nameTextField->setClearButtonMode(ui::TextField::ClearButtonMode::WhileEditing);
    m_nameTextField->setKeyboardType(ui::TextField::KeyboardType::NumberPad);
    viewContent()->addMySubView(m_nameTextField);

    const QRectF line1(kMargin, m_nameTextField->frame().bottom() + 5, contentWidth - 2 * kMargin, 1);
    viewContent()->addMySubView(AccountForm::hairline(line1));

    const QRectF lockIcon(kMargin, line1.bottom() + 20, kIconSide, kIconSide);
    viewContent()->addMySubView(AccountForm::icon(QStringLiteral("changepassword_lock"), lockIcon));
    m_passWordTextField = AccountForm::field(
        AccountForm::centredOn(lockIcon, fieldX, fieldWidth, kFieldHeight), 15, QStringLiteral("密码"));
    m_passWordTextField->setObjectName(QStringLiteral("passWordTextField"));
    m_passWordTextField->setSecureTextEntry(true);
    viewContent()->addMySubView(m_passWordTextField);

    const QRectF passwordFrame = m_passWordTextField->frame();
    // The eye sits over the last 20 points of the password field, centred on it vertically.
    ui::Button *eye =
        kit::KQButton::buttonFrame(AccountForm::centredOn(passwordFrame, passwordFrame.right() - 20, 20, 20),
                                   ui::Image::named(QStringLiteral("signin_eye_grey")),
                                   ui::Image::named(QStringLiteral("signin_eye_red")));
    eye->setObjectName(QStringLiteral("eyeBtn"));
    eye->addTarget(this, [this](ui::Button *button) { eyeBtnClick(button); });
    viewContent()->addMySubView(eye);

    const QRectF line2(kMargin, passwordFrame.bottom() + 5, contentWidth - 2 * kMargin, 1);
    viewContent()->addMySubView(AccountForm::hairline(line2));

    ui::Button *login = AccountForm::addFormButton(
        viewContent(), QRectF(kMargin, line2.bottom() + 40, line2.width(), 40), QStringLiteral("登 录"),
        QStringLiteral("loginBtn"), this, [this] { loginBtnClick(); });

    const QFont linkFont = ui::Font::systemFont(14);
    const QRectF loginFrame = login->frame();
    const QRectF forgetFrame(loginFrame.right() - 70, loginFrame.bottom() + 10, 70, 30);
    ui::Button *forget = kit::KQButton::buttonFrame(forgetFrame, QStringLiteral("忘记密码"),
                                                    kit::palette::linkGrey(), linkFont);
    forget->setObjectName(QStringLiteral("forgetBtn"));
    forget->addTarget(this, [this](ui::Button *) { forgetBtnClick(); });
    viewContent()->addMySubView(forget);

    // The register link is as wide as its text plus 10 and ends where the forgot link starts; both
    // sit on the row 10 below the login button.
    const qreal registWidth =
        getLabelWidthWithText(QStringLiteral("注册"), linkFont, QSizeF(100, 100)).width() + 10;
    ui::Button *regist = kit::KQButton::buttonFrame(
        QRectF(forgetFrame.left() - registWidth, forgetFrame.y(), registWidth, forgetFrame.height()),
        QStringLiteral("注册"), kit::palette::linkGrey(), linkFont);
    regist->setObjectName(QStringLiteral("registBtn"));
    regist->addTarget(this, [this](ui::Button *) { registBtnClick(); });
    viewContent()->addMySubView(regist);
}

void LoginVC::viewWillAppear(bool animated)
{
    kit::KQBaseViewContrller::viewWillAppear(animated);
    const QString avatar = foundation::UserDefaults::standard().stringForKey(kit::keys::kAvatar);
    if (avatar.isEmpty()) {
        // Cancelling stops an earlier avatar load from replacing the default icon when it arrives.
        ui::ImageViewLoading::cancel(m_iconImageView);
        m_iconImageView->setImage(ui::Image::named(QStringLiteral("usericon")));
    } else {
        // No placeholder: the current picture stays until the new one arrives.
        ui::ImageViewLoading::setImageWithUrl(m_iconImageView, foundation::ImageAddress::url(avatar));
    }
}

void LoginVC::eyeBtnClick(ui::Button *eye)
{
    // Selected means the password is shown, so secure entry is the opposite of the new state.
    eye->setSelected(!eye->isSelected());
    m_passWordTextField->setSecureTextEntry(!eye->isSelected());
}

void LoginVC::forgetBtnClick()
{
    // Without a navigation controller the tap does nothing.
    if (ui::NavigationController *navigation = navigationController()) {
        auto *recovery = new FindOldPwFirstVC;
        recovery->setIsSHowBack(true);
        navigation->pushViewController(recovery, true);
    }
}

void LoginVC::registBtnClick()
{
    if (ui::NavigationController *navigation = navigationController()) {
        auto *regist = new RegistVC;
        regist->setIsSHowBack(true);
        navigation->pushViewController(regist, true);
    }
}

void LoginVC::loginBtnClick()
{
    // The check covers login requests sent by any screen, not just this one's exchange.
    if (LoginExchange::isInFlight())
        return;
    const QString phone = m_nameTextField->text();
    const QString password = m_passWordTextField->text();
    // The phone needs at least 11 characters: an 11-digit number passes, while a 10-character text
    // is refused.
    if (phone.size() <= 10) {
        kit::KQToastView::showText(QStringLiteral("手机号码不正确"));
        return;
    }
    if (password.isEmpty()) {
        kit::KQToastView::showText(QStringLiteral("请输入密码"));
        return;
    }
    // The mask stays until exchangeEnded removes it, whatever the outcome.
    showMaskViewtoParentView(view());
    // Made once and parented to this screen, so it is destroyed with the screen; a later start
    // replaces the earlier completion.
    if (!m_exchange)
        m_exchange = new LoginExchange(LoginExchange::NullValues::Remove, this);
    m_exchange->start(phone, password,
                      [this](LoginExchange::Outcome outcome, const QString &message, const QVariantMap &) {
                          exchangeEnded(outcome, message);
                      });
}

void LoginVC::exchangeEnded(LoginExchange::Outcome outcome, const QString &message)
{
    removeMaskView();
    // Refused, TokenMissing and Failed all just show the exchange's message, and the form stays
    // for another try.
    if (outcome != LoginExchange::Outcome::Stored) {
        kit::KQToastView::showText(message);
        return;
    }
    // The delegate may close this screen; the task prompt is asked for all the same.
    if (kit::LoginVCDelegate *delegate = loginDelegate())
        delegate->isLoginSucceed(true, this);
    kit::ShellHooks::shared().loadMyTaskModelInfor();
}

void LoginVC::pullToLastVc()
{
    // The base call runs first; cancel then drops a pending completion, so exchangeEnded never
    // runs for a closed screen.
    kit::KQBaseViewContrller::pullToLastVc();
    // A login still running ends with the screen.
    if (m_exchange)
        m_exchange->cancel();
    // After a Stored outcome the user is already signed in, so a delegate that closes this screen
    // on YES does not also get NO.
    if (kit::LoginVCDelegate *delegate = loginDelegate(); delegate && !kit::KQUser::share()->isLogin())
        delegate->isLoginSucceed(false, this);
}

} // namespace velunto::account
