/*
 * Builds the guide screen in viewDidLoad: a paging scroll view with three screen-sized pictures, a
 * skip button, the login and registration buttons, and page dots. A repeating timer, made in
 * viewWillAppear and stopped on disappearing, on skipping and on teardown, turns the pages, and
 * scrolling moves the dots. Pictures after the first are loaded by name only when needed. Skipping
 * and a successful login both make AppDelegate put the tab bar at the window root.
 */
#include "StartVC.h"

#include "AppDelegate.h"
#include "account/LoginVC.h"
#include "account/RegistVC.h"
#include "kit/screens/ScreenMetrics.h"
#include "kit/widgets/KQButton.h"
#include "kit/widgets/Palette.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/containers/Application.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Font.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/PageControl.h"

#include <cmath>

namespace velunto::app {

namespace {

constexpr int kPageCount = 3;
// Screens up to this height get the guide pictures drawn for short screens.
constexpr qreal kShortScreenHeight = 480;
constexpr qreal kButtonHeight = 40;

// The top of the two buttons: 40 points above the bottom, plus 40 points per 320 of screen width.
qreal buttonTop()
{
    const QSizeF screen = ui::Application::screenBounds().size();
    // On a 320×568 screen the top is 568 − 40 − 40 = 488. On a 375×667 screen it is 667 − 40 −
    // 46.875 = 580.125.
    return screen.height() - kButtonHeight - kButtonHeight * screen.width() / 320;
}

} // namespace

StartVC::StartVC(QObject *parent) : kit::KQBaseViewContrller(parent) {}

void StartVC::viewDidLoad()
{
    kit::KQBaseViewContrller::viewDidLoad();
    hiddenNavi();
    // The scroll view must exist before scrollViewAddImage adds pictures to it. addTwoBtn must
    // also run first, because it makes the pager that scrollViewAddImage then sets up.
    addBodyScrollView();
    addNextBtn();
    addTwoBtn();
    scrollViewAddImage();
}

void StartVC::addBodyScrollView()
{
    m_bodyScrollView = new kit::KQScrollView(viewContent()->bounds());
    m_bodyScrollView->setObjectName(QStringLiteral("bodyScrollView"));
    // Paging makes each swipe stop on exactly one picture.
    m_bodyScrollView->setPagingEnabled(true);
    m_bodyScrollView->setShowsHorizontalScrollIndicator(false);
    m_bodyScrollView->setShowsVerticalScrollIndicator(false);
    // As the delegate, this screen gets scrollViewDidScroll, which moves the dots and loads the
    // pictures.
    m_bodyScrollView->setDelegate(this);
    viewContent()->addSubview(m_bodyScrollView);
}

void StartVC::addNextBtn()
{
    const qreal width = kit::screenWidth();
    // A 35-point square, 10 points in from the right edge and 10 points below the status bar.
    ui::Button *skip =
        kit::KQButton::buttonFrame(QRectF(width - 45, ui::Application::statusBarHeight() + 10, 35, 35),
                                   ui::Image::named(QStringLiteral("pussBtn")), ui::Image());
    skip->setObjectName(QStringLiteral("nextBtn"));
    skip->addTarget(this, [this](ui::Button *) { nextBtnClick(); });
    viewContent()->addSubview(skip);
}

void StartVC::addTwoBtn()
{
    const qreal width = kit::screenWidth();
    const qreal top = buttonTop();
    const QFont font = ui::Font::systemFont(16);

    ui::Button *login =
        kit::KQButton::buttonFrame(QRectF(width / 9, top, width / 3, kButtonHeight), QStringLiteral("登录"),
                                   Qt::white, font, 4, kit::palette::whiteStrong(), QColor());
    login->setObjectName(QStringLiteral("leftBtn"));
    login->addTarget(this, [this](ui::Button *) { leftBtnClick(); });
    viewContent()->addSubview(login);

    ui::Button *regist = kit::KQButton::buttonFrame(QRectF(5 * width / 9, top, width / 3, kButtonHeight),
                                                    QStringLiteral("新用户"), Qt::white, font, 4, QColor(),
                                                    kit::palette::whiteHalf());
    regist->setObjectName(QStringLiteral("rightBtn"));
    regist->addTarget(this, [this](ui::Button *) { rightBtnClick(); });
    viewContent()->addSubview(regist);

    // The dots sit 30 points above the buttons, across the full width.
    m_pager = new ui::PageControl(QRectF(0, top - 30, width, 20));
    m_pager->setObjectName(QStringLiteral("pager"));
    m_pager->setHidesForSinglePage(true);
    m_pager->setPageIndicatorTintColor(kit::palette::whiteFaint());
    m_pager->setCurrentPageIndicatorTintColor(Qt::white);
    viewContent()->addSubview(m_pager);
}

void StartVC::scrollViewAddImage()
{
    const QSizeF screen = ui::Application::screenBounds().size();
    // Screens taller than 480 points use the "start" pictures. Screens of 480 points or less use
    // the "start4_" ones.
    const QString prefix =
        screen.height() > kShortScreenHeight ? QStringLiteral("start") : QStringLiteral("start4_");
    for (int i = 0; i < kPageCount; ++i) {
        auto *picture = new ui::ImageView(QRectF(i * screen.width(), 0, screen.width(), screen.height()));
        picture->setObjectName(QStringLiteral("guidePicture%1").arg(i));
        // The names are kept so that showPicture can load each picture later.
        m_pictureNames.append(prefix + QString::number(i));
        m_bodyScrollView->addSubview(picture);
        m_pictures.append(picture);
    }
    // The first frame shows the first picture only: the others are read once it is painted, or as soon
    // as the pages move, whichever comes first.
    showPicture(0);
    ui::Application::whenIdle(this, [this] { showAllPictures(); });
    m_pager->setNumberOfPages(kPageCount);
    m_pager->setCurrentPage(0);
}

void StartVC::showPicture(int page)
{
    // value() gives null for a page out of range, and the QPointer may be null, so bad pages are
    // ignored. The isNull check loads each picture only once.
    ui::ImageView *picture = m_pictures.value(page);
    if (picture && picture->image().isNull())
        picture->setImage(ui::Image::named(m_pictureNames.at(page)));
}

void StartVC::showAllPictures()
{
    for (int page = 0; page < m_pictures.size(); ++page)
        showPicture(page);
}

void StartVC::viewWillAppear(bool animated)
{
    kit::KQBaseViewContrller::viewWillAppear(animated);
    // Any earlier timer is dropped first, so appearing twice never leaves two timers running.
    stopAutoPlayTimer();
    m_autoPlayTimer = new foundation::Timer(this);
    m_autoPlayTimer->setInterval(kAutoPlayIntervalMs);
    m_autoPlayTimer->setRepeating(true);
    m_autoPlayTimer->setCallback([this] { timerLoop(); });
    m_autoPlayTimer->start();
}

void StartVC::viewWillDisappear(bool animated)
{
    kit::KQBaseViewContrller::viewWillDisappear(animated);
    stopAutoPlayTimer();
}

void StartVC::stopAutoPlayTimer()
{
    if (!m_autoPlayTimer)
        return;
    m_autoPlayTimer->stop();
    m_autoPlayTimer->deleteLater();
    // The pointer is cleared at once, so autoPlayTimer() reports nullptr even before the timer
    // object is gone.
    m_autoPlayTimer = nullptr;
}

void StartVC::timerLoop()
{
    if (!m_bodyScrollView)
        return;
    const qreal width = kit::screenWidth();
    // With 320-point pages, an offset of 640 is page 2. A content width of 960 gives lastPage 960
    // / 320 − 1 = 2, so page 2 jumps back to 0 without animation.
    const int page = int(std::floor(m_bodyScrollView->contentOffset().x() / width));
    const int lastPage = int(std::floor(m_bodyScrollView->contentSize().width() / width)) - 1;
    // Using >= means an offset past the last page also wraps to the first.
    if (page >= lastPage)
        m_bodyScrollView->setContentOffset(QPointF(0, 0), false);
    else
        m_bodyScrollView->setContentOffset(QPointF((page + 1) * width, 0), true);
}

void StartVC::scrollViewDidScroll(ui::ScrollView *scrollView)
{
    // Any movement loads all remaining pictures. showPicture skips those already set, so repeated
    // scroll events cost only a check.
    showAllPictures();
    if (m_pager)
        m_pager->setCurrentPage(int(std::floor(scrollView->contentOffset().x() / kit::screenWidth())));
}

void StartVC::nextBtnClick()
{
    // The timer is stopped first, so no page turn fires while the window root is swapped.
    stopAutoPlayTimer();
    if (AppDelegate *delegate = AppDelegate::shared())
        delegate->settabBarRootVC();
}

void StartVC::leftBtnClick()
{
    ui::NavigationController *navigation = navigationController();
    // Without a navigation controller the button does nothing.
    if (!navigation)
        return;
    auto *login = new account::LoginVC;
    // This screen is the delegate, so a successful login comes back to isLoginSucceed below.
    login->setLoginDelegate(this);
    login->setIsSHowBack(true);
    navigation->pushViewController(login, true);
}

void StartVC::rightBtnClick()
{
    ui::NavigationController *navigation = navigationController();
    if (!navigation)
        return;
    auto *regist = new account::RegistVC;
    regist->setIsSHowBack(true);
    navigation->pushViewController(regist, true);
}

void StartVC::isLoginSucceed(bool succeeded, kit::KQBaseViewContrller *loginVC)
{
    if (!succeeded)
        return;
    loginVC->pullToLastVc();
    // After the login screen has been dealt with, the flow goes on as if skip had been tapped.
    nextBtnClick();
}

void StartVC::beginDealloc()
{
    stopAutoPlayTimer();
    // Detaching the scroll view's delegate stops scroll events from reaching this screen while it
    // is torn down.
    if (m_bodyScrollView)
        m_bodyScrollView->setDelegate(nullptr);
    m_bodyScrollView = nullptr;
    m_pager = nullptr;
}

} // namespace velunto::app
