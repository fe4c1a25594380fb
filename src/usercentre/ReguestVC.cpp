#include "ReguestVC.h"

#include "DeviceModel.h"
#include "UserCentreApi.h"
#include "kit/ConfigKeys.h"
#include "kit/KQButton.h"
#include "kit/KQTextView.h"
#include "kit/KQToastView.h"
#include "kit/Settings.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/containers/Application.h"
#include "platform/ui/views/Font.h"
#include "platform/ui/views/TextChange.h"

namespace velunto::usercentre {

ReguestVC::ReguestVC(QObject *parent) : kit::KQBaseViewContrller(parent)
{
    setTitle(QStringLiteral("意见反馈"));
}

void ReguestVC::viewDidLoad()
{
    kit::KQBaseViewContrller::viewDidLoad();
    viewContent()->setBackgroundColor(QColor(245, 245, 245));
    nvTitleLabel()->setText(QStringLiteral("意见反馈"));
    addTextView();
    addBtmBtn();
}

void ReguestVC::addTextView()
{
    const qreal w = viewContent()->width();
    auto *panel = new ui::View(QRectF(0, 0, w, 150));
    panel->setBackgroundColor(Qt::white);
    m_textView = new kit::KQTextView(QRectF(10, 10, w - 20, 120));
    m_textView->setObjectName(QStringLiteral("textView"));
    m_textView->setCornerRadius(5);
    m_textView->setBorder(1, QColor(229, 229, 229));
    m_textView->setPlaceholder(QStringLiteral("请输入您的建议"));
    m_textView->setShouldChangeCharacters([this](const ui::TextRange &range, const QString &replacement) {
        return shouldChangeText(range.location, range.length, replacement);
    });
    panel->addSubview(m_textView);
    m_textCountLabel = new ui::Label(QRectF(w - 110, 130, 100, 20));
    m_textCountLabel->setObjectName(QStringLiteral("textCountLabel"));
    m_textCountLabel->setFont(ui::Font::systemFont(12));
    m_textCountLabel->setTextColor(QColor(153, 153, 153));
    m_textCountLabel->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_textCountLabel->setText(QStringLiteral("0/200"));
    panel->addSubview(m_textCountLabel);
    viewContent()->addMySubView(panel);
}

// The whole edit or nothing: a paste that would pass the limit inserts not even a part of itself.
bool ReguestVC::shouldChangeText(int location, int length, const QString &replacement)
{
    QString proposed = m_textView->text();
    proposed.replace(location, length, replacement);
    if (proposed.size() > kMaxLength)
        return false;
    m_textCountLabel->setText(QStringLiteral("%1/200").arg(proposed.size()));
    return true;
}

void ReguestVC::addBtmBtn()
{
    const qreal w = viewContent()->width();
    const QSizeF screen = ui::Application::screenBounds().size();
    ui::Button *submit = kit::KQButton::buttonFrame(
        QRectF(20, 160 + 10 * screen.height() / 480, w - 40, 40), QStringLiteral("确认提交"), Qt::white,
        ui::Font::systemFont(16), 5, QColor(), QColor(48, 193, 220));
    submit->setObjectName(QStringLiteral("BtmBtn"));
    submit->addTarget(this, [this](ui::Button *) { BtmBtnClick(); });
    viewContent()->addMySubView(submit);

    auto *footer = new ui::Label(QRectF(0, viewContent()->height() - 60, screen.width(), 60));
    footer->setObjectName(QStringLiteral("footerLabel"));
    footer->setBackgroundColor(QColor(239, 239, 239));
    footer->setFont(ui::Font::systemFont(14));
    footer->setTextColor(QColor(204, 204, 210));
    footer->setTextAlignment(Qt::AlignCenter);
    footer->setNumberOfLines(2);
    footer->setText(QStringLiteral("VeluntoQQ群:%1\n客服QQ:%2")
                        .arg(kit::setting(kit::config::kQqGroup), kit::setting(kit::config::kCustomerQq)));
    viewContent()->addMySubView(footer);
}

void ReguestVC::BtmBtnClick()
{
    // One submission at a time, and none after the form was sent.
    if (m_sending || m_done)
        return;
    if (m_textView->text().isEmpty()) {
        kit::KQToastView::showText(QStringLiteral("请填写您的意见或建议"));
        return;
    }
    m_sending = true;
    showMaskViewtoParentView(view());
    postDataToNet();
}

void ReguestVC::postDataToNet()
{
    QVariantMap form{{QStringLiteral("PhoneModel"), DeviceModel::generic()},
                     {QStringLiteral("content"), m_textView->text()},
                     {QStringLiteral("access_token"), kit::storedAccessToken()}};
    getDataWithUrl(QStringLiteral("/Setup/Feedback?"), form, {}, 0);
}

void ReguestVC::getDataSucceedWidthRequest(net::FormRequest *, const QVariant &data)
{
    m_sending = false;
    removeMaskView();
    const QVariantList list = foundation::listValue(data.toMap(), QStringLiteral("data"));
    const bool ok = UserCentreApi::isStatusTrue(data);
    if (!UserCentreApi::isReadable(data) ||
        (ok && (list.isEmpty() || list.first().typeId() != QMetaType::QString))) {
        kit::KQToastView::showText(QStringLiteral("服务器数据出错"));
        return;
    }
    if (!ok) {
        kit::KQToastView::showText(UserCentreApi::errMessage(data));
        return;
    }
    m_done = true;
    kit::KQToastView::showText(list.first().toString());
    foundation::Timer::singleShot(500, this, [this]() { pullToLastVc(); });
}

void ReguestVC::getDataFailed(net::FormRequest *)
{
    m_sending = false;
    removeMaskView();
    kit::KQToastView::showText(QStringLiteral("网络连接失败"));
}

} // namespace velunto::usercentre
