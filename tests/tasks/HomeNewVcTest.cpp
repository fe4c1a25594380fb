/*
 * Drives the home tab against the shared sandbox. The fixture shows HomeNewVc and waits until its
 * first category ("1") and its banners have loaded; it counts /Task/List and
 * /Spread/BannerDataList requests from just before the screen exists. One-shot faults replace the
 * sandbox's reply to a single request. The tests cover lazy category loading, the token on list
 * requests, and the banner carousel's timing, cap, retries and taps. They also cover row taps,
 * wheel paging, a stored notification, the sign-in button and the new-user guide, and take
 * screenshots at two sizes.
 */
#include "tasks/HomeNewVc.h"
#include "account/LoginVC.h"
#include "kit/browsing/KQWebViewVC.h"
#include "kit/browsing/PullDownNormalHeader.h"
#include "kit/screens/KQNavigationController.h"
#include "kit/screens/ShellHooks.h"
#include "kit/settings/DefaultsKeys.h"
#include "kit/widgets/KQToastView.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpClient.h"
#include "platform/net/ImageLoader.h"
#include "platform/ui/containers/ViewControllerTransition.h"
#include "platform/ui/containers/Window.h"
#include "platform/ui/scrolling/TableView.h"
#include "platform/ui/views/AlertView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/PageControl.h"
#include "support/EventWait.h"
#include "support/UserInput.h"
#include "support/ViewQuery.h"
#include "support/Wheel.h"
#include "support/screen/ScreenTest.h"
#include "tasks/HomeHeaderScrollView.h"
#include "tasks/NewUserHomeVc.h"
#include "tasks/PagedCachedList.h"
#include "tasks/TaskDetailVC.h"
#include "tasks/TaskItemCell.h"
#include "tasks/TaskListApi.h"
#include "usercentre/QianDaoVC.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

namespace velunto::tasks {
namespace {

using testing::waitFor;

const QString kListPath = QStringLiteral("/Task/List");
const QString kBannerPath = QStringLiteral("/Spread/BannerDataList");
constexpr int kHomeNewVcTransitionMs = ui::ViewControllerTransition::kDurationMs + 20;
// Margins of 20 ms past the transition and past the refresh control's start animation.
constexpr int kHomeNewVcControlMs = ui::RefreshControl::kBeginAnimationMs + 20;

foundation::UserDefaults &defaults()
{
    return foundation::UserDefaults::standard();
}

class HomeNewVcTest : public testing::ScreenTest
{
protected:
    // Shows the home tab and waits for its banners and its first list.
    void openHome()
    {
        // Counted before the screen exists, so its first requests are included.
        listsBefore = sandbox().requests(kListPath).size();
        bannersBefore = sandbox().requests(kBannerPath).size();
        home = new HomeNewVc;
        show(home);
        // Lets the list's refresh control begin.
        advance(kHomeNewVcControlMs);
        ASSERT_TRUE(waitFor(
            [&] {
                // Category "1" belongs to the first title. The banner request must also have
                // ended, so that banner tests can read the carousel straight away.
                return home->dataSource().contains("1") && !home->listAt(0)->header()->isRefreshing() &&
                       !bannerInFlight();
            },
            10000));
        advance(ui::RefreshControl::kEndAnimationMs + 20);
    }
    bool bannerInFlight() { return home->hasOperationWithUrl(kBannerPath); }

    // Only the requests made since openHome. bannerRequests gives the corresponding count for
    // banners.
    QList<QJsonObject> listRequests() { return sandbox().requests(kListPath).mid(listsBefore); }
    qsizetype bannerRequests() { return sandbox().requests(kBannerPath).size() - bannersBefore; }
    QStringList requestedTypes()
    {
        QStringList types;
        for (const QJsonObject &request : listRequests())
            types << request.value("fields").toObject().value("type").toString();
        return types;
    }

