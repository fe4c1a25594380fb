/*
 * Runs the home tab. A paging title bar shows one table per category from a bundled list. Each
 * table is backed by a PagedCachedList whose model is kept in m_dataSource under the category's
 * number. The first table carries a banner carousel, fetched from the server and advanced by a
 * timer that runs only while the screen is visible. Categories load lazily: the first when the
 * view loads, the others the first time they are shown. The bar's right button leads to the
 * sign-in screen or to login, and a stored notification can show once as the screen appears.
 */
#include "HomeNewVc.h"

#include "HomeHeaderScrollView.h"
#include "NewUserHomeVc.h"
#include "PagedCachedList.h"
#include "TaskDetailVC.h"
#include "TaskListApi.h"
#include "account/LoginVC.h"
#include "kit/browsing/KQWebViewVC.h"
#include "kit/requests/DownLoadTools.h"
#include "kit/screens/KQNavigationController.h"
#include "kit/screens/KQScrollView.h"
#include "kit/screens/ScreenMetrics.h"
#include "kit/screens/ShellHooks.h"
#include "kit/settings/DefaultsKeys.h"
#include "kit/user/KQUser.h"
#include "kit/widgets/KQButton.h"
#include "kit/widgets/KQToastView.h"
#include "kit/widgets/PagingTitleBar.h"
#include "kit/widgets/Palette.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/containers/Application.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/scrolling/TableView.h"
#include "platform/ui/views/AlertView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Font.h"
#include "platform/ui/views/Image.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/PageControl.h"
#include "platform/ui/web/ImageViewLoading.h"
#include "usercentre/QianDaoVC.h"

#include <QUrl>

