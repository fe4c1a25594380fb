/*
 * Turns the paged topic list into one circle's page. The title comes from the circle model, pages
 * are asked for by the circle's id, the right navigation button is the write button, and the list
 * header is a card with the circle's logo, title, description and follow button. The first page is
 * started in viewDidAppear through the pull header, not in viewDidLoad.
 */
#include "TheCircleHomeVc.h"

#include "CircleFocusRequest.h"

#include "kit/screens/ScreenMetrics.h"
#include "kit/widgets/KQLabel.h"
#include "kit/widgets/Palette.h"
#include "platform/foundation/ImageAddress.h"
#include "platform/ui/scrolling/RefreshControlHeader.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Font.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/web/ImageViewLoading.h"

namespace velunto::circles {

TheCircleHomeVc::TheCircleHomeVc(QObject *parent) : CircleTopicPagesVc(parent) {}

void TheCircleHomeVc::viewDidLoad()
{
    CircleTopicPagesVc::viewDidLoad();
    // The title is read once here, so setCircleModel has to come before the view loads.
    nvTitleLabel()->setText(m_circleModel.title);
    bodyListView()->reloadData();
    // viewDidAppear finds the pull header through these controls, so they have to exist before the
    // screen appears.
    addRefreshControls();
}

void TheCircleHomeVc::viewDidAppear(bool animated)
{
    CircleTopicPagesVc::viewDidAppear(animated);
    auto *header = ui::RefreshControlHeader::of(bodyListView());
    // Starts only with an empty list and an idle header, so showing the screen again while a load
    // is running sends no second request.
    if (bodyDataArray().isEmpty() && header && !header->isRefreshing())
        header->beginRefreshing();
}

void TheCircleHomeVc::addNVRightBtn()
{
    addWriteBtn();
}

kit::RequestHandle TheCircleHomeVc::sendPageRequest(qint32 page, CircleTopicsApi::PageDone done)
{
    return CircleTopicsApi::circleTopicPage(*downLoadTools(), m_circleModel._id, page, *this,
                                            std::move(done));
}

void TheCircleHomeVc::addListHeaderView()
{
    // With a screen width of 375, the card is 355 wide; the labels run from x 65 to 295 and the
    // follow button from 295 to 345, leaving a 10-point margin inside the card.
    const qreal s = kit::screenWidth();
    auto *band = new ui::View(QRectF(0, 0, s, 80));
    band->setObjectName(QStringLiteral("circleCard"));
    band->setBackgroundColor(kit::palette::background());
    auto *card = new ui::View(QRectF(10, 10, s - 20, 60), band);
    card->setBackgroundColor(Qt::white);
    card->setCornerRadius(5);
    card->setClipsToBounds(true);

    auto *logo = new ui::ImageView(QRectF(10, 7.5, 45, 45), card);
    logo->setObjectName(QStringLiteral("circleLogo"));
    // A radius of half the 45-point side makes the logo round.
    logo->setCornerRadius(22.5);
    logo->setClipsToBounds(true);
    ui::ImageViewLoading::setImageWithUrl(logo, foundation::ImageAddress::url(m_circleModel.iconUrl));

    auto *title = kit::KQLabel::labelFrame(QRectF(65, 7.5, s - 145, 20), ui::Font::systemFont(15),
                                           kit::palette::textDark(), m_circleModel.title);
    title->setObjectName(QStringLiteral("circleTitle"));
    title->setNumberOfLines(1);
    card->addSubview(title);
    auto *desc = kit::KQLabel::labelFrame(QRectF(65, 32.5, s - 145, 20), ui::Font::systemFont(15),
                                          kit::palette::textDark(), m_circleModel.desc);
    desc->setObjectName(QStringLiteral("circleDesc"));
    desc->setNumberOfLines(1);
    card->addSubview(desc);

    auto *follow = new ui::Button(QRectF(s - 80, 15, 50, 30), card);
    follow->setObjectName(QStringLiteral("guanZhuBtn"));
    follow->setTitle(QStringLiteral("关注"));
    follow->setTitleColor(kit::palette::textDark());
    follow->titleLabel()->setFont(ui::Font::systemFont(15));
    follow->setCornerRadius(5);
    follow->setBorder(1, kit::palette::textDark());
    follow->setClipsToBounds(true);
    follow->addTarget(this, [this](ui::Button *) { guanZhuClick(); });

    bodyListView()->setTableHeaderView(band);
}

void TheCircleHomeVc::guanZhuClick()
{
    // m_following is handed over so the request can fill and empty it; isGuanZhuRunning treats a
    // non-empty set as a request in flight.
    CircleFocusRequest::guanZhu(this, m_following, m_circleModel._id);
}

} // namespace velunto::circles