    ui::ViewController *top() { return home->navigationController()->topViewController(); }
    ui::Button *titleButton(int index)
    {
        // Title buttons carry tags counted from kTitleButtonTag by index. The result is null if
        // the view with that tag is not a Button.
        return qobject_cast<ui::Button *>(
            home->titleScrollView()->viewWithTag(HomeNewVc::kTitleButtonTag + index));
    }
    // Taps a category title and waits until that category has been handled.
    void tapTitle(int index)
    {
        testing::tap(titleButton(index));
        // First the title bar's scroll animation runs, then the refresh control's start; `num` is
        // the key that the category at this index is loaded under.
        advance(ui::ScrollView::kAnimationMs + 20);
        advance(kHomeNewVcControlMs);
        const QString num = home->getIdWidthNum(index);
        ASSERT_TRUE(waitFor(
            [&] {
                // Returns at once for a category already loaded, since its key is present and no
                // refresh is running.
                return home->dataSource().contains(num) && !home->listAt(index)->header()->isRefreshing();
            },
            10000));
        advance(ui::RefreshControl::kEndAnimationMs + 20);
    }
    // Takes the home off screen and back (a screen pushed over it, then popped).
    void leaveAndComeBack()
    {
        // Pushing and popping without animation makes the home disappear and appear again; that
        // appearance is when it asks for banners again.
        home->navigationController()->pushViewController(new TaskDetailVC, false);
        advance(kHomeNewVcTransitionMs);
        home->navigationController()->popViewControllerAnimated(false);
        advance(kHomeNewVcTransitionMs);
    }
    void setBannerReply(const QJsonValue &data)
    {
        QJsonObject reply{{"status", true}};
        // Undefined data leaves the key out: QJsonValue::Undefined gives {"status":true}, and an
        // empty array gives {"status":true,"data":[]}.
        if (!data.isUndefined())
            reply.insert("data", data);
        // "times" 1 makes the fault answer only the next banner request.
        sandbox().setFault(
            kBannerPath,
            {{"body", QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Compact))}, {"times", 1}});
    }
    void tapBanner(int index)
    {
        HomeHeaderScrollView *carousel = home->headerScrollView();
        // Scrolls straight to the page and taps the carousel's centre: index 2 at width 375 gives
        // offset 750.
        carousel->setContentOffset(QPointF(index * carousel->width(), 0));
        testing::tap(carousel);
        advance(kHomeNewVcTransitionMs);
    }

    QPointer<HomeNewVc> home;
    qsizetype listsBefore = 0;
    qsizetype bannersBefore = 0;
};

TEST_F(HomeNewVcTest, ACategoryLoadsTheFirstTimeItIsShownOnly)
{
    openHome();
    // The first list request goes out signed out, with the client id and no token.
    EXPECT_EQ(requestedTypes(), QStringList({"1"}));
    const QJsonObject first = listRequests().first().value("fields").toObject();
    EXPECT_EQ(first.value("page").toString(), "1");
    EXPECT_EQ(first.value("client_id").toString(), "ios");
    EXPECT_FALSE(first.contains("access_token"));
    EXPECT_EQ(home->listAt(0)->table()->numberOfRowsInSection(0), 10);

    // Tapping the third title loads type "5", moves the underline under that title and scrolls the
    // body by two pages.
    tapTitle(2);
    EXPECT_TRUE(titleButton(2)->isSelected());
    EXPECT_FALSE(titleButton(0)->isSelected());
    EXPECT_EQ(home->bottomLine()->x(), titleButton(2)->x());
    EXPECT_EQ(home->bodyScrollView()->contentOffset().x(), 2 * home->bodyScrollView()->width());
    // The shown title, and a category already loaded, send nothing.
    tapTitle(2);
    tapTitle(0);
    // Types 1 and 5 only: one request for each category shown, however often its title is tapped.
    EXPECT_EQ(requestedTypes(), QStringList({"1", "5"}));
    EXPECT_TRUE(titleButton(0)->isSelected());
}

TEST_F(HomeNewVcTest, ListRequestsCarryTheTokenOnlyWhenLoggedIn)
{
    ASSERT_TRUE(storeLogin());
    openHome();
    const QJsonObject fields = listRequests().first().value("fields").toObject();
    // The token stored by the login is sent; it is recognised by the prefix the sandbox gives its
    // tokens.
    EXPECT_TRUE(fields.value("access_token").toString().startsWith("***"));
    EXPECT_EQ(fields.value("type").toString(), "1");
}

