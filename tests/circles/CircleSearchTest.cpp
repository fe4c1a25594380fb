/*
 * Tests the circle search flow against the sandbox: the entry screen with its hot keywords and
 * search bar, searching by text or by keyword, and the results with their circle and topic
 * sections. It also covers the more list, circle homes and topic detail, paging of topic results,
 * and replies whose data has the wrong types. openEntry pushes the entry and waits for its ten
 * keywords. openResults sets a key before pushing the results screen and waits until page 1 has
 * been taken in. pullUp drives the results table's footer to ask for the next page.
 */
#include "CircleTestSupport.h"

#include "circles/CircleResultListCell.h"
#include "circles/CircleResultListVc.h"
#include "circles/CircleSearchFirstVc.h"
#include "circles/CircleSearchResultTopCell.h"
#include "circles/CircleSearchResultVc.h"
#include "circles/CircleTopicCell.h"
#include "circles/TheCircleHomeVc.h"
#include "circles/TopicDetailVc.h"
#include "kit/screens/KQBaseViewContrller.h"
#include "kit/widgets/TopBtmBtn.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/containers/Window.h"
#include "platform/ui/scrolling/RefreshControlFooter.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/SearchBar.h"
#include "platform/ui/views/TextField.h"
#include "support/UserInput.h"
#include "support/ViewQuery.h"

#include <QSet>

namespace velunto::testing {
namespace {

using circles::CircleSearchResultVc;

// Milliseconds advanced after each push, pop or tap so the transition has finished before the
// screen is read.
constexpr int kCircleSearchControlMs = 500;
// The search request path, shared by the first search and by every later page.
constexpr const char *kSearch = "/Circle/SearchAll";

class CircleSearchTest : public ScreenTest
{
protected:
    // A root screen with the search entry pushed on it, its keywords loaded.
    circles::CircleSearchFirstVc *openEntry()
    {
        // A new root per call; root keeps the latest, so top() reads the stack opened last.
        root = new kit::KQBaseViewContrller;
        show(root);
        // The count is taken before the push so waitForAnswered waits for this entry's keyword
        // request and not an earlier one.
        const qsizetype before = sandbox().requests("/Circle/HotKey").size();
        auto *entry = new circles::CircleSearchFirstVc;
        root->navigationController()->pushViewController(entry, true);
        advance(kCircleSearchControlMs);
        EXPECT_TRUE(waitForAnswered("/Circle/HotKey", before + 1));
        // The sandbox serves ten hot keywords.
        EXPECT_TRUE(waitFor([&] { return entry->hotKeyList().size() == 10; }));
        return entry;
    }
    // The screen on top of the root's navigation stack, which is where each tap in these tests
    // lands.
    ui::ViewController *top() { return root->navigationController()->viewControllers().last(); }
    // The results of `key`, their first search answered.
    CircleSearchResultVc *openResults(const QString &key)
    {
        root = new kit::KQBaseViewContrller;
        show(root);
        auto *results = new CircleSearchResultVc;
        // The key is set before the push, and the first search request carries it (checked in the
        // results test).
        results->setSearchKey(key);
        root->navigationController()->pushViewController(results, true);
        advance(kCircleSearchControlMs);
        // currentPage becomes 1 only once the first page's answer has been taken in.
        EXPECT_TRUE(waitFor([&] { return results->currentPage() == 1; }));
        return results;
    }
    static ui::RefreshControlFooter *footer(CircleSearchResultVc *results)
    {
        return ui::RefreshControlFooter::of(results->bodyListView());
    }
    void pullUp(CircleSearchResultVc *results)
    {
        // Starts the footer refresh just as a user's pull-up would, which asks for the next page.
        footer(results)->beginRefreshing();
        advance(kCircleSearchControlMs);
        // The footer stops refreshing once that page's answer has been handled.
        EXPECT_TRUE(waitFor([&] { return !footer(results)->isRefreshing(); }));
    }
    static circles::CircleSearchResultTopCell *circleRow(CircleSearchResultVc *results)
    {
        // With circles found, row 0 of section 0 is the row of circle buttons; with none it is not
        // this class and the cast yields null.
        return qobject_cast<circles::CircleSearchResultTopCell *>(
            results->bodyListView()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(0, 0)));
    }

