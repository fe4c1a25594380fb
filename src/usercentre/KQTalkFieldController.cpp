/*
 * Builds the about page as a plain table. viewDidLoad sets the title, then attaches a header with
 * the logo and version and adds a bottom legal-notice label. bodyListView makes the table lazily,
 * and the table answers from bodyData: two sections built once from settings and from the about
 * record in m_dataSource. Only the first section reacts to taps; its first row opens the official
 * site in a web page and its second opens a QQ chat.
 */
#include "KQTalkFieldController.h"

#include "KqTalkVcCell.h"
#include "QqChat.h"
#include "kit/browsing/KQWebViewVC.h"
#include "kit/screens/ScreenMetrics.h"
#include "kit/settings/ConfigKeys.h"
#include "kit/settings/Settings.h"
#include "kit/widgets/Palette.h"
#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/Json.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/scrolling/TableView.h"
#include "platform/ui/views/Font.h"
#include "platform/ui/views/ImageView.h"

#include <QFontMetricsF>

namespace velunto::usercentre {

namespace {

const QString kTalkCellId = QStringLiteral("cellid");
const QString kArrow = QStringLiteral("rightArrow");

} // namespace

KQTalkFieldController::KQTalkFieldController(QObject *parent) : kit::KQBaseViewContrller(parent)
{
    setTitle(QStringLiteral("关于Velunto"));
}

void KQTalkFieldController::viewDidLoad()
{
    kit::KQBaseViewContrller::viewDidLoad();
    nvTitleLabel()->setText(QStringLiteral("关于Velunto"));
    addHeaderView();
    addBtmLabel();
}

ui::TableView *KQTalkFieldController::bodyListView()
{
    // Created on the first call, normally the one from addHeaderView during viewDidLoad, and added
    // to the content view; the table then asks this controller for its rows.
    if (!m_bodyListView) {
        m_bodyListView = new ui::TableView(viewContent()->bounds(), ui::TableView::Style::Plain);
        m_bodyListView->setObjectName(QStringLiteral("bodyListView"));
        m_bodyListView->setBackgroundColor(Qt::transparent);
        m_bodyListView->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
        m_bodyListView->setDataSource(this);
        m_bodyListView->setDelegate(this);
        viewContent()->addSubview(m_bodyListView);
    }
    return m_bodyListView;
}

const QList<QList<KQTalkVcModel>> &KQTalkFieldController::bodyData()
{
    if (!m_bodyDataBuilt) {
        m_bodyDataBuilt = true;
        // A non-empty record value wins; otherwise the setting under configKey is used, so an
        // empty or missing record still fills every row.
        const auto body = [this](const QString &configKey, const QString &recordKey) {
            const QString value = foundation::stringValue(m_dataSource, recordKey);
            return recordKey.isEmpty() || value.isEmpty() ? kit::setting(configKey) : value;
        };
        // Section 0 holds the rows with arrows, the site and the customer QQ, which are the only
        // tappable rows. Section 1 holds the weibo account, the QQ group and the join-us text; the
        // weibo row always comes from settings.
        m_bodyData = {
            {{QStringLiteral("官方网站"), kit::setting(kit::config::kOfficialSite), kArrow},
             {QStringLiteral("客服服务QQ"),
              QqChat::checkedNumber(body(kit::config::kCustomerQq, QStringLiteral("customer_qq"))), kArrow}},
            {{QStringLiteral("新浪微博"), kit::setting(kit::config::kWeiboAccount), QString()},
             {QStringLiteral("官方讨论QQ群"), body(kit::config::kQqGroup, QStringLiteral("qq_group")),
              QString()},
             {QStringLiteral("加入我们"), body(kit::config::kJoinUs, QStringLiteral("join_us")), QString()}},
        };
    }
    return m_bodyData;
}

void KQTalkFieldController::addHeaderView()
{
    const qreal w = kit::screenWidth();
    auto *header = new ui::View(QRectF(0, 0, w, 120));
    auto *logo = new ui::ImageView(ui::Image::named(QStringLiteral("login_icon@2x")));
    // The 65-point logo is centred, so on a 375-wide screen x is 155; the version line starts
    // right under it, at 83.5.
    logo->setFrame(QRectF((w - 65) / 2, 18.5, 65, 65));
    header->addSubview(logo);
    auto *version = new ui::Label(QRectF(0, 83.5, w, 18));
    version->setObjectName(QStringLiteral("versionLabel"));
    version->setText(QStringLiteral("V %1").arg(foundation::BundleInfo::version()));
    version->setFont(ui::Font::systemFont(10));
    version->setTextColor(kit::palette::textGrey());
    version->setTextAlignment(Qt::AlignCenter);
    header->addSubview(version);
    bodyListView()->setTableHeaderView(header);
}

void KQTalkFieldController::addBtmLabel()
{
    const qreal w = kit::screenWidth();
    auto *notice = new ui::Label(QRectF(15, viewContent()->height() - 30, w - 30, 24));
    notice->setObjectName(QStringLiteral("legalNotice"));
    notice->setText(kit::setting(kit::config::kLegalNotice));
    notice->setTextColor(kit::palette::textLight());
    notice->setTextAlignment(Qt::AlignCenter);
    // The font shrinks until the line fits the width.
    QFont font = ui::Font::systemFont(12);
    // Steps of 0.5 point from 12 stop at 6 at the latest, after twelve steps; text still too wide
    // at 6 points keeps that size.
    while (font.pointSizeF() > 6 && QFontMetricsF(font).horizontalAdvance(notice->text()) > notice->width())
        font = ui::Font::systemFont(font.pointSizeF() - 0.5);
    notice->setFont(font);
    viewContent()->addSubview(notice);
}

int KQTalkFieldController::numberOfSections(ui::TableView *)
{
    return int(bodyData().size());
}

int KQTalkFieldController::numberOfRowsInSection(ui::TableView *, int section)
{
    // value() gives an empty list for an out-of-range section, so such a section has zero rows.
    return int(bodyData().value(section).size());
}

ui::TableViewCell *KQTalkFieldController::cellForRowAtIndexPath(ui::TableView *tableView,
                                                                const ui::IndexPath &indexPath)
{
    // Cells are reused by identifier; only a fresh cell needs its selection style set.
    auto *cell = qobject_cast<KqTalkVcCell *>(tableView->dequeueReusableCellWithIdentifier(kTalkCellId));
    if (!cell) {
        cell = new KqTalkVcCell(kTalkCellId);
        cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    }
    cell->setModel(bodyData().value(indexPath.section()).value(indexPath.row()));
    return cell;
}

qreal KQTalkFieldController::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &)
{
    return 50;
}

qreal KQTalkFieldController::heightForHeaderInSection(ui::TableView *, int section)
{
    // The first section gets no gap; the second gets a 10-point strip in the page background
    // colour from viewForHeaderInSection.
    return section == 0 ? 0 : 10;
}

QWidget *KQTalkFieldController::viewForHeaderInSection(ui::TableView *, int section)
{
    if (section == 0)
        return nullptr;
    auto *header = new ui::View;
    header->setBackgroundColor(kit::palette::background());
    return header;
}

void KQTalkFieldController::didSelectRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    if (indexPath.section() != 0)
        return;
    // Rows are read by index, so in bodyData row 0 must stay the site and row 1 the customer QQ.
    const KQTalkVcModel model = bodyData().value(0).value(indexPath.row());
    if (indexPath.row() == 0) {
        if (!navigationController())
            return;
        auto *web = new kit::KQWebViewVC;
        web->setNvTitleStr(QStringLiteral("Velunto"));
        web->setUrlStr(model.body);
        web->setIsSHowBack(true);
        navigationController()->pushViewController(web, true);
    } else {
        // This number has already passed through QqChat::checkedNumber when the rows were built.
        QqChat::open(model.body);
    }
}

} // namespace velunto::usercentre