TEST_F(HomeNewVcTest, FourBannersAdvanceEveryThreeSecondsAndWrapWithoutAnimation)
{
    openHome();
    ASSERT_TRUE(home->headerScrollDataSource());
    ASSERT_EQ(home->headerScrollDataSource()->size(), 4);
    HomeHeaderScrollView *carousel = home->headerScrollView();
    const qreal page = carousel->width();
    EXPECT_EQ(home->headerPager()->numberOfPages(), 4);
    EXPECT_TRUE(home->headerPager()->showsDots());
    // Each interval starts a page scroll, and the second advance runs out its animation: the
    // offsets become page, 2 × page and 3 × page, and the pager follows.
    for (int step = 1; step <= 3; ++step) {
        advance(HomeNewVc::kCarouselIntervalMs);
        advance(ui::ScrollView::kAnimationMs + 20);
        EXPECT_EQ(carousel->contentOffset().x(), step * page);
        EXPECT_EQ(home->headerPager()->currentPage(), step);
    }
    // From the fourth page, the next interval returns to the first page without animation, so no
    // animation time is run before the check.
    advance(HomeNewVc::kCarouselIntervalMs);
    EXPECT_EQ(carousel->contentOffset().x(), 0); // at once: no animation
    EXPECT_EQ(home->headerPager()->currentPage(), 0);

    // Off screen the carousel rests.
    home->navigationController()->pushViewController(new TaskDetailVC, false);
    advance(kHomeNewVcTransitionMs);
    // The timer is gone while the home is covered, and two further intervals leave the offset at
    // 0.
    EXPECT_EQ(home->autoPlayTimer(), nullptr);
    advance(2 * HomeNewVc::kCarouselIntervalMs);
    EXPECT_EQ(carousel->contentOffset().x(), 0);
}

TEST_F(HomeNewVcTest, OneBannerHidesTheDots)
{
    // A single banner, which gives one page and no dots.
    setBannerReply(QJsonArray{QJsonObject{{"data_type", "none"}, {"image_url", "http://127.0.0.1:1/x.jpg"}}});
    openHome();
    EXPECT_EQ(home->headerPager()->numberOfPages(), 1);
    EXPECT_FALSE(home->headerPager()->showsDots());
}

TEST_F(HomeNewVcTest, AHugeBannerListShowsAFewBannersAndAsksForTheirPicturesOnly)
{
    // 125,000 banners, each with a picture of its own (kept short: the sandbox takes up to 8 MB of fault).
    constexpr int kHugeBannerCount = 125000;
    // Each banner has its own picture path under the sandbox's CDN, so the logged requests show
    // which pictures were loaded.
    const QString pictures = sandbox().cdnBase() + QStringLiteral("/huge");
    QJsonArray banners;
    for (int i = 0; i < kHugeBannerCount; ++i)
        banners.append(QJsonObject{{"image_url", pictures + QString::number(i)}});
    setBannerReply(banners);
    openHome();

    ASSERT_TRUE(home->headerScrollDataSource());
    // The data source, the image views, the content width and the pager are each capped at
    // TaskListApi::kMaxBanners.
    EXPECT_EQ(home->headerScrollDataSource()->size(), TaskListApi::kMaxBanners);
    HomeHeaderScrollView *carousel = home->headerScrollView();
    EXPECT_EQ(carousel->contentView()->findChildren<ui::ImageView *>().size(), TaskListApi::kMaxBanners);
    EXPECT_EQ(carousel->contentSize().width(), TaskListApi::kMaxBanners * carousel->width());
    EXPECT_EQ(home->headerPager()->numberOfPages(), TaskListApi::kMaxBanners);
    // Waits until the picture loader is idle, so every picture it would ask for has been asked
    // for.
    ASSERT_TRUE(waitFor([] { return net::ImageLoader::shared().isIdle(); }, 10000));
    QStringList asked;
    for (const QJsonObject &request : sandbox().requests()) {
        const QString path = request.value("path").toString();
        if (path.startsWith("/cdn/huge"))
            asked << path;
    }
    QStringList first;
    for (int i = 0; i < TaskListApi::kMaxBanners; ++i)
        first << "/cdn/huge" + QString::number(i);
    // Both lists are sorted because loads finish in any order. A repeated or extra path would make
    // the lists differ.
    asked.sort();
    first.sort();
    EXPECT_EQ(asked, first) << "the pictures of the banners shown, once each";
}

