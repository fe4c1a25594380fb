/*
 * Builds the Mine tab as a table whose header shows the user's picture, name and phone above a
 * band with the balance and the coins. The rows come from two parallel static lists of titles and
 * picture names, and selecting a row opens a screen or the customer-service chat. Each time the
 * tab appears, it reads the name, phone and picture from the user defaults and asks for fresh
 * balance figures. The reply stores the figures back into the defaults and clears the stale flag.
 */
#include "MineNewVc.h"

#include "AmountLabel.h"
#include "BalanceRecord.h"
#include "MRVSettingVC.h"
#include "MineCell.h"
#include "MyPurseVC.h"
#include "QqChat.h"
#include "ReguestVC.h"
#include "WalletApi.h"
#include "account/ModifyUserInforVC.h"
#include "kit/requests/DownLoadTools.h"
#include "kit/screens/ScreenMetrics.h"
#include "kit/settings/ConfigKeys.h"
#include "kit/settings/DefaultsKeys.h"
#include "kit/settings/Settings.h"
#include "kit/user/KQUser.h"
#include "kit/widgets/KQButton.h"
#include "kit/widgets/Palette.h"
#include "platform/foundation/ImageAddress.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/containers/Application.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/scrolling/TableView.h"
#include "platform/ui/views/Font.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/TextField.h"
#include "platform/ui/web/ImageViewLoading.h"

