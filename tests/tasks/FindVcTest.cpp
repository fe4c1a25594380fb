/*
 * Drives the find menu screen against the shared sandbox. The fixture opens the menu and taps its
 * rows to push filtered task lists. It then waits for their pages to settle and reads the `fields`
 * that the sandbox logged for /Task/List since the list was opened. The tests check the menu's
 * layout, that a filter shows its cached first page before the server's, which credentials each
 * page request carries and where the circles row leads, and they take screenshots at two screen
 * sizes.
 */
#include "tasks/FindVc.h"
#include "circles/CircleSelectVc.h"
#include "circles/CircleTopicListVc.h"
#include "circles/JoinedCircles.h"
#include "kit/browsing/PullDownNormalHeader.h"
#include "kit/settings/DefaultsKeys.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/containers/ViewControllerTransition.h"
#include "platform/ui/containers/Window.h"
#include "platform/ui/scrolling/RefreshControlFooter.h"
#include "platform/ui/scrolling/TableView.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "support/EventWait.h"
#include "support/UserInput.h"
#include "support/ViewQuery.h"
#include "support/screen/ScreenTest.h"
#include "tasks/FindNewTaskListVc.h"
#include "tasks/FindVcCell.h"
#include "tasks/PagedCachedList.h"
#include "tasks/TaskItemCell.h"

#include <QFile>
#include <QJsonObject>
#include <QPointer>

namespace velunto::tasks {
namespace {

using testing::waitFor;

const QString kPath = QStringLiteral("/Task/List");
// The refresh control's start animation plus a 20 ms margin, so that the control has begun
// refreshing.
constexpr int kControlMs = ui::RefreshControl::kBeginAnimationMs + 20;
constexpr int kTransitionMs = ui::ViewControllerTransition::kDurationMs + 20;

class FindVcTest : public testing::ScreenTest
{
protected:
    void open()
    {
        menu = new FindVc;
        show(menu);
    }
    // The screen on top of the menu's navigation stack, which is where a tapped row pushes its
    // screen.
    ui::ViewController *top() { return menu->navigationController()->topViewController(); }
    void tapRow(int section, int row)
    {
        ui::TableView *table = menu->bodyTableView();
        // Row rectangles are in content coordinates, and subtracting the content offset gives the
        // table's own coordinates: a row centred at y 98, with the table scrolled by 40, is tapped
        // at y 58.
        const QRectF rect = table->rectForRowAtIndexPath(ui::IndexPath::indexPathForRow(row, section));
        testing::tapAt(table, (rect.center() - table->contentOffset()).toPoint());
        advance(kTransitionMs);
    }
    // Opens a filtered list from the menu and waits for its first page.
    FindNewTaskListVc *openList(int row)
    {
        // Leaves earlier requests out of fieldsSent.
        before = sandbox().requests(kPath).size();
        tapRow(1, row);
        // Null when the row did not push a filtered list; the callers assert on it.
        auto *list = qobject_cast<FindNewTaskListVc *>(top());
        if (!list)
            return nullptr;
        advance(kControlMs);
        settle(list);
        return list;
    }
    void settle(FindNewTaskListVc *list)
    {
        ASSERT_TRUE(waitFor(
            [&] {
                // The list has settled when its model exists, neither control is refreshing and no
                // /Task/List operation is in flight. The end animation is then run out.
                return list->dataModel() && !list->list()->header()->isRefreshing() &&
                       !list->list()->footer()->isRefreshing() && !list->hasOperationWithUrl(kPath);
            },
            10000));
        advance(ui::RefreshControl::kEndAnimationMs + 20);
    }
    void back()
    {
        // The pop is unanimated, yet the clock still moves past a transition's length so that
        // whatever the pop made due gets handled.
        menu->navigationController()->popViewControllerAnimated(false);
        advance(kTransitionMs);
    }
    int rows(FindNewTaskListVc *list) { return list->bodyListView()->numberOfRowsInSection(0); }
    // One `fields` object for each /Task/List request logged since openList, in order.
    QList<QJsonObject> fieldsSent()
    {
        QList<QJsonObject> out;
        for (const QJsonObject &request : sandbox().requests(kPath).mid(before))
            out.append(request.value("fields").toObject());
        return out;
    }