    kit::KQBaseViewContrller *root = nullptr;
};

TEST_F(CircleSearchTest, EntryShowsHotKeywordsOverTheKeyboardAndOpensTheirResults)
{
    circles::CircleSearchFirstVc *entry = openEntry();
    EXPECT_EQ(entry->hotKeyList().first(), "摄影");
    // The keyword request is sent with the client id "ios".
    EXPECT_EQ(loggedFields("/Circle/HotKey").last().value("client_id").toString(), "ios");
    EXPECT_TRUE(findByText(entry->view(), "  大家都在搜："));
    EXPECT_EQ(entry->searchBar()->placeholder(), "请输入你感兴趣的圈子......");
    EXPECT_TRUE(entry->searchBar()->isFirstResponder()) << "the keyboard is up at once";
    processEvents();
    // The search bar holds the keyboard from the start, so the keyword list is shortened by the
    // keyboard's height.
    EXPECT_EQ(entry->bodyListView()->height(), entry->viewContent()->height() - ui::Window::kKeyboardHeight);

    // Row 1 is the second keyword, which becomes the results' search key below.
    tapAt(entry->bodyListView()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(1, 0)), QPoint(10, 10));
    advance(kCircleSearchControlMs);
    auto *results = qobject_cast<CircleSearchResultVc *>(top());
    ASSERT_TRUE(results);
    EXPECT_EQ(results->searchKey(), "零花");
    // The results screen has its own search bar, which does not take the keyboard, and the entry
    // gives up its own.
    EXPECT_FALSE(results->searchBar()->isFirstResponder()) << "the results start without the keyboard";
    EXPECT_FALSE(entry->searchBar()->isFirstResponder());
}

TEST_F(CircleSearchTest, ReturnSearchesATextAndCancelGoesBack)
{
    circles::CircleSearchFirstVc *entry = openEntry();
    ui::TextField *field = entry->searchBar()->textField();
    // An empty text and a text of spaces both leave the entry on top without searching.
    for (const char *blank : {"", "   "}) {
        field->setText(blank);
        emit field->returnKeyPressed();
        advance(kCircleSearchControlMs);
        EXPECT_EQ(top(), entry) << "nothing to search for";
    }
    // The last blank text is cleared so the typed key is exactly the two typed characters.
    field->setText(QString());
    typeText(field, "咖啡");
    emit field->returnKeyPressed();
    advance(kCircleSearchControlMs);
    auto *results = qobject_cast<CircleSearchResultVc *>(top());
    ASSERT_TRUE(results);
    EXPECT_EQ(results->searchKey(), "咖啡");
    // Back to the entry without animation, so its cancel button can be tested next.
    root->navigationController()->popViewControllerAnimated(false);
    advance(kCircleSearchControlMs);

    // Cancel pops the entry itself, leaving the root on top.
    tap(entry->searchBar()->cancelButton());
    advance(kCircleSearchControlMs);
    EXPECT_EQ(top(), root);
}