TEST_F(HomeNewVcTest, BannersAreAskedForUntilAReplySetsThem)
{
    // A reply without data: asked again on the next appearance.
    setBannerReply(QJsonValue::Undefined);
    openHome();
    EXPECT_FALSE(home->headerScrollDataSource());
    // The second reply, an empty list, is set before the home reappears, so it answers the home's
    // second request.
    setBannerReply(QJsonArray());
    leaveAndComeBack();
    ASSERT_TRUE(waitFor([&] { return !bannerInFlight(); }, 10000));
    EXPECT_EQ(bannerRequests(), 2);
    ASSERT_TRUE(home->headerScrollDataSource());
    EXPECT_TRUE(home->headerScrollDataSource()->isEmpty());

    // An empty list set them: never asked again, and a tap does nothing.
    leaveAndComeBack();
    testing::processEvents();
    EXPECT_EQ(bannerRequests(), 2);
    tapBanner(0);
    EXPECT_EQ(top(), home.data());
}

TEST_F(HomeNewVcTest, BannerTapsOpenTheTaskOrTheLinkOrNothing)
{
    openHome();
    // The seed's banners: a task, a page, one of another kind, a task.
    tapBanner(0);
    // Banner 0 is a task, so its detail is pushed with the banner's task data. Banner 1 goes to
    // the URL opener rather than onto the stack, and banner 2 opens nothing, so the opened count
    // stays at 1.
    auto *detail = qobject_cast<TaskDetailVC *>(top());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->taskData().value("id").toInt(), 1011);
    EXPECT_FALSE(detail->taskData().value("stepUrl").toString().isEmpty());
    EXPECT_TRUE(detail->isSHowBack());
    home->navigationController()->popViewControllerAnimated(false);
    advance(kHomeNewVcTransitionMs);

    tapBanner(1);
    ASSERT_EQ(urlOpener().openedUrls().size(), 1);
    EXPECT_EQ(urlOpener().openedUrls().first().path(), "/pages/activity/summer");
    EXPECT_EQ(top(), home.data());

    tapBanner(2);
    EXPECT_EQ(urlOpener().openedUrls().size(), 1);
    EXPECT_EQ(top(), home.data());
}

TEST_F(HomeNewVcTest, WithoutABrowserAWebBannerOpensInTheApp)
{
    // With no web handler, the page opens in an in-app web view; neither the link-invalid toast
    // nor the opener sees it.
    urlOpener().setHasWebHandler(false);
    openHome();
    tapBanner(1);
    auto *page = qobject_cast<kit::KQWebViewVC *>(top());
    ASSERT_TRUE(page);
    EXPECT_EQ(QUrl(page->urlStr()).path(), "/pages/activity/summer");
    EXPECT_TRUE(page->isSHowBack());
    EXPECT_FALSE(testing::findByText(&window(), "链接无效"));
    EXPECT_TRUE(urlOpener().openedUrls().isEmpty());
}

TEST_F(HomeNewVcTest, ALinkThatDoesNotOpenToastsLinkInvalid)
{
    // A web banner with a javascript: link: the opener is not called and the link-invalid toast
    // shows.
    setBannerReply(QJsonArray{QJsonObject{
        {"data_type", "wap"}, {"link", "javascript:alert(1)"}, {"image_url", "http://127.0.0.1:1/x.jpg"}}});
    openHome();
    tapBanner(0);
    EXPECT_TRUE(urlOpener().openedUrls().isEmpty());
    EXPECT_TRUE(testing::findByText(&window(), "链接无效"));
}

