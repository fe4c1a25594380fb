/*
 * Runs the daily sign-in screen. Each time the screen appears, it sets the avatar and asks the
 * server for the month. Each successful reply, from that fetch or from a sign-in, replaces
 * m_model, and reloadSubViewData rebuilds one label per day in the horizontal strip and scrolls it
 * to today. When the strip stops after a drag, a deceleration or an animated scroll,
 * reLoadMidSubViewsFrame snaps it to a cell, fans out the neighbours and then grows the centre
 * circle over that day. A new drag first moves the labels back home and hides the circle.
 */
#include "QianDaoVC.h"

#include "FrameAnimation.h"
#include "QianDaoMidView.h"
#include "SignInApi.h"
#include "kit/requests/DownLoadTools.h"
#include "kit/screens/ScreenMetrics.h"
#include "kit/settings/ConfigKeys.h"
#include "kit/settings/DefaultsKeys.h"
#include "kit/settings/Settings.h"
#include "kit/widgets/HVTools.h"
#include "kit/widgets/HeaderRereshView.h"
#include "kit/widgets/KQButton.h"
#include "kit/widgets/Palette.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/ImageAddress.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/containers/Application.h"
#include "platform/ui/containers/Window.h"
#include "platform/ui/views/Font.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/web/ImageViewLoading.h"

#include <cmath>