TEST_F(CircleSearchTest, ResultsShowTheCirclesFoundAndTheirTopics)
{
    {
        SCOPED_TRACE("five circles");
        CircleSearchResultVc *results = openResults("摄影");
        // Finding circles gives two sections, circles first and topics second.
        EXPECT_EQ(results->bodyListView()->numberOfSections(), 2);
        EXPECT_EQ(results->circleArray().size(), 5);
        EXPECT_TRUE(findByText(results->view(), "  圈子"));
        EXPECT_TRUE(findByText(results->view(), "  话题"));
        const QJsonObject first = loggedFields(kSearch).last();
        EXPECT_EQ(first.value("page").toString(), "1");
        EXPECT_EQ(first.value("key").toString(), "摄影");
        // The first search has no type field; later pages add type "topic" (see the paging test).
        EXPECT_FALSE(first.contains("type"));
        EXPECT_EQ(first.value("client_id").toString(), "ios");
        // The section headers are grey across: their titles have no background of their own.
        for (const char *title : {"  圈子", "  话题"}) {
            QWidget *label = findByText(results->view(), title);
            ASSERT_TRUE(label && label->parentWidget()) << title;
            const QImage header = label->parentWidget()->grab().toImage();
            EXPECT_EQ(header.pixelColor(header.width() - 4, 4).name(), "#f5f5f5") << title;
        }

        circles::CircleSearchResultTopCell *row = circleRow(results);
        ASSERT_TRUE(row);
        // Five circles fill four buttons: the first three show circle titles, and the fourth is
        // the 更多 button with its shade view.
        const auto buttons = row->bodyBtns();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(buttons.at(i)->btmLabel()->text(), results->circleArray().at(i).title);
        EXPECT_EQ(buttons.at(3)->btmLabel()->text(), "更多");
        EXPECT_FALSE(buttons.at(3)->isHidden());
        EXPECT_TRUE(findView<ui::View>(buttons.at(3), "moreShade"));

        // Topic rows are as tall as their own topics.
        QSet<qreal> heights;
        for (int i = 0; i < 10; ++i) {
            const auto &topic = results->topicBodyDataArray().at(i);
            const qreal height =
                results->bodyListView()->rectForRowAtIndexPath(ui::IndexPath::indexPathForRow(i, 1)).height();
            EXPECT_NEAR(
                height,
                circles::CircleTopicCell::getCellHeight(topic->textInfor, qint32(topic->imageUrls.size())),
                0.01);
            heights << height;
        }
        EXPECT_GT(heights.size(), 1);

        // The 更多 button pushes a list of every circle found, five here.
        tap(buttons.at(3));
        advance(kCircleSearchControlMs);
        auto *list = qobject_cast<circles::CircleResultListVc *>(top());
        ASSERT_TRUE(list);
        EXPECT_EQ(list->nvTitleLabel()->text(), "圈子列表");
        EXPECT_EQ(list->bodyListView()->numberOfRowsInSection(0), 5);
        auto *cell = qobject_cast<circles::CircleResultListCell *>(
            list->bodyListView()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(4, 0)));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->titleLabel()->text(), "人像摄影");
        tapAt(cell, QPoint(100, 10));
        advance(kCircleSearchControlMs);
        auto *home = qobject_cast<circles::TheCircleHomeVc *>(top());
        ASSERT_TRUE(home);
        // That circle's home opens with its seeded id.
        EXPECT_EQ(home->circleModel()._id, "17");
    }
    {
        SCOPED_TRACE("two circles");
        CircleSearchResultVc *results = openResults("零花");
        circles::CircleSearchResultTopCell *row = circleRow(results);
        ASSERT_TRUE(row);
        const auto buttons = row->bodyBtns();
        // With two circles, only the first two buttons show, and 更多 is hidden.
        EXPECT_FALSE(buttons.at(1)->isHidden());
        EXPECT_TRUE(buttons.at(2)->isHidden());
        EXPECT_TRUE(buttons.at(3)->isHidden()) << "no 更多";
        // A circle button opens the home of that circle, matched here by title.
        tap(buttons.at(1));
        advance(kCircleSearchControlMs);
        auto *home = qobject_cast<circles::TheCircleHomeVc *>(top());
        ASSERT_TRUE(home);
        EXPECT_EQ(home->circleModel().title, results->circleArray().at(1).title);
    }
    {
        SCOPED_TRACE("no circle");
        CircleSearchResultVc *results = openResults("咖啡");
        // With no circle the results have a single section of topics, so row 0 of section 0 is a
        // topic.
        EXPECT_EQ(results->bodyListView()->numberOfSections(), 1);
        EXPECT_FALSE(findByText(results->view(), "  圈子"));
        ASSERT_EQ(results->topicBodyDataArray().size(), 1);
        tapAt(results->bodyListView()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(0, 0)),
              QPoint(4, 4));
        advance(kCircleSearchControlMs);
        auto *detail = qobject_cast<circles::TopicDetailVc *>(top());
        ASSERT_TRUE(detail);
        EXPECT_EQ(detail->model()->topicId, results->topicBodyDataArray().first()->topicId);
        // A topic opened from search results is not marked as commended.
        EXPECT_FALSE(detail->isCommend());
    }
}

