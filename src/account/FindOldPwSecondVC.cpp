#include "FindOldPwSecondVC.h"

#include "AccountForm.h"
#include "LoginVC.h"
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
    const qreal contentWidth = viewContent()->width();

    const QRectF lockIcon(kMargin, 55, 14, 14);
    viewContent()->addMySubView(AccountForm::icon(QStringLiteral("changepassword_lock"), lockIcon));
    const qreal fieldX = lockIcon.right() + 5;
    m_newPwTextField =
        AccountForm::field(AccountForm::centredOn(lockIcon, fieldX, contentWidth - kMargin - fieldX, 20), 15,
                           QStringLiteral("新密码"));
    m_newPwTextField->setObjectName(QStringLiteral("newPwTextField"));
    m_newPwTextField->setSecureTextEntry(true);
    viewContent()->addMySubView(m_newPwTextField);
    const QRectF line(kMargin, m_newPwTextField->frame().bottom(), contentWidth - 2 * kMargin, 1);
    viewContent()->addMySubView(AccountForm::hairline(line));

    ui::Button *sure = AccountForm::blueButton(QRectF(kMargin, line.bottom() + 40, line.width(), 40),
                                               QStringLiteral("确定"), 16, 4);
    sure->setObjectName(QStringLiteral("sureBtn"));
    sure->addTarget(this, [this](ui::Button *) { sureBtnClick(); });
    viewContent()->addMySubView(sure);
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
    if (password.size() <= 5) {
        kit::KQToastView::showText(QStringLiteral("密码长度不能小于6位"));
        return;
    }
    QVariantMap fields = kit::clientCredentials();
    fields.insert(QStringLiteral("messageCode"), m_messageCode);
    fields.insert(QStringLiteral("password"), password);
    fields.insert(QStringLiteral("tel"), m_telNum);
    getDataWithUrl(QStringLiteral("/User/ForgetPassword?"), fields, {}, 0);
    showMaskViewtoParentView(view());
}

void FindOldPwSecondVC::getDataSucceedWidthRequest(net::FormRequest *, const QVariant &data)
{
    removeMaskView();
    if (data.typeId() != QMetaType::QVariantMap) {
        kit::KQToastView::showText(QStringLiteral("服务器数据出错"));
        return;
    }
    const QVariantMap reply = data.toMap();
    if (!foundation::boolValue(reply, QStringLiteral("status"))) {
        kit::KQToastView::showText(AccountForm::refusalText(data));
        return;
    }
    const QVariantList results = foundation::listValue(reply, QStringLiteral("data"));
    kit::KQToastView::showText(
        foundation::stringValue(foundation::mapValue(results.value(0)), QStringLiteral("result")));
    ui::NavigationController *navigation = navigationController();
    if (!navigation)
        return;
    // The first login screen from the bottom of the stack.
    for (ui::ViewController *screen : navigation->viewControllers()) {
        if (qobject_cast<LoginVC *>(screen)) {
            navigation->popToViewController(screen, true);
            return;
        }
    }
}

void FindOldPwSecondVC::getDataFailed(net::FormRequest *)
{
    kit::KQToastView::showText(QStringLiteral("网络连接失败"));
    removeMaskView();
}

} // namespace velunto::account