namespace velunto::usercentre {

namespace {

// The top of the day strip in the content view; the centre circle, the hint and the button are
// placed from it.
constexpr qreal kStripTop = 170;
// The server's calendar runs on China time (UTC+8, no daylight saving).
constexpr int kChinaOffsetSeconds = 8 * 3600;

// Today's date in that zone: 23:30 UTC is already the next day here. It is compared with
// m_signedDay to refuse a second sign-in on the same server day.
QDate chinaToday()
{
    return foundation::Clock::current().currentDateTime().toOffsetFromUtc(kChinaOffsetSeconds).date();
}

} // namespace

QianDaoVC::QianDaoVC(QObject *parent) : kit::KQBaseViewContrller(parent)
{
    setTitle(QStringLiteral("签到"));
}

// Detaches the scroll delegate so the strip cannot call back into this screen once it is gone. The
// rules overlay is deleted here only when it has no parent; while it has one, that parent deletes
// it under Qt's ownership rules.
QianDaoVC::~QianDaoVC()
{
    if (m_midBgView)
        m_midBgView->setDelegate(nullptr);
    if (m_ruleView && !m_ruleView->parent())
        delete m_ruleView.data();
}

// Labels that are already deleted come back as null, so the list still has one entry per day.
QList<ui::Label *> QianDaoVC::labelViews() const
{
    QList<ui::Label *> labels;
    for (const QPointer<ui::Label> &label : m_labelViews)
        labels << label.data();
    return labels;
}

qreal QianDaoVC::cellWidth() const
{
    return kit::screenWidth() / 5;
}

// Two empty cells come before day 0, and each label is d = 0.45 cell wide, centred in its cell. On
// a 375-wide screen, n = 75 and d = 33.75, so day 0 starts at 150 + 20.625 = 170.625. At offset
// index·n, that day's cell is the middle one of the five on screen.
qreal QianDaoVC::homeX(int index) const
{
    const qreal n = cellWidth();
    const qreal d = 9 * n / 20;
    return 2 * n + index * n + (n - d) / 2;
}

void QianDaoVC::viewDidLoad()
{
    kit::KQBaseViewContrller::viewDidLoad();
    nvTitleLabel()->setText(QStringLiteral("签到"));
    viewContent()->setBackgroundColor(kit::palette::paleBackground());
    addTopView();
    addBodyView();
}

void QianDaoVC::addNVRightBtn()
{
    // The rules button sits 45 in from the right edge of the navigation bar, just under the status
    // bar.
    ui::Button *rules = kit::KQButton::buttonFrame(
        QRectF(kit::screenWidth() - 45, ui::Application::statusBarHeight() + 2, 40, 40),
        ui::Image::named(QStringLiteral("Sign_gz")), ui::Image());
    rules->setObjectName(QStringLiteral("ruleBtn"));
    rules->addTarget(this, [this](ui::Button *) { rightHeaderBtnClick(); });
    nvView()->addSubview(rules);
}

void QianDaoVC::addTopView()
{
    const qreal w = kit::screenWidth();
    auto *band = new ui::View(QRectF(0, 0, w, 120));
    band->setBackgroundColor(Qt::white);
    viewContent()->addSubview(band);

    // The avatar is 65 high, centred vertically in the 120-high band, and ends 20 left of the
    // screen's centre; the caption and the number follow to its right.
    m_avatarView = new ui::ImageView(QRectF(w / 2 - 85, (120 - 65) / 2.0, 65, 65));
    m_avatarView->setObjectName(QStringLiteral("avatarView"));
    m_avatarView->setCornerRadius(32.5);
    m_avatarView->setClipsToBounds(true);
    band->addSubview(m_avatarView);

    const QString captionText = QStringLiteral("您已连续签到");
    const QFont captionFont = ui::Font::systemFont(15);
    const QSizeF size = kit::HVTools::getLabelWidthWithText(captionText, captionFont, QSizeF(w, 100));
    const QRectF avatar = m_avatarView->frame();
    auto *caption =
        new ui::Label(QRectF(avatar.right() + 10, avatar.top(), size.width(), size.height() + 10));
    caption->setText(captionText);
    caption->setFont(captionFont);
    caption->setTextColor(kit::palette::textLight());
    band->addSubview(caption);

    const QRectF c = caption->frame();
    // The number is as wide as the caption, right-aligned, and ends at the caption's centre. It
    // fills the rest of the avatar's 65-point height below the caption, so it ends level with the
    // avatar's bottom.
    m_inforLabel = new ui::Label(QRectF(c.center().x() - c.width(), c.bottom(), c.width(), 65 - c.height()));
    m_inforLabel->setObjectName(QStringLiteral("inforLabel"));
    m_inforLabel->setFont(ui::Font::boldSystemFont(35));
    m_inforLabel->setTextColor(kit::palette::red());
    m_inforLabel->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    band->addSubview(m_inforLabel);

    const QRectF s = m_inforLabel->frame();
    // The unit starts where the number ends and is aligned to its bottom.
    auto *unit = new ui::Label(QRectF(s.right(), s.bottom() - 25, c.width(), 25));
    unit->setText(QStringLiteral(" 天"));
    unit->setFont(ui::Font::systemFont(14));
    unit->setTextColor(kit::palette::textDark());
    band->addSubview(unit);
}

void QianDaoVC::addBodyView()
{
    const qreal w = kit::screenWidth();
    const qreal n = cellWidth();
    // The strip is one cell high and five cells wide. reloadSubViewData makes the content (days +
    // 4)·n wide, so the scroll range 0 to (days − 1)·n gives exactly one resting offset per day.
    // With bounces off, the strip cannot go past either end.
    m_midBgView = new kit::KQScrollView(QRectF(0, kStripTop, w, n));
    m_midBgView->setObjectName(QStringLiteral("midBgView"));
    m_midBgView->setBounces(false);
    m_midBgView->setShowsHorizontalScrollIndicator(false);
    m_midBgView->setBackgroundColor(Qt::transparent);
    m_midBgView->setDelegate(this);
    viewContent()->addSubview(m_midBgView);

    const qreal side = n + 30;
    // The circle is 30 wider than a cell and centred on the strip's middle cell. It stays hidden
    // until the strip first comes to rest.
    m_midCircleView = new QianDaoMidView(QRectF(w / 2 - side / 2, kStripTop + n / 2 - side / 2, side, side));
    m_midCircleView->setObjectName(QStringLiteral("midCircleView"));
    m_midCircleView->setViewHidden(true);
    m_midCircleView->addTarget(this, [this](ui::Button *) { midBtnClick(); });
    viewContent()->addSubview(m_midCircleView);

    // The hint sits 30 below the strip, and the sign-in button goes directly under it.
    m_IndicatorLabel = new ui::Label(QRectF(0, kStripTop + n + 30, w, 30));
    m_IndicatorLabel->setObjectName(QStringLiteral("IndicatorLabel"));
    m_IndicatorLabel->setFont(ui::Font::systemFont(12));
    m_IndicatorLabel->setTextColor(kit::palette::signInHint());
    m_IndicatorLabel->setTextAlignment(Qt::AlignCenter);
    viewContent()->addSubview(m_IndicatorLabel);

    m_qiaoDaoBtn = kit::KQButton::buttonFrame(
        QRectF((w - 90) / 2, m_IndicatorLabel->frame().bottom(), 90, 30), QStringLiteral("签到"), Qt::white,
        ui::Font::systemFont(14), 15, QColor(), kit::palette::brand());
    m_qiaoDaoBtn->setObjectName(QStringLiteral("qiaoDaoBtn"));
    m_qiaoDaoBtn->setClipsToBounds(true);
    m_qiaoDaoBtn->addTarget(this, [this](ui::Button *) { qianDaoBtnClick(); });
    viewContent()->addSubview(m_qiaoDaoBtn);
}

void QianDaoVC::viewWillAppear(bool animated)
{
    kit::KQBaseViewContrller::viewWillAppear(animated);
    const QString avatar = foundation::UserDefaults::standard().stringForKey(kit::keys::kAvatar);
    const ui::Image placeholder = ui::Image::named(QStringLiteral("usericon"));
    // Without a stored avatar, only the placeholder is shown; otherwise the image is loaded from
    // the configured kCdnBase, with the placeholder shown until it arrives.
    if (avatar.isEmpty())
        m_avatarView->setImage(placeholder);
    else
        ui::ImageViewLoading::setImageWithUrl(
            m_avatarView, foundation::ImageAddress::url(kit::setting(kit::config::kCdnBase), avatar),
            placeholder);
    // The month is fetched on every appearance, so the strip matches the server each time.
    getQianDaoData();
}

void QianDaoVC::getQianDaoData()
{
    // handleResult asks the spinner to stop for either outcome. The QPointer lets a reply that
    // arrives after the screen is gone be dropped.
    kit::HeaderRereshView::share()->showInView(viewContent());
    QPointer<QianDaoVC> self(this);
    SignInApi::registrationInfo(*downLoadTools(), *this, [self](const kit::ApiResult<QianDaoModel> &result) {
        if (self)
            self->handleResult(result);
    });
}

void QianDaoVC::qianDaoBtnClick()
{
    // One sign-in at a time, and none once this screen has signed in for the day (China time).
    if (m_signing || m_signedDay == chinaToday())
        return;
    m_signing = true;
    // The day is taken when the request is sent, so a reply that comes after midnight China time
    // still counts for the day of the tap.
    m_signingDay = chinaToday();
    QPointer<QianDaoVC> self(this);
    SignInApi::registration(*downLoadTools(), *this, [self](const kit::ApiResult<QianDaoModel> &result) {
        if (!self)
            return;
        self->m_signing = false;
        // Only a successful reply marks the day; after a failure, the button can be tapped again.
        if (self->handleResult(result))
            self->m_signedDay = self->m_signingDay;
    });
}

bool QianDaoVC::handleResult(const kit::ApiResult<QianDaoModel> &result)
{
    kit::HeaderRereshView::share()->stopIfInView(view());
    // When toastFailure() reports a failure, this returns false and leaves the previous model and
    // views as they were.
    if (result.toastFailure())
        return false;
    m_model = *result.value;
    reloadSubViewData();
    return true;
}

void QianDaoVC::reloadSubViewData()
{
    if (!m_model)
        return;
    const QianDaoModel &model = *m_model;
    // Each reply rebuilds the whole strip, so the old labels are deleted first. Entries for labels
    // already gone are null, and deleting null does nothing.
    for (const QPointer<ui::Label> &label : m_labelViews)
        delete label.data();
    m_labelViews.clear();

    m_qiaoDaoBtn->setTitle(model.registration ? QStringLiteral("已签到") : QStringLiteral("签到"));
    m_inforLabel->setText(model.continuous);
    m_midCircleView->setCirclePersent(model.circlePersent());

    const int days = int(model.subData.size());
    // On the month's last day, the hint stays hidden. Otherwise it shows todayPoint + 1 as
    // tomorrow's reward: 5 gives 6.
    m_lastDay = model.today == days;
    m_IndicatorLabel->setViewHidden(m_lastDay);
    if (!m_lastDay)
        m_IndicatorLabel->setText(QStringLiteral("明日签到%1Velunto币").arg(model.todayPoint + 1));

    const qreal n = cellWidth();
    const qreal d = 9 * n / 20;
    for (int i = 0; i < days; ++i) {
        const QianDaoDaysModel &day = model.subData.at(i);
        // Each label is a d × d circle (corner radius d/2), centred vertically in the
        // one-cell-high strip.
        auto *label = new ui::Label(QRectF(homeX(i), (n - d) / 2, d, d));
        label->setObjectName(QStringLiteral("dayLabel%1").arg(i + 1));
        label->setText(QString::number(i + 1));
        label->setFont(ui::Font::systemFont(17));
        label->setTextColor(kit::palette::textDark());
        label->setTextAlignment(Qt::AlignCenter);
        label->setCornerRadius(d / 2);
        label->setClipsToBounds(true);
        label->setBackgroundColor(day.registration ? kit::palette::signedDayFill()
                                                   : kit::palette::unsignedDayFill());
        QColor border = day.registration ? kit::palette::brand() : kit::palette::unsignedDayBorder();
        // Today's label gets red text and a red border whether or not it is signed.
        if (i + 1 == model.today) {
            label->setTextColor(kit::palette::red());
            border = kit::palette::red();
        }
        label->setBorder(1, border);
        m_midBgView->addSubview(label);
        m_labelViews.append(label);
    }
    // Two empty cells on each side of the days let the first and the last day each reach the
    // middle.
    m_midBgView->setViewContentSize(QSizeF((days + 4) * n, n));

    // Today is in the middle at offset (today − 1)·n. If the strip is already there, no scroll is
    // run, so the drag-start and scroll-end handlers are called directly to reset and re-spread
    // the new labels. The +1 on both sides keeps qFuzzyCompare usable when the target is 0.
    const qreal target = (model.today - 1) * n;
    if (qFuzzyCompare(m_midBgView->contentOffset().x() + 1, target + 1)) {
        scrollViewWillBeginDragging(m_midBgView);
        scrollViewDidEndScrollingAnimation(m_midBgView);
    } else {
        m_midBgView->setContentOffset(QPointF(target, 0), true);
    }
}

// Hides the circle and moves every living label back to homeX, undoing the spread; null entries
// are skipped.
void QianDaoVC::setMidSubViewDefaultFrame()
{
    m_midCircleView->setViewHidden(true);
    for (int i = 0; i < m_labelViews.size(); ++i) {
        if (ui::Label *label = m_labelViews.at(i)) {
            QRectF frame = label->frame();
            frame.moveLeft(homeX(i));
            label->setFrame(frame);
        }
    }
}

// The day in the middle: the whole cells scrolled past, one more when over half of the next has gone by.
int QianDaoVC::restingIndex() const
{
    const qreal cells = m_midBgView->contentOffset().x() / cellWidth();
    const qreal whole = std::floor(cells);
    // Offsets are points: a difference below a millionth of a cell is rounding, not a finger.
    int index = int(whole) + (cells - whole > 0.5 + 1e-6 ? 1 : 0);
    return qBound(0, index, int(m_labelViews.size()) - 1);
}

// Snaps the strip without animation to the resting day and labels the circle with that date and
// its reward. Then, over kSpreadMs, it moves the two neighbours on each side outward: 20 for the
// nearer one, 10 for the next.
void QianDaoVC::reLoadMidSubViewsFrame()
{
    if (!m_model || m_labelViews.isEmpty())
        return;
    const int e = restingIndex();
    const qreal n = cellWidth();
    m_midBgView->setContentOffset(QPointF(e * n, 0), false);
    m_midCircleView->topLabel()->setText(QStringLiteral("%1号").arg(e + 1));
    m_midCircleView->btmLabel()->setText(
        QStringLiteral("+%1Velunto币").arg(m_model->subData.at(e).todayPoint));

    QList<FrameAnimation::Move> moves;
    const QList<QPair<int, qreal>> spread{{e - 2, -10}, {e - 1, -20}, {e + 1, 20}, {e + 2, 10}};
    for (const auto &[index, shift] : spread) {
        if (index < 0 || index >= m_labelViews.size() || !m_labelViews.at(index))
            continue;
        ui::Label *label = m_labelViews.at(index);
        QRectF to = label->frame();
        to.moveLeft(homeX(index) + shift);
        moves.append({label, label->frame(), to});
    }
    // These are taken now, so the finishing step works with the day that was settled on, even if
    // the model changes in between.
    const bool isToday = e == m_model->today - 1;
    const qreal labelWidth = m_labelViews.at(e) ? m_labelViews.at(e)->width() : 0;
    QPointer<QianDaoVC> self(this);
    FrameAnimation::animate(this, kSpreadMs, moves, [self, isToday, labelWidth]() {
        if (!self)
            return;
        // The sign-in button shows only when today is in the middle, and the hint only then and
        // not on the month's last day.
        self->m_qiaoDaoBtn->setViewHidden(!isToday);
        self->m_IndicatorLabel->setViewHidden(!isToday || self->m_lastDay);
        const qreal side = self->cellWidth() + 30;
        const QRectF full(kit::screenWidth() / 2 - side / 2, kStripTop + self->cellWidth() / 2 - side / 2,
                          side, side);
        // The circle grows from the size of the day label to its full size over kScaleMs, both
        // centred on the middle cell.
        QRectF small(0, 0, labelWidth, labelWidth);
        small.moveCenter(full.center());
        self->m_midCircleView->setViewHidden(false);
        FrameAnimation::animate(self, kScaleMs, {{self->m_midCircleView.data(), small, full}});
    });
}

// Tapping the circle while it is away from today scrolls back to today with animation, and the end
// of that scroll spreads the labels again. Tapping it on today does nothing.
void QianDaoVC::midBtnClick()
{
    if (!m_model)
        return;
    if (restingIndex() == m_model->today - 1)
        return;
    setMidSubViewDefaultFrame();
    m_midBgView->setContentOffset(QPointF((m_model->today - 1) * cellWidth(), 0), true);
}

void QianDaoVC::scrollViewWillBeginDragging(ui::ScrollView *scrollView)
{
    if (scrollView == m_midBgView)
        setMidSubViewDefaultFrame();
}

void QianDaoVC::scrollViewDidEndDragging(ui::ScrollView *scrollView, bool decelerate)
{
    if (scrollView != m_midBgView)
        return;
    // A drag that ends with momentum leaves the snap to scrollViewDidEndDecelerating and sets
    // m_isLastAnimation until then. A drag released at rest snaps at once, unless a deceleration
    // is still pending.
    if (decelerate)
        m_isLastAnimation = true;
    else if (!m_isLastAnimation)
        reLoadMidSubViewsFrame();
}

void QianDaoVC::scrollViewDidEndDecelerating(ui::ScrollView *scrollView)
{
    if (scrollView != m_midBgView)
        return;
    // Clears the flag set when a drag ended with momentum.
    m_isLastAnimation = false;
    reLoadMidSubViewsFrame();
}

void QianDaoVC::scrollViewDidEndScrollingAnimation(ui::ScrollView *scrollView)
{
    if (scrollView == m_midBgView)
        reLoadMidSubViewsFrame();
}

// The 20-point square near the rules button that the rules picture grows from and shrinks back
// into.
QRectF QianDaoVC::ruleIconFrame() const
{
    return QRectF(kit::screenWidth() - 40, ui::Application::statusBarHeight() + 15, 20, 20);
}

void QianDaoVC::rightHeaderBtnClick()
{
    ui::Window *window = ui::Window::keyWindow();
    // Without a key window, there is nowhere to show the overlay.
    if (!window)
        return;
    // The overlay is built once and then reused; a tap anywhere on it closes it.
    if (!m_ruleView) {
        m_ruleView = new ui::Button;
        m_ruleView->setObjectName(QStringLiteral("ruleView"));
        m_ruleView->setBackgroundColor(kit::palette::rulesDim());
        m_ruleBodyView = new ui::ImageView(ui::Image::named(QStringLiteral("rule")));
        m_ruleBodyView->setObjectName(QStringLiteral("ruleBodyView"));
        m_ruleBodyView->setUserInteractionEnabled(false);
        m_ruleView->addSubview(m_ruleBodyView);
        m_ruleView->addTarget(this, [this](ui::Button *) { ruleBtnClick(); });
    }
    // If the overlay already has a parent, a second tap does nothing.
    if (m_ruleView->parent())
        return;
    const QSizeF screen = ui::Window::screenSize();
    m_ruleView->setFrame(QRectF(QPointF(0, 0), screen));
    window->presentOverlay(m_ruleView);
    // The picture fills the screen width less 15 on each side and keeps its aspect ratio: a 300 ×
    // 450 image on a 375-wide screen becomes 345 × 517.5. An image with no width is shown square.
    const QSizeF picture = m_ruleBodyView->image().size();
    const qreal width = screen.width() - 30;
    const qreal height = picture.width() > 0 ? width * picture.height() / picture.width() : width;
    FrameAnimation::animate(this, kRuleMs,
                            {{m_ruleBodyView.data(), ruleIconFrame(),
                              QRectF(15, (screen.height() - height) / 2, width, height)}});
}

// Shrinks the picture back into the icon, then hides the overlay and removes its parent. After
// that, rightHeaderBtnClick can present it again and the destructor deletes it.
void QianDaoVC::ruleBtnClick()
{
    if (!m_ruleView || !m_ruleBodyView)
        return;
    QPointer<QianDaoVC> self(this);
    FrameAnimation::animate(this, kRuleMs,
                            {{m_ruleBodyView.data(), m_ruleBodyView->frame(), ruleIconFrame()}}, [self]() {
                                if (self && self->m_ruleView) {
                                    self->m_ruleView->hide();
                                    self->m_ruleView->setParent(nullptr);
                                }
                            });
}

} // namespace velunto::usercentre