TEST_F(CircleSearchTest, PagesWaitForTheFirstAnswerAndAnEmptyPageStillCounts)
{
    root = new kit::KQBaseViewContrller;
    show(root);
    const qsizetype before = sandbox().requests(kSearch).size();
    // The next search answer is delayed by 1500 ms, once, so a pull-up can be tried before page 1
    // arrives.
    ASSERT_TRUE(sandbox().setFault(kSearch, {{"delay_ms", 1500}, {"times", 1}}));
    auto *results = new CircleSearchResultVc;
    results->setSearchKey("摄影");
    root->navigationController()->pushViewController(results, true);
    advance(kCircleSearchControlMs);
    // The first search has reached the sandbox but its answer is still held back.
    ASSERT_TRUE(waitFor([&] { return sandbox().requests(kSearch).size() == before + 1; }));
    footer(results)->beginRefreshing();
    advance(kCircleSearchControlMs);
    // A pull-up before the first answer ends at once without asking for a page.
    EXPECT_FALSE(footer(results)->isRefreshing()) << "nothing to continue yet";
    ASSERT_TRUE(waitFor([&] { return results->currentPage() == 1; }));
    // Page 1 is taken in once: 10 topics, not 20.
    EXPECT_EQ(results->topicBodyDataArray().size(), 10) << "page 1 once";

    // Page 2 adds 5 topics and page 3 adds none, so both leave 15 rows.
    const int rows[] = {15, 15};
    for (int page = 2; page <= 3; ++page) {
        pullUp(results);
        const QJsonObject fields = loggedFields(kSearch).last();
        EXPECT_EQ(fields.value("page").toString(), QString::number(page));
        EXPECT_EQ(fields.value("type").toString(), "topic");
        EXPECT_EQ(results->topicBodyDataArray().size(), rows[page - 2]);
        // The page counter still advances on an empty page, so the next pull-up asks for page 4.
        EXPECT_EQ(results->currentPage(), page);
    }
    // Later pages carry topics only; the circles found by the first search stay.
    EXPECT_EQ(results->circleArray().size(), 5) << "circles stay as first found";
    pullUp(results);
    EXPECT_EQ(loggedFields(kSearch).last().value("page").toString(), "4");
}

TEST_F(CircleSearchTest, WrongTypedRepliesCountAsEmpty)
{
    // Keyword data mixing a string, a number, an object and null; only the string is kept.
    ASSERT_TRUE(sandbox().setFault(
        "/Circle/HotKey",
        {{"body", R"({"status": true, "data": ["摄影", 7, {"a": 1}, null]})"}, {"times", 1}}));
    root = new kit::KQBaseViewContrller;
    show(root);
    auto *entry = new circles::CircleSearchFirstVc;
    root->navigationController()->pushViewController(entry, true);
    advance(kCircleSearchControlMs);
    ASSERT_TRUE(waitFor([&] { return !entry->hotKeyList().isEmpty(); }));
    EXPECT_EQ(entry->hotKeyList(), QStringList({"摄影"}));

    ASSERT_TRUE(sandbox().setFault(
        kSearch,
        {{"body", R"({"status": true, "data": {"circle": {"id": 1}, "topic": "x"}})"}, {"times", 1}}));
    CircleSearchResultVc *results = openResults("摄影");
    EXPECT_TRUE(results->circleArray().isEmpty());
    EXPECT_TRUE(results->topicBodyDataArray().isEmpty());
    EXPECT_EQ(results->bodyListView()->numberOfSections(), 1);
}

} // namespace
} // namespace velunto::testing