TEST_F(HomeNewVcTest, ARowOpensItsTaskDetail)
{
    openHome();
    ui::TableView *table = home->listAt(0)->table();
    // The record behind row 0, which the detail must receive unchanged.
    const QVariantMap record = home->dataSource().value("1")->dataSource().first().toMap();
    const QRectF row = table->rectForRowAtIndexPath(ui::IndexPath::indexPathForRow(0, 0));
    testing::tapAt(table, (row.center() - table->contentOffset()).toPoint());
    advance(kHomeNewVcTransitionMs);
    auto *detail = qobject_cast<TaskDetailVC *>(top());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->taskData(), record);
}

TEST_F(HomeNewVcTest, ADoubleTapOnARowOpensOneDetail)
{
    openHome();
    const QString detailPath = QStringLiteral("/Task/taskDetail");
    const qsizetype detailsBefore = sandbox().requests(detailPath).size();
    ui::TableView *table = home->listAt(0)->table();
    const QRectF row = table->rectForRowAtIndexPath(ui::IndexPath::indexPathForRow(0, 0));
    const QPoint onRow = (row.center() - table->contentOffset()).toPoint();
    testing::tapAt(table, onRow);
    // The second tap comes 50 ms after the first, before the transition has been run out.
    advance(50);
    testing::tapAt(table, onRow);
    advance(kHomeNewVcTransitionMs);
    EXPECT_EQ(home->navigationController()->viewControllers().size(), 2);
    EXPECT_TRUE(qobject_cast<TaskDetailVC *>(top()));
    // Waits until no /Task/taskDetail request is still in the client and the sandbox has logged at
    // least one new one. Exactly one new request is then expected, so the second tap neither
    // pushed a screen nor asked again.
    ASSERT_TRUE(waitFor([&] {
        for (const net::HttpRequestInfo &request : net::HttpClient::allRequests()) {
            if (request.url.path() == detailPath)
                return false;
        }
        return sandbox().requests(detailPath).size() > detailsBefore;
    }));
    EXPECT_EQ(sandbox().requests(detailPath).size(), detailsBefore + 1);
}

TEST_F(HomeNewVcTest, WheelNotchesToTheEndOfTheListLoadTheNextPage)
{
    openHome();
    PagedCachedList *list = home->listAt(0);
    const qsizetype before = listRequests().size();
    // 120 one-notch turns downwards over the table's centre, which is enough here to reach the end
    // of the first page; the answer of each turn is ignored.
    for (int notch = 0; notch < 120; ++notch)
        testing::turnWheel(list->table(), 1);
    advance(kHomeNewVcControlMs);
    ASSERT_TRUE(waitFor([&] { return listRequests().size() > before && !list->footer()->isRefreshing(); }));
    // Exactly one more request, for page 2, and the category's model is now at page 2.
    ASSERT_EQ(listRequests().size(), before + 1);
    EXPECT_EQ(listRequests().last().value("fields").toObject().value("page").toString(), "2");
    EXPECT_EQ(home->dataSource().value("1")->currentPage(), 2);
}

TEST_F(HomeNewVcTest, ADeferredNotificationIsAnnouncedOnce)
{
    int answered = 0;
    auto &hooks = kit::ShellHooks::shared();
    // The installed hook is kept and put back at the end, so later code sees the original hook
    // again.
    const auto installed = hooks.openStoredNotification;
    hooks.openStoredNotification = [&] { ++answered; };
    // A stored notification flag and text, which the home finds on its first appearance.
    defaults().setObject(kit::keys::kHasNotification, "YES");
    defaults().setObject(kit::keys::kRemoteContent, "您有一个新任务");
    openHome();
    auto alerts = testing::visibleViews<ui::AlertView>(&window());
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first()->title(), QString());
    EXPECT_EQ(alerts.first()->message(), "您有一个新任务");
    // Showing the alert sets the flag to NO, which is why coming back shows no second alert.
    EXPECT_EQ(defaults().stringForKey(kit::keys::kHasNotification), "NO");
    // The second button answers the notification through the hook.
    testing::tap(alerts.first()->buttonAtIndex(1));
    EXPECT_EQ(answered, 1);

    leaveAndComeBack();
    EXPECT_TRUE(testing::visibleViews<ui::AlertView>(&window()).isEmpty());
    hooks.openStoredNotification = installed;
}