namespace velunto::tasks {

namespace {

foundation::UserDefaults &defaults()
{
    return foundation::UserDefaults::standard();
}

} // namespace

// The category list is read from the bundled plist once, when the screen is built.
HomeNewVc::HomeNewVc(QObject *parent)
    : kit::KQBaseViewContrller(parent), m_classifyList(QStringLiteral(":/lists/classifyList.plist"))
{
    setTitle(QStringLiteral("首页"));
}

HomeNewVc::~HomeNewVc() = default;

QVariantList HomeNewVc::classifyList()
{
    return m_classifyList.records();
}

QString HomeNewVc::getIdWidthNum(int index)
{
    // The category's "num" field, used as its cache key and as its request id.
    return m_classifyList.valueAt(index, QStringLiteral("num"));
}

PagedCachedList *HomeNewVc::listAt(int index) const
{
    // Null for an index outside the lists made so far.
    return index >= 0 && index < m_lists.size() ? m_lists.at(index).data() : nullptr;
}

// Loading

void HomeNewVc::viewDidLoad()
{
    kit::KQBaseViewContrller::viewDidLoad();
    nvTitleLabel()->setText(QStringLiteral("首页"));
    viewContent()->setBackgroundColor(kit::palette::background());
    addTitleView();
    addMySubViews();
    // Only the first category loads now; the others wait for pageShown.
    if (PagedCachedList *first = listAt(0))
        first->beginRefreshing();
    // A one-time flag: it is removed before the push, so the new-user screen shows only once.
    if (defaults().stringForKey(kit::keys::kIsNewUser) == QLatin1String("YES")) {
        defaults().removeObjectForKey(kit::keys::kIsNewUser);
        if (ui::NavigationController *navigation = navigationController())
            navigation->pushViewController(new NewUserHomeVc, false);
    }
}

void HomeNewVc::addNVRightBtn()
{
    // A 40×44 button 45 from the right screen edge, just under the status bar.
    ui::Button *button = kit::KQButton::buttonFrame(
        QRectF(kit::screenWidth() - 45, ui::Application::statusBarHeight(), 40, 44),
        ui::Image::named(QStringLiteral("signin_qd")), ui::Image());
    button->setObjectName(QStringLiteral("signInButton"));
    button->addTarget(this, [this](ui::Button *) { nvRightBtnClick(); });
    addNvView();
    nvView()->addSubview(button);
}

void HomeNewVc::addTitleView()
{
    kit::PagingTitleBar::Look look;
    look.titles = m_classifyList.values(QStringLiteral("name"));
    // Buttons share the width evenly, less 5 each. For example, 375 with 3 titles gives 120. qMax
    // keeps an empty title list from dividing by zero.
    look.buttonWidth = viewContent()->width() / qMax<qsizetype>(1, look.titles.size()) - 5;
    m_titleBar = new kit::PagingTitleBar(viewContent(), look, this);
    m_titleBar->setPageShown([this](int page) { pageShown(page); });
}

void HomeNewVc::addMySubViews()
{
    const QVariantList categories = classifyList();
    for (int i = 0; i < categories.size(); ++i) {
        // Each table's tag is kTableTag plus its index, so its empty view can be found again from
        // that tag.
        ui::TableView *table = m_titleBar->addPageTable(i, kit::palette::background(), kTableTag + i);
        // Only the first category's table carries the banner header. It is set before emptyView so
        // the empty view starts below it.
        if (i == 0)
            addHeaderView(table);
        emptyView(table);

        const QString num = getIdWidthNum(i);
        PagedCachedList::Configuration configuration;
        configuration.key = num;
        configuration.table = table;
        // Each list stores its model under its own num, so an entry in m_dataSource tells
        // pageShown that this category has already loaded.
        configuration.model = [this, num] { return m_dataSource.value(num); };
        configuration.setModel = [this, num](PagedCachedList::ModelPtr model) {
            m_dataSource.insert(num, std::move(model));
        };
        configuration.screen = this;
        // The firstPage flag does not change how a category page is requested.
        configuration.requestPage = [num](kit::DownLoadTools &tool, int page, bool, QObject &context,
                                          TaskListApi::PageDone done) {
            TaskListApi::categoryPage(tool, num, page, context, std::move(done));
        };
        // Finds the placeholder that emptyView just added, by its tag, and hands it to the list.
        configuration.emptyView = table->viewWithTag(table->tag() + kEmptyViewTagOffset);
        m_lists.append(new PagedCachedList(std::move(configuration), this));
    }
}

void HomeNewVc::addHeaderView(ui::TableView *table)
{
    const qreal w = kit::screenWidth();
    // The header keeps a 750:260 picture ratio plus a 5-high band: at a width of 375 that is 130 +
    // 5 = 135.
    auto *header = new ui::ImageView(QRectF(0, 0, w, w / 750 * 260 + 5));
    header->setObjectName(QStringLiteral("bannerHeader"));
    header->setImage(ui::Image::named(QStringLiteral("app_normal_long")));
    header->setBackgroundColor(Qt::transparent);
    header->setUserInteractionEnabled(true);
    table->setTableHeaderView(header);

    // The carousel covers the header apart from the 5-high band at its bottom.
    auto *carousel = new HomeHeaderScrollView(QRectF(0, 0, w, header->height() - 5));
    m_headerScrollView = carousel;
    carousel->setObjectName(QStringLiteral("headerScrollView"));
    carousel->setPagingEnabled(true);
    carousel->setBackgroundColor(Qt::transparent);
    carousel->setBounces(false);
    carousel->setShowsHorizontalScrollIndicator(false);
    carousel->setShowsVerticalScrollIndicator(false);
    carousel->setDelegate(this);
    connect(carousel, &HomeHeaderScrollView::tapped, this, &HomeNewVc::headerScrollTap);
    header->addSubview(carousel);

    const qreal carouselBottom = carousel->frame().bottom();
    // The pager starts in the right half, 15 above the carousel's bottom; it is resized once
    // banners arrive.
    m_headerPager = new ui::PageControl(QRectF(w / 2, carouselBottom - 15, w / 2, 10));
    m_headerPager->setObjectName(QStringLiteral("headerPager"));
    m_headerPager->setPageIndicatorTintColor(kit::palette::whiteHalf());
    m_headerPager->setCurrentPageIndicatorTintColor(Qt::white);
    m_headerPager->setHidesForSinglePage(true);
    header->addSubview(m_headerPager);

    auto *band = new ui::View(QRectF(0, carouselBottom, w, 5));
    band->setBackgroundColor(kit::palette::background());
    header->addSubview(band);
}

void HomeNewVc::emptyView(ui::TableView *table)
{
    const qreal w = table->width();
    // The empty view starts 10 above the header's bottom and fills the rest of the table; with no
    // header it starts at −10.
    const qreal headerHeight = table->tableHeaderView() ? table->tableHeaderView()->height() : 0;
    auto *view = new ui::View(QRectF(0, headerHeight - 10, w, table->height() - headerHeight + 10));
    view->setObjectName(QStringLiteral("emptyView"));
    view->setBackgroundColor(kit::palette::homeEmptyBackground());
    view->setTag(table->tag() + kEmptyViewTagOffset);
    view->setViewHidden(true);
    table->addSubview(view);

    const ui::Image arrow = ui::Image::named(QStringLiteral("home_empty_arrow"));
    // The arrow is 80 wide and keeps the image's aspect; an image with no width gives a height of
    // 0 instead of a division by zero.
    const qreal arrowHeight =
        arrow.size().width() > 0 ? 80 * arrow.size().height() / arrow.size().width() : 0;
    auto *arrowView =
        new ui::ImageView(QRectF(0.625 * w - 65, view->height() - arrowHeight, 80, arrowHeight));
    arrowView->setImage(arrow);
    view->addSubview(arrowView);

    const ui::Image body = ui::Image::named(QStringLiteral("home_empty_body"));
    const qreal bodyHeight = body.size().width() > 0 ? 150 * body.size().height() / body.size().width() : 0;
    auto *bodyView =
        new ui::ImageView(QRectF((w - 150) / 2, (arrowView->y() - bodyHeight) / 2, 150, bodyHeight));
    bodyView->setImage(body);
    view->addSubview(bodyView);
}

// Banners

void HomeNewVc::getheaderScrollViewData()
{
    // Nothing is done while a banner request from this screen is still running.
    if (TaskListApi::isAskingForBanners(*this))
        return;
    TaskListApi::homeBanners(*downLoadTools(), *this, [this](const BannerList &list) {
        // Unanswered replies are ignored, and so is a carousel that no longer exists.
        if (!list.reply.isAnswered() || !m_headerScrollView)
            return;
        // The old banners go before the new ones are laid out.
        for (ui::View *banner : m_headerScrollView->subviews())
            delete banner;
        // Once this holds a list, viewWillAppear stops refetching, even for an empty list; a reply
        // with no value leaves it unset, so the next appearance asks again.
        m_headerScrollDataSource = list.value;
        const QVariantList banners = m_headerScrollDataSource.value_or(QVariantList());
        const QSizeF page = m_headerScrollView->frame().size();
        for (int i = 0; i < banners.size(); ++i) {
            // Banner i fills page i, starting at i × page width.
            auto *picture = new ui::ImageView(QRectF(i * page.width(), 0, page.width(), page.height()));
            picture->setBackgroundColor(Qt::transparent);
            const QString address = foundation::stringValue(foundation::mapValue(banners.at(i)), "image_url");
            ui::ImageViewLoading::setImageWithUrl(picture, QUrl(address));
            m_headerScrollView->addMySubView(picture);
        }
        m_headerPager->setNumberOfPages(int(banners.size()));
        const int dots = int(m_headerScrollView->contentSize().width() / page.width()) + 1;
        const qreal pagerWidth = ui::PageControl::sizeForNumberOfPages(dots).width();
        const QRectF pager = m_headerPager->frame();
        // The pager is right-aligned, 5 from the screen edge, and sized for the dot count worked
        // out above.
        m_headerPager->setFrame(
            QRectF(kit::screenWidth() - pagerWidth - 5, pager.y(), pagerWidth, pager.height()));
        // Does nothing if the timer already exists.
        startPlayImage();
    });
}

void HomeNewVc::startPlayImage()
{
    // At most one timer: a call while one exists does nothing.
    if (m_autoPlayTimer)
        return;
    auto *timer = new foundation::Timer(this);
    timer->setInterval(kCarouselIntervalMs);
    timer->setRepeating(true);
    timer->setCallback([this] { timeLoop(); });
    m_autoPlayTimer = timer;
    timer->start();
}

void HomeNewVc::stopPlayImage()
{
    if (m_autoPlayTimer) {
        m_autoPlayTimer->stop();
        // Deleting the timer nulls the QPointer, so the next startPlayImage makes a new one.
        delete m_autoPlayTimer.data();
    }
}

void HomeNewVc::timeLoop()
{
    if (!m_headerScrollView)
        return;
    const qreal page = m_headerScrollView->width();
    const qreal x = m_headerScrollView->contentOffset().x();
    // On the last page the carousel jumps back to the first without animation and sets the pager
    // here. A forward step is animated, and the pager follows through
    // scrollViewDidEndScrollingAnimation. For example, with 3 pages 375 wide, an offset of 750 +
    // 375 ≥ 1125 wraps to 0.
    if (x + page >= m_headerScrollView->contentSize().width()) {
        m_headerScrollView->setContentOffset(QPointF(0, 0), false);
        m_headerPager->setCurrentPage(0);
    } else {
        m_headerScrollView->setContentOffset(QPointF(x + page, 0), true);
    }
}

void HomeNewVc::carouselDidStop()
{
    const qreal page = m_headerScrollView->width();
    // The page comes from the offset: 750 / 375 gives page 2. A zero width is skipped.
    if (page > 0)
        m_headerPager->setCurrentPage(int(m_headerScrollView->contentOffset().x() / page));
}

void HomeNewVc::headerScrollTap(const QPointF &)
{
    if (!m_headerScrollView || !m_headerScrollDataSource || m_headerScrollView->width() <= 0)
        return;
    // The page under the tap is worked out the same way; an index with no banner behind it is
    // ignored.
    const int index = int(m_headerScrollView->contentOffset().x() / m_headerScrollView->width());
    if (index < 0 || index >= m_headerScrollDataSource->size())
        return;
    const QVariantMap banner = foundation::mapValue(m_headerScrollDataSource->at(index));
    const QString type = foundation::stringValue(banner, QStringLiteral("data_type"));
    // A "task" banner opens the task's detail with the banner map as its data, and a "wap" banner
    // opens its link; any other type does nothing.
    if (type == QLatin1String("task")) {
        auto *detail = new TaskDetailVC;
        detail->setTaskData(banner);
        detail->setIsSHowBack(true);
        if (ui::NavigationController *navigation = navigationController())
            navigation->pushViewController(detail, true);
        else
            delete detail;
    } else if (type == QLatin1String("wap")) {
        // The desktop's browser shows the link, or this app's own page screen where the desktop has none.
        const QUrl link(foundation::stringValue(banner, QStringLiteral("link")));
        // A toast shows when the link cannot be opened.
        if (!kit::KQWebViewVC::openWebAddress(link, navigationController(), QString()))
            kit::KQToastView::showText(QStringLiteral("链接无效"));
    }
}

// Categories

void HomeNewVc::titleBtnClick(int tag)
{
    if (m_titleBar)
        m_titleBar->titleBtnClick(tag);
}

void HomeNewVc::scrollViewDidEndDecelerating(ui::ScrollView *scrollView)
{
    // Only the carousel's stops update the pager.
    if (scrollView == m_headerScrollView)
        carouselDidStop();
}

void HomeNewVc::scrollViewDidEndScrollingAnimation(ui::ScrollView *scrollView)
{
    // The animated steps from timeLoop end here, so they update the pager as well.
    scrollViewDidEndDecelerating(scrollView);
}

void HomeNewVc::pageShown(int page)
{
    // A category loads only the first time it is shown; once its model is stored, later showings
    // keep what is already there.
    if (!m_dataSource.contains(getIdWidthNum(page))) {
        if (PagedCachedList *list = listAt(page))
            list->beginRefreshing();
    }
}

// The bar's sign-in button and the login

void HomeNewVc::nvRightBtnClick()
{
    // A signed-in user goes to the sign-in screen. Anyone else gets the login screen presented
    // modally, with this screen as its delegate.
    if (kit::KQUser::share()->isLogin()) {
        auto *signIn = new usercentre::QianDaoVC;
        signIn->setIsSHowBack(true);
        if (ui::NavigationController *navigation = navigationController())
            navigation->pushViewController(signIn, true);
        else
            delete signIn;
        return;
    }
    auto *login = new account::LoginVC;
    login->setIsSHowBack(true);
    login->setLoginDelegate(this);
    presentViewController(new kit::KQNavigationController(login), true);
}

void HomeNewVc::isLoginSucceed(bool succeeded, kit::KQBaseViewContrller *loginVC)
{
    if (succeeded && loginVC)
        loginVC->pullToLastVc();
}

// Appearing

void HomeNewVc::viewWillAppear(bool animated)
{
    kit::KQBaseViewContrller::viewWillAppear(animated);
    // Banners are fetched again on each appearance until a list is held.
    if (!m_headerScrollDataSource)
        getheaderScrollViewData();
    // Restarts the carousel timer that viewWillDisappear stopped.
    startPlayImage();
    showDeferredNotification();
}

void HomeNewVc::showDeferredNotification()
{
    if (defaults().stringForKey(kit::keys::kHasNotification) != QLatin1String("YES"))
        return;
    // The flag is set to "NO" before the alert shows, so each stored notification appears only
    // once.
    defaults().setObject(kit::keys::kHasNotification, QStringLiteral("NO"));
    auto *alert = new ui::AlertView(QString(), defaults().stringForKey(kit::keys::kRemoteContent), nullptr,
                                    QStringLiteral("略过"), {QStringLiteral("立即查看")});
    alert->setObjectName(QStringLiteral("deferredNotificationAlert"));
    alert->setCallback([](int buttonIndex) {
        // Only button index 1 opens the stored target; any other index just closes the alert.
        if (buttonIndex == 1)
            kit::ShellHooks::shared().openStoredNotificationTarget();
    });
    alert->show();
}

void HomeNewVc::viewWillDisappear(bool animated)
{
    kit::KQBaseViewContrller::viewWillDisappear(animated);
    // The carousel does not advance while the screen is hidden.
    stopPlayImage();
}

void HomeNewVc::beginDealloc()
{
    // Stops the timer and unhooks the carousel, each list's table and the title bar, so none of
    // them call back into the screen as it goes away; lists that are already gone are skipped.
    stopPlayImage();
    if (m_headerScrollView)
        m_headerScrollView->setDelegate(nullptr);
    for (const QPointer<PagedCachedList> &list : std::as_const(m_lists)) {
        if (list)
            list->releaseTable();
    }
    if (m_titleBar)
        m_titleBar->tearDown();
}

} // namespace velunto::tasks