    QPointer<FindVc> menu;
    qsizetype before = 0;
};

TEST_F(FindVcTest, TheMenuHasThreeRowsAndNoLineUnderTheLastRowOfASection)
{
    open();
    ui::TableView *table = menu->bodyTableView();
    ASSERT_EQ(table->numberOfSections(), 2);
    // Lines show only between rows of the same section: the lone circles row of section 0 and the
    // last row of section 1 hide theirs.
    const struct
    {
        int section, row;
        QString title;
        bool lineShown;
    } expected[] = {{0, 0, "Velunto友圈", false}, {1, 0, "高额佣金", true}, {1, 1, "极速完成", false}};
    for (const auto &row : expected) {
        auto *cell = qobject_cast<FindVcCell *>(
            table->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(row.row, row.section)));
        ASSERT_TRUE(cell) << row.section << row.row;
        EXPECT_EQ(cell->titleLabel()->text(), row.title);
        EXPECT_EQ(!cell->btmLine()->isViewHidden(), row.lineShown) << row.title.toStdString();
        EXPECT_TRUE(cell->rightImageView()->isViewHidden());
        EXPECT_FALSE(cell->iconImgView()->image().isNull());
        EXPECT_EQ(table->rectForRowAtIndexPath(ui::IndexPath::indexPathForRow(row.row, row.section)).height(),
                  49);
    }
    EXPECT_EQ(table->rectForHeaderInSection(1).height(), 19);
}

TEST_F(FindVcTest, AFilterShowsItsLastFirstPageAtOnceThenTheServersPage)
{
    open();
    FindNewTaskListVc *list = openList(0);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->title(), "高额佣金");
    EXPECT_EQ(list->idString(), "2");
    EXPECT_TRUE(list->isSHowBack());
    EXPECT_EQ(rows(list), 10);
    // The first request asks for property "2", which matches the list's id string.
    EXPECT_EQ(fieldsSent().first().value("property").toString(), "2");
    // The first visit left its page of 10 rows in the cache under that id, and the second visit
    // shows that page.
    const std::optional<QVariantList> cached = PagedCachedList::readCache("2");
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->size(), 10);
    const QString firstTitle = cached->first().toMap().value("title").toString();
    back();

    // The server does not answer: the cached rows show meanwhile.
    sandbox().setFault(kPath, {{"hang", true}, {"times", 1}});
    // Counted after the hang fault is set, so the wait below sees the request of this visit.
    const qsizetype asked = sandbox().requests(kPath).size();
    tapRow(1, 0);
    list = qobject_cast<FindNewTaskListVc *>(top());
    ASSERT_TRUE(list);
    advance(kControlMs);
    EXPECT_EQ(rows(list), 10);
    EXPECT_TRUE(testing::findByText(&window(), firstTitle));
    // The page's request has taken the hang before the next fault is set: otherwise that fault would answer
    // it, and the refresh below would get the seeded page.
    ASSERT_TRUE(waitFor([&] { return sandbox().requests(kPath).size() > asked; }));
    // The server's first page replaces them.
    sandbox().setFault(
        kPath, {{"body", R"({"status":true,"data":[{"id":999,"title":"服务器的新页"}]})"}, {"times", 1}});
    // A header refresh asks again. The one-row body fault answers it, so the table goes from 10
    // rows to 1.
    list->list()->headerRefresh();
    ASSERT_TRUE(waitFor([&] { return rows(list) == 1; }, 10000));
    testing::processEvents();
    EXPECT_TRUE(testing::findByText(&window(), "服务器的新页"));
}

