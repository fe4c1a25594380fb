/*
 * Runs the circle-joining screen. The constructor lays out nine bubble slots in design points,
 * getNetdata fills them in order with circles from the server, and addBodySubViews draws one
 * tappable bubble per filled slot plus an enter button. Tapping a bubble flips its isSelect and
 * shows or hides its tick. The enter button gathers the selected circles and, once the user is
 * logged in, sends one join request. On success the joined records are stored and this screen is
 * replaced in the navigation stack by the topic list.
 */
#include "CircleSelectVc.h"

#include "CircleLoginGate.h"
#include "CircleTapImageView.h"
#include "CircleTopicListVc.h"
#include "CirclesApi.h"
#include "JoinedCircles.h"

#include "kit/requests/ApiFailureToast.h"
#include "kit/requests/DownLoadTools.h"
#include "kit/screens/ScreenMetrics.h"
#include "kit/widgets/Palette.h"
#include "platform/foundation/ImageAddress.h"
#include "platform/ui/containers/Application.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Font.h"
#include "platform/ui/views/Image.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/web/ImageViewLoading.h"

namespace velunto::circles {

CircleSelectVc::CircleSelectVc(QObject *parent) : kit::KQBaseViewContrller(parent)
{
    // Each slot is a side, a centre x and a centre y in design points, and circles fill the slots
    // in this order.
    m_bodyDatas = {
        {115, 85, 159}, {95, 205, 154}, {95, 312, 182}, {95, 111, 271}, {95, 219, 257},
        {75, 315, 282}, {90, 175, 350}, {75, 268, 353}, {65, 130, 429},
    };
}

qreal CircleSelectVc::scaled(qreal designLength)
{
    // Example: a screen twice kDesignWidth wide doubles every length, so a side of 115 becomes
    // 230.
    return designLength / kDesignWidth * kit::screenWidth();
}

qreal CircleSelectVc::shortScreenCorrection()
{
    // Only a 320×480 screen gets 20; on it the bubbles move up by that amount and the enter button
    // gets 45 extra points of gap.
    return ui::Application::screenBounds().size() == QSizeF(320, 480) ? 20 : 0;
}

void CircleSelectVc::viewDidLoad()
{
    kit::KQBaseViewContrller::viewDidLoad();
    hiddenNavi();
    addBgView();
    // The bar is hidden, but a way back stays, so a failed or empty list is no dead end.
    auto *back = new ui::Button(QRectF(0, ui::Application::statusBarHeight(), 44, 44), view());
    back->setObjectName(QStringLiteral("circleSelectBack"));
    back->setImage(ui::Image::named(QStringLiteral("return")));
    back->addTarget(this, [this](ui::Button *) { pullToLastVc(); });
    getNetdata();
}

void CircleSelectVc::addBgView()
{
    auto *background = new ui::ImageView(view()->bounds(), view());
    background->setObjectName(QStringLiteral("joinBackground"));
    background->setImage(ui::Image::named(QStringLiteral("join friends_bg")));
    background->setContentMode(ui::ImageView::ContentMode::ScaleAspectFill);
    // The background is sent behind everything else, and the content's own background is made
    // transparent so the image shows through.
    view()->sendSubviewToBack(background);
    viewContent()->setBackgroundColor(Qt::transparent);
    view()->setBackgroundColor(kit::palette::background());
}

void CircleSelectVc::getNetdata()
{
    CirclesApi::listCircles(*downLoadTools(), *this,
                            [this](const kit::ApiResult<QList<QVariantMap>> &result) {
                                // With no value in the answer, no bubbles are drawn and only the
                                // back button remains.
                                if (!result.value)
                                    return;
                                QList<CircleSelectModel> filled;
                                for (const QVariantMap &record : *result.value) {
                                    if (filled.size() == m_bodyDatas.size())
                                        break;
                                    // filled.size() is the next free slot, so a skipped record
                                    // takes no slot; records past the ninth are dropped and unused
                                    // slots are removed.
                                    CircleSelectModel spot = m_bodyDatas.at(filled.size());
                                    spot.setCircleData(record);
                                    // Records whose id is empty or contains '|' are left out.
                                    if (spot.postKey.isEmpty() || spot.postKey.contains('|'))
                                        continue;
                                    filled << spot;
                                }
                                m_bodyDatas = filled;
                                addBodySubViews();
                            });
}

void CircleSelectVc::addBodySubViews()
{
    // Clearing first means a repeated call draws the bubbles once rather than twice.
    for (ui::View *subview : viewContent()->contentView()->subviews())
        subview->removeFromSuperview();
    const qreal correction = shortScreenCorrection();
    for (int k = 0; k < m_bodyDatas.size(); ++k) {
        const CircleSelectModel &model = m_bodyDatas.at(k);
        const qreal e = scaled(model.itemSize);
        const qreal cx = scaled(model.center.x());
        const qreal cy = scaled(model.center.y());
        auto *bubble = new CircleTapImageView;
        bubble->setObjectName(QStringLiteral("circleBubble"));
        // Example on a screen as wide as the design: slot {115, 85, 159} gives a 115-point frame
        // at (22.5, 101.5), which is the centre less half the side, with x shifted 5 to the left.
        bubble->setFrame(QRectF(cx - e / 2 - 5, cy - e / 2 - correction, e, e));
        // The tag carries the slot index back to btnClick; the tick's tag uses the same index
        // offset from kTickTagBase.
        bubble->setTag(kBubbleTagBase + k);
        bubble->setTapAction([this](CircleTapImageView *tapped) { btnClick(tapped); });
        ui::ImageViewLoading::setImageWithUrl(bubble, foundation::ImageAddress::url(model.iconUrl));
        viewContent()->addMySubView(bubble);

        auto *tick = new ui::ImageView(QRectF(0, 0, 20, 20), bubble);
        tick->setObjectName(QStringLiteral("circleTick"));
        tick->setImage(ui::Image::named(QStringLiteral("circle_select")));
        tick->setTag(kTickTagBase + k);
        // Centring the tick at three quarters of the width and 10 down places it near the bubble's
        // upper right.
        tick->setCenter(QPointF(0.75 * e, 10));
        tick->setViewHidden(true);

        // The enter button goes under the last drawn bubble, 100 points below it, or 145 on a
        // short screen.
        if (k == m_bodyDatas.size() - 1) {
            const qreal width = scaled(315);
            auto *enter = new ui::Button(QRectF((kit::screenWidth() - width) / 2,
                                                bubble->frame().bottom() + 100 + (correction > 0 ? 45 : 0),
                                                width, scaled(45)));
            enter->setObjectName(QStringLiteral("enterBtn"));
            enter->setTitle(QStringLiteral("进入"));
            enter->setTitleColor(Qt::white);
            enter->titleLabel()->setFont(ui::Font::systemFont(15));
            enter->setBorder(1, Qt::white);
            enter->addTarget(this, [this](ui::Button *) { btmClick(); });
            viewContent()->addMySubView(enter);
        }
    }
}

void CircleSelectVc::btnClick(CircleTapImageView *bubble)
{
    // Recovers the slot index from the tag and ignores any tag outside the list.
    const int index = bubble->tag() - kBubbleTagBase;
    if (index < 0 || index >= m_bodyDatas.size())
        return;
    CircleSelectModel &model = m_bodyDatas[index];
    model.isSelect = !model.isSelect;
    // The tick is the bubble's child with tag kTickTagBase + index.
    if (ui::View *tick = bubble->viewWithTag(bubble->tag() + (kTickTagBase - kBubbleTagBase)))
        tick->setViewHidden(!model.isSelect);
}

void CircleSelectVc::btmClick()
{
    // Blocks a second join while one is running.
    if (m_joining)
        return;
    QStringList ids;
    QVariantList records;
    for (const CircleSelectModel &model : std::as_const(m_bodyDatas)) {
        if (!model.isSelect)
            continue;
        ids << model.postKey;
        records << model.circleData;
    }
    // Nothing is sent when no circle is selected or when requireLogin returns false.
    if (ids.isEmpty() || !CircleLoginGate::requireLogin(this))
        return;
    m_joining = true;
    // The mask covers the screen until the answer arrives, whether the join succeeds or fails.
    showMaskViewtoParentView(view());
    CirclesApi::joinCircles(*kit::DownLoadTools::share(), ids, *this,
                            [this, records](const kit::ApiOutcome &result) {
                                m_joining = false;
                                removeMaskView();
                                // When toastApiFailure reports a failure, nothing is stored and
                                // the screen stays.
                                if (kit::toastApiFailure(result.reply))
                                    return;
                                // Stores the joined circles' full records, not only their ids.
                                JoinedCircles::store(records);
                                ui::NavigationController *navigation = navigationController();
                                if (!navigation)
                                    return;
                                // This screen leaves the stack and the topic list is added on top,
                                // so going back from the list skips the joining screen.
                                QList<ui::ViewController *> stack = navigation->viewControllers();
                                stack.removeAll(this);
                                auto *feed = new CircleTopicListVc;
                                feed->setIsSHowBack(true);
                                stack << feed;
                                navigation->setViewControllers(stack, true);
                            });
}

} // namespace velunto::circles