namespace velunto::usercentre {

namespace {

// The same id is used to dequeue a row and to create one, so rows made here can be reused.
const QString kMineCellId = QStringLiteral("cell");

ui::Label *caption(const QRectF &frame, const QString &text)
{
    auto *label = new ui::Label(frame);
    label->setText(text);
    label->setFont(ui::Font::systemFont(12));
    label->setTextColor(kit::palette::textDark());
    label->setAlpha(0.6);
    label->setTextAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

MineNewVc::MineNewVc(QObject *parent) : kit::KQBaseViewContrller(parent)
{
    setTitle(QStringLiteral("我的"));
}

// Each inner list is one section. getCellImageNames must keep the same shape, because both lists
// are read with the same index path.
QList<QStringList> MineNewVc::getCellData()
{
    return {{QStringLiteral("我的钱包")}, {QStringLiteral("意见反馈"), QStringLiteral("联系客服")}};
}

QList<QStringList> MineNewVc::getCellImageNames()
{
    return {{QStringLiteral("my_wallet")}, {QStringLiteral("my_objection"), QStringLiteral("my_service")}};
}

// The table must exist before the top view, because addTopView sets the header on m_bodyView.
void MineNewVc::viewDidLoad()
{
    kit::KQBaseViewContrller::viewDidLoad();
    nvTitleLabel()->setText(QStringLiteral("我的"));
    addTableView();
    addTopView();
}

void MineNewVc::addNVRightBtn()
{
    // The 44-point button ends 9 points from the bar's right edge. On a 375-wide bar it starts at
    // x 375 - 9 - 44 = 322, just under the status bar.
    const qreal barWidth = nvView()->width();
    ui::Button *button =
        kit::KQButton::buttonFrame(QRectF(barWidth - 9 - 44, ui::Application::statusBarHeight(), 44, 44),
                                   ui::Image::named(QStringLiteral("my_set")), ui::Image());
    button->setObjectName(QStringLiteral("setBtn"));
    button->addTarget(this, [this](ui::Button *) { setBtnClik(); });
    nvView()->addSubview(button);
}

void MineNewVc::addTableView()
{
    kit::KQScrollView *content = viewContent();
    m_bodyView =
        new ui::TableView(QRectF(0, 0, kit::screenWidth(), content->height()), ui::TableView::Style::Plain);
    m_bodyView->setObjectName(QStringLiteral("bodyView"));
    m_bodyView->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    m_bodyView->setBackgroundColor(kit::palette::background());
    m_bodyView->setBounces(false);
    m_bodyView->setShowsVerticalScrollIndicator(false);
    m_bodyView->setDataSource(this);
    m_bodyView->setDelegate(this);
    content->addSubview(m_bodyView);
}

void MineNewVc::addTopView()
{
    const qreal w = kit::screenWidth();
    auto *header = new ui::View(QRectF(0, 0, w, 161));
    header->setBackgroundColor(Qt::white);

    auto *top = new ui::Button(QRectF(0, 0, w, 96));
    top->setObjectName(QStringLiteral("topBtn"));
    top->setBackgroundColor(kit::palette::brand());
    top->addTarget(this, [this](ui::Button *) { topBtnClick(); });
    header->addSubview(top);

    m_iconImgView = new ui::ImageView(QRectF(17, 15.5, 65, 65));
    m_iconImgView->setObjectName(QStringLiteral("iconImgView"));
    // A radius of half the 65-point side, together with clipping, draws the picture as a circle.
    m_iconImgView->setCornerRadius(32.5);
    m_iconImgView->setClipsToBounds(true);
    m_iconImgView->setBackgroundColor(kit::palette::red());
    top->addSubview(m_iconImgView);

    m_titleLabel = new ui::Label(QRectF(96, 25.5, w - 108, 20));
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setFont(ui::Font::systemFont(17));
    m_titleLabel->setTextColor(Qt::white);
    top->addSubview(m_titleLabel);

    m_telView = new ui::TextField(QRectF(96, 50.5, w - 108, 15));
    m_telView->setObjectName(QStringLiteral("telView"));
    m_telView->setFont(ui::Font::systemFont(12));
    m_telView->setTextColor(Qt::white);
    m_telView->setUserInteractionEnabled(false);
    auto *phoneIcon = new ui::ImageView(ui::Image::named(QStringLiteral("icon_my_phone")));
    phoneIcon->setFrame(QRectF(0, 0, 15, 15));
    m_telView->setLeftView(phoneIcon);
    top->addSubview(m_telView);

    auto *arrow = new ui::ImageView(ui::Image::named(QStringLiteral("right_arrow_white")));
    // The 15-point arrow is centred at x w - 23.5 and y 48, which is half of the 96-point button's
    // height.
    arrow->setFrame(QRectF(w - 23.5 - 7.5, 48 - 7.5, 15, 15));
    top->addSubview(arrow);

    auto *band = new ui::View(QRectF(0, 96, w, 65));
    band->setBackgroundColor(Qt::white);
    header->addSubview(band);
    // The balance takes the left half of the band and the coins the right half, each with its
    // caption 20 points lower and a 1-point divider between them.
    m_moneyLabel = new AmountLabel(QRectF(0, 16.5, w / 2, 20));
    m_moneyLabel->setObjectName(QStringLiteral("moneyLabel"));
    m_moneyLabel->setTextColor(kit::palette::red());
    band->addSubview(m_moneyLabel);
    band->addSubview(caption(QRectF(0, 36.5, w / 2, 20), QStringLiteral("我的余额")));
    m_jifenLabel = new AmountLabel(QRectF(w / 2, 16.5, w / 2, 20));
    m_jifenLabel->setObjectName(QStringLiteral("jifenLabel"));
    m_jifenLabel->setTextColor(kit::palette::coinGold());
    band->addSubview(m_jifenLabel);
    band->addSubview(caption(QRectF(w / 2, 36.5, w / 2, 20), QStringLiteral("我的Velunto币")));
    auto *divider = new ui::View(QRectF(w / 2, 0, 1, 65));
    divider->setBackgroundColor(kit::palette::line());
    band->addSubview(divider);

    m_bodyView->setTableHeaderView(header);
}

void MineNewVc::viewWillAppear(bool animated)
{
    kit::KQBaseViewContrller::viewWillAppear(animated);
    const foundation::UserDefaults &defaults = foundation::UserDefaults::standard();
    m_titleLabel->setText(defaults.stringForKey(kit::keys::kNickName));
    m_telView->setText(defaults.stringForKey(kit::keys::kMyName));

    // A picture held by KQUser comes first, then the avatar address from the defaults, and then
    // the placeholder.
    const QImage picked = kit::KQUser::share()->logoImg();
    const QString avatar = defaults.stringForKey(kit::keys::kAvatar);
    if (!picked.isNull()) {
        // The pending download is cancelled so that it can't replace the held picture when it
        // finishes.
        ui::ImageViewLoading::cancel(m_iconImgView);
        m_iconImgView->setImage(ui::Image(picked));
    } else if (!avatar.isEmpty()) {
        ui::ImageViewLoading::setImageWithUrl(
            m_iconImgView, foundation::ImageAddress::url(kit::setting(kit::config::kCdnBase), avatar),
            ui::Image::named(QStringLiteral("usericon")));
    } else {
        // A user without a picture never shows the one shown before.
        ui::ImageViewLoading::cancel(m_iconImgView);
        m_iconImgView->setImage(ui::Image::named(QStringLiteral("usericon")));
    }

    // A withdrawal since the figures were fetched makes them stale.
    if (m_balanceOutdated.isSet()) {
        m_moneyLabel->clearAmount();
        m_jifenLabel->clearAmount();
    }
    getUserData();
}

void MineNewVc::getUserData()
{
    QPointer<MineNewVc> self(this);
    // The reply may arrive after the screen is gone, so the lambda reaches the screen only through
    // the guarded pointer.
    WalletApi::getUserBonus(*downLoadTools(), *this, [self](const kit::ApiResult<BalanceRecord> &result) {
        // Only a failed request is told; a refusal leaves the figures as they are.
        if (result.reply.isNetworkFailure()) {
            kit::toastApiFailure(result.reply);
            return;
        }
        // The network-failure toast above doesn't need the screen, which is why that check comes
        // before the check on self.
        if (!self || !result.value)
            return;
        const BalanceRecord &record = *result.value;
        foundation::UserDefaults &defaults = foundation::UserDefaults::standard();
        // The figures are also kept in the defaults under kRenmibi and kVeluntobi, so code that
        // reads those keys can use them.
        defaults.setObject(kit::keys::kRenmibi, record.bonusText);
        defaults.setObject(kit::keys::kVeluntobi, record.point);
        self->m_moneyLabel->setAmount(record.bonusText, QStringLiteral("元"));
        self->m_jifenLabel->setAmount(record.point, QStringLiteral("Velunto币"));
        self->m_balanceOutdated.clear();
    });
}

// pushScreen takes the new screen. Without a navigation controller the screen is deleted, because
// nothing else would keep or free it.
void MineNewVc::pushScreen(kit::KQBaseViewContrller *screen)
{
    if (!navigationController()) {
        delete screen;
        return;
    }
    screen->setIsSHowBack(true);
    navigationController()->pushViewController(screen, true);
}

void MineNewVc::setBtnClik()
{
    pushScreen(new MRVSettingVC);
}

void MineNewVc::topBtnClick()
{
    pushScreen(new account::ModifyUserInforVC);
}

int MineNewVc::numberOfSections(ui::TableView *)
{
    return int(getCellData().size());
}

int MineNewVc::numberOfRowsInSection(ui::TableView *, int section)
{
    // value() returns an empty list for a section out of range, which gives 0 rows.
    return int(getCellData().value(section).size());
}

ui::TableViewCell *MineNewVc::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    // qobject_cast yields null both when nothing is queued and when the queued row isn't a
    // MineCell, so both cases make a new row.
    auto *cell = qobject_cast<MineCell *>(tableView->dequeueReusableCellWithIdentifier(kMineCellId));
    if (!cell) {
        cell = new MineCell(kMineCellId);
        cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    }
    const QStringList titles = getCellData().value(indexPath.section());
    cell->titleLabel()->setText(titles.value(indexPath.row()));
    cell->iconImageView()->setImage(
        ui::Image::named(getCellImageNames().value(indexPath.section()).value(indexPath.row())));
    // The last row of each section hides its line. Section 1 hides it on row 1 only, and section
    // 0, with a single row, hides it on row 0.
    cell->lineView()->setViewHidden(indexPath.row() == titles.size() - 1);
    // The result is unused. The call only makes sure the arrow exists, since the getter adds it on
    // first use.
    cell->rightImageView();
    return cell;
}

qreal MineNewVc::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &)
{
    return 49;
}

// A blank 19-point header separates the sections.
qreal MineNewVc::heightForHeaderInSection(ui::TableView *, int)
{
    return 19;
}

QWidget *MineNewVc::viewForHeaderInSection(ui::TableView *, int)
{
    return new ui::View;
}

// These cases follow the order of getCellData: wallet, then feedback, then customer service. Any
// other index does nothing.
void MineNewVc::didSelectRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    if (indexPath.section() == 0 && indexPath.row() == 0)
        pushScreen(new MyPurseVC);
    else if (indexPath.section() == 1 && indexPath.row() == 0)
        pushScreen(new ReguestVC);
    else if (indexPath.section() == 1 && indexPath.row() == 1)
        QqChat::open(kit::setting(kit::config::kCustomerQq));
}

} // namespace velunto::usercentre