TEST_F(FindVcTest, PagesCarryTheTokenOrTheClientCredentials)
{
    enum class State { SignedOut, SignedIn, SignedInWithoutToken };
    const struct
    {
        State state;
        bool firstHasToken, firstHasClient, nextHasToken;
    } cases[] = {
        {State::SignedOut, false, true, false},
        {State::SignedIn, true, false, true},
        // Without a stored token the first page is asked for with the client credentials.
        {State::SignedInWithoutToken, false, true, false},
    };
    // All cases run in one test, so the states build on each other: the second and third cases
    // each store a login, and the third then removes only the token.
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.state));
        if (c.state != State::SignedOut) {
            ASSERT_TRUE(storeLogin());
            if (c.state == State::SignedInWithoutToken)
                foundation::UserDefaults::standard().removeObjectForKey(kit::keys::kAccessToken);
        }
        open();
        FindNewTaskListVc *list = openList(1);
        ASSERT_TRUE(list);
        EXPECT_EQ(list->title(), "极速完成");
        EXPECT_EQ(rows(list), 10);
        // A footer refresh asks for page 2, so each case logs two requests.
        list->list()->footer()->beginRefreshing();
        advance(kControlMs);
        settle(list);
        EXPECT_GT(rows(list), 10);

        const QList<QJsonObject> sent = fieldsSent();
        ASSERT_EQ(sent.size(), 2);
        const QJsonObject &first = sent.at(0);
        const QJsonObject &next = sent.at(1);
        EXPECT_EQ(first.value("page").toString(), "1");
        EXPECT_EQ(next.value("page").toString(), "2");
        for (const QJsonObject &fields : sent)
            EXPECT_EQ(fields.value("property").toString(), "3");
        // The first page carries either the token or the client credentials, depending on whether
        // a token is stored. The next page carries the token only when the first did, and it
        // carries client id "ios" and a non-empty secret in every case.
        EXPECT_EQ(first.contains("access_token"), c.firstHasToken);
        EXPECT_EQ(first.contains("client_id") && first.contains("client_secret"), c.firstHasClient);
        EXPECT_EQ(next.contains("access_token"), c.nextHasToken);
        EXPECT_EQ(next.value("client_id").toString(), "ios");
        EXPECT_FALSE(next.value("client_secret").toString().isEmpty());
    }
}

TEST_F(FindVcTest, TheCirclesRowOpensTheChoiceOnlyForASignedInUserWithoutCircles)
{
    enum class State { SignedOut, SignedInWithoutCircles, SignedInWithACircle };
    // The states build on each other: the second stores a login, and the third, still signed in,
    // stores another login and then a joined circle.
    for (const State state : {State::SignedOut, State::SignedInWithoutCircles, State::SignedInWithACircle}) {
        SCOPED_TRACE(int(state));
        if (state != State::SignedOut) {
            ASSERT_TRUE(storeLogin());
        }
        if (state == State::SignedInWithACircle)
            circles::JoinedCircles::store({QVariantMap{{"id", 1}, {"name", "读书会"}}});
        open();
        tapRow(0, 0);
        // Only a signed-in user without circles gets the choice. A signed-out user and a user with
        // a circle both get the topic feed with a back button.
        if (state == State::SignedInWithoutCircles) {
            EXPECT_TRUE(qobject_cast<circles::CircleSelectVc *>(top()));
        } else {
            auto *feed = qobject_cast<circles::CircleTopicListVc *>(top());
            ASSERT_TRUE(feed);
            EXPECT_TRUE(feed->isSHowBack());
        }
    }
}

TEST_F(FindVcTest, Screenshots)
{
    // setScreenSize drops the window, so each size gets a fresh window and a new menu.
    for (const QSizeF size : {QSizeF(375, 667), QSizeF(320, 568)}) {
        setScreenSize(size);
        open();
        screenshot("menu");
        FindNewTaskListVc *list = openList(0);
        ASSERT_TRUE(list);
        // The row logos from the CDN.
        waitFor(
            [&] {
                const auto cells = list->bodyListView()->findChildren<TaskItemCell *>();
                return !cells.isEmpty() && !cells.first()->iconImageView()->image().isNull();
            },
            5000);
        // The logo wait's result is ignored, so a logo that does not arrive within 5 s only
        // changes the screenshot.
        testing::processEvents();
        screenshot("filtered_list");
    }
}

} // namespace
} // namespace velunto::tasks