TEST_F(HomeNewVcTest, TheSignInButtonOpensTheLoginOrTheSignInScreen)
{
    openHome();
    // Signed out, the button presents the login inside a navigation controller, with the home as
    // the login's delegate.
    testing::tap(testing::findView<ui::Button>(home->view(), "signInButton"));
    advance(kHomeNewVcTransitionMs);
    auto *navigation = qobject_cast<kit::KQNavigationController *>(home->presentedViewController());
    ASSERT_TRUE(navigation);
    auto *login = qobject_cast<account::LoginVC *>(navigation->topViewController());
    ASSERT_TRUE(login);
    EXPECT_EQ(login->loginDelegate(), static_cast<kit::LoginVCDelegate *>(home.data()));
    ASSERT_TRUE(storeLogin());
    // storeLogin signs in over the wire; then the delegate call that the login screen would make
    // dismisses it.
    home->isLoginSucceed(true, login);
    advance(kHomeNewVcTransitionMs);
    EXPECT_FALSE(home->presentedViewController());

    // Now signed in, the same button pushes the sign-in screen with a back button.
    testing::tap(testing::findView<ui::Button>(home->view(), "signInButton"));
    advance(kHomeNewVcTransitionMs);
    auto *signIn = qobject_cast<usercentre::QianDaoVC *>(top());
    ASSERT_TRUE(signIn);
    EXPECT_TRUE(signIn->isSHowBack());
}

TEST_F(HomeNewVcTest, ANewUserIsShownTheGuideOnce)
{
    defaults().setObject(kit::keys::kIsNewUser, "YES");
    home = new HomeNewVc;
    // Shown without openHome's wait: the guide is pushed on appearance, the new-user key is
    // removed and the first list is already refreshing.
    show(home);
    EXPECT_TRUE(qobject_cast<NewUserHomeVc *>(top()));
    EXPECT_FALSE(defaults().hasKey(kit::keys::kIsNewUser));
    EXPECT_TRUE(home->listAt(0)->header()->isRefreshing());
}

TEST_F(HomeNewVcTest, Screenshots)
{
    for (const QSizeF size : {QSizeF(375, 667), QSizeF(320, 568)}) {
        setScreenSize(size);
        openHome();
        // The logos and the first banner from the CDN.
        waitFor(
            [&] {
                const auto pictures = home->headerScrollView()->findChildren<ui::ImageView *>();
                return !pictures.isEmpty() && !pictures.first()->image().isNull();
            },
            5000);
        // The picture wait's result is ignored, so a picture that does not arrive within 5 s only
        // changes the screenshot.
        testing::processEvents();
        screenshot("banners_and_rows");

        // Further down the first page: a long title, a null count, coins, a code outside 1-5.
        ui::TableView *table = home->listAt(0)->table();
        const qreal rowTop = table->rectForRowAtIndexPath(ui::IndexPath::indexPathForRow(5, 0)).top();
        // Scrolls so that row 5 is at the top, or as far as the table can scroll when row 5 is too
        // near the end.
        table->setContentOffset(QPointF(0, qMin(rowTop, table->maximumContentOffset().y())));
        waitFor(
            [&] {
                for (const TaskItemCell *cell : testing::visibleViews<TaskItemCell>(table)) {
                    if (cell->iconImageView()->image().isNull())
                        return false;
                }
                return true;
            },
            5000);
        testing::processEvents();
        screenshot("rows_further_down");

        // A one-shot empty page for the next list request, which the fifth title's first load
        // takes.
        sandbox().setFault(kListPath, {{"body", R"({"status":true,"data":[]})"}, {"times", 1}});
        tapTitle(4);
        // The empty view of category 4's table has tag kTableTag + 4 + kEmptyViewTagOffset, and it
        // shows when the page is empty.
        EXPECT_FALSE(home->listAt(4)
                         ->table()
                         ->viewWithTag(HomeNewVc::kTableTag + 4 + HomeNewVc::kEmptyViewTagOffset)
                         ->isViewHidden());
        screenshot("empty_category");
    }
}

} // namespace
} // namespace velunto::tasks
