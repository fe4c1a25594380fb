/*
 * Drives the notice list screen against the sandboxed server. Each test logs in, opens the screen
 * in the test window and pages through it with the footer and header refresh controls, then checks
 * the rows, the page counter and the pages requested. The fixture records how many notice requests
 * existed before opening, so `pagesAsked` sees only this screen's requests, in order. Every pull
 * must be followed by `settle`, which waits until no notice request is in flight and then lets the
 * end-refresh animation run out; `open` already settles the first load. Other tests cover cells
 * per notice type, row selection, row height and dismissing a presented stack.
 */
#include "tasks/MsgCenterVC.h"
#include "kit/browsing/PullDownNormalHeader.h"
#include "kit/screens/KQNavigationController.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/containers/ViewControllerTransition.h"
#include "platform/ui/containers/Window.h"
#include "platform/ui/scrolling/RefreshControlFooter.h"
#include "platform/ui/scrolling/TableView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Font.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/TextMeasure.h"
#include "support/EventWait.h"
#include "support/UserInput.h"
#include "support/ViewQuery.h"
#include "support/screen/ScreenTest.h"
#include "tasks/MsgCenterCell.h"
#include "tasks/TaskDetailVC.h"

#include <QJsonObject>
#include <QPointer>

namespace velunto::tasks {
namespace {

using testing::waitFor;

const QString kNoticePath = QStringLiteral("/Task/MyNotice");
// Advancing just past the begin animation lets the refresh control fire its action, so the request
// has been issued before the caller's next step.
constexpr int kNoticeControlMs = ui::RefreshControl::kBeginAnimationMs + 20;
constexpr int kNoticeTransitionMs = ui::ViewControllerTransition::kDurationMs + 20;

class MsgCenterVCTest : public testing::ScreenTest
{
protected:
    void open()
    {
        // The count is taken before the screen exists, so its first-page request is included and
        // requests from earlier screens in the same sandbox are not.
        before = sandbox().requests(kNoticePath).size();
        screen = new MsgCenterVC;
        screen->setIsSHowBack(true);
        show(screen);
        advance(kNoticeControlMs);
        settle();
    }
    void settle()
    {
        // A failed ASSERT here returns only from this helper, not from the calling test. The 10 s
        // cap bounds a request that never finishes.
        ASSERT_TRUE(waitFor([&] { return !screen->hasOperationWithUrl(kNoticePath); }, 10000));
        advance(ui::RefreshControl::kEndAnimationMs + 20);
    }
    void pullUp()
    {
        screen->footer()->beginRefreshing();
        advance(kNoticeControlMs);
    }
    void pullDown()
    {
        screen->header()->beginRefreshing();
        advance(kNoticeControlMs);
    }
    QStringList pagesAsked()
    {
        QStringList pages;
        // `mid(before)` drops requests older than the latest `open`. Each page field is read back
        // as a string, so the pages compare as "1", "2", and so on.
        for (const QJsonObject &request : sandbox().requests(kNoticePath).mid(before))
            pages << request.value("fields").toObject().value("page").toString();
        return pages;
    }
    int rows() { return screen->bodyTableView()->numberOfRowsInSection(0); }
    // Returns the first data-source index with that type, or -1 when there is none. With a single
    // section, that index is also the row.
    int firstRowOfType(qint32 type)
    {
        for (int i = 0; i < screen->dataSource().size(); ++i)
            if (screen->dataSource().at(i).msgType == type)
                return i;
        return -1;
    }
    MsgCenterCell *cellAt(int row)
    {
        return qobject_cast<MsgCenterCell *>(
            screen->bodyTableView()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(row, 0)));
    }

    QPointer<MsgCenterVC> screen;
    qsizetype before = 0;
};

TEST_F(MsgCenterVCTest, PagesOnAndAPullDownStartsAgainFromPageOne)
{
    ASSERT_TRUE(storeLogin());
    open();
    EXPECT_EQ(rows(), 10);
    const QJsonObject fields = sandbox().requests(kNoticePath).last().value("fields").toObject();
    EXPECT_FALSE(fields.value("access_token").toString().isEmpty());
    // The request carries a non-empty token and no client id.
    EXPECT_FALSE(fields.contains("client_id"));
    screenshot("full");
    pullUp();
    settle();
    pullUp();
    settle();
    EXPECT_EQ(screen->currentPager(), 3);
    // More than 20 rows after three pages shows that pages 2 and 3 were appended, not swapped in.
    EXPECT_GT(rows(), 20);
    pullDown();
    settle();
    // The pull-down asks for page 1 again rather than page 4. The list is replaced, which gives 10
    // rows, pager 1 and no empty-view header.
    EXPECT_EQ(pagesAsked(), QStringList({"1", "2", "3", "1"}));
    EXPECT_EQ(rows(), 10);
    EXPECT_EQ(screen->currentPager(), 1);
    EXPECT_EQ(screen->bodyTableView()->tableHeaderView(), nullptr);
}

TEST_F(MsgCenterVCTest, APageSentBeforeThePullDownIsDroppedAndPullUpsDoNotPileUp)
{
    ASSERT_TRUE(storeLogin());
    open();
    // A single 500 ms delay holds the page-2 request at the server while the second pull-up and
    // the pull-down arrive.
    sandbox().setFault(kNoticePath, {{"delay_ms", 500}, {"times", 1}});
    pullUp();
    pullUp(); // page 2 is on its way: nothing more is sent
    // The pull-down comes once page 2 has reached the server (held there): its answer is the one dropped.
    ASSERT_TRUE(waitFor([&] { return pagesAsked().size() == 2; }));
    pullDown();
    settle();
    ASSERT_TRUE(waitFor([&] { return pagesAsked().size() == 3; }, 5000));
    testing::processEvents();
    QStringList pages = pagesAsked();
    // Sorted because the held page-2 request and the fresh page-1 request can be logged in either
    // order. Exactly three entries shows that the second pull-up sent nothing.
    pages.sort();
    EXPECT_EQ(pages, QStringList({"1", "1", "2"}));
    // Ten rows and pager 1 show that the late page-2 answer was not appended.
    EXPECT_EQ(rows(), 10);
    EXPECT_EQ(screen->currentPager(), 1);
}

TEST_F(MsgCenterVCTest, BadRepliesLoseNothing)
{
    ASSERT_TRUE(storeLogin());
    open();
    // A single unparsable body for page 2; the rows and pager must stay as they were after page 1.
    sandbox().setFault(kNoticePath, {{"body", "garbage"}, {"times", 1}});
    pullUp();
    settle();
    EXPECT_TRUE(waitFor([&] { return testing::findByText(&window(), "服务器数据出错") != nullptr; }, 3000))
        << screen->currentPager() << " " << rows();
    EXPECT_EQ(rows(), 10);
    EXPECT_EQ(screen->currentPager(), 1);

    // A well-formed reply with status false must also leave the list intact and add no empty-view
    // header.
    sandbox().setFault(kNoticePath, {{"body", R"({"status":false,"errMessage":"x"})"}, {"times", 1}});
    pullUp();
    settle();
    EXPECT_EQ(rows(), 10);
    EXPECT_EQ(screen->currentPager(), 1);
    EXPECT_EQ(screen->bodyTableView()->tableHeaderView(), nullptr);
}

TEST_F(MsgCenterVCTest, NoNoticesShowTheEmptyViewAndAPullUpAsksForPageTwo)
{
    ASSERT_TRUE(storeLogin("13800138003", "linxi666"));
    open();
    EXPECT_EQ(rows(), 0);
    // With no rows, the empty view is installed as the table header.
    ASSERT_TRUE(screen->bodyTableView()->tableHeaderView());
    EXPECT_TRUE(testing::findByText(&window(), "您没有任何消息"));
    screenshot("empty");
    pullUp();
    settle();
    // The pager still moves on to page 2 although page 1 came back empty.
    EXPECT_EQ(pagesAsked(), QStringList({"1", "2"}));
}

TEST_F(MsgCenterVCTest, TaskNoticesOpenTheirTaskAndOthersDoNothing)
{
    ASSERT_TRUE(storeLogin());
    open();
    const int task = firstRowOfType(0);
    const int system = firstRowOfType(1);
    ASSERT_GE(task, 0);
    ASSERT_GE(system, 0);
    MsgCenterCell *taskCell = cellAt(task);
    EXPECT_FALSE(taskCell->rightHeaderLabel()->isViewHidden());
    EXPECT_FALSE(taskCell->rightHeaderLabel()->text().isEmpty());
    EXPECT_TRUE(cellAt(system)->rightHeaderLabel()->isViewHidden());

    // Selecting a non-task row pushes nothing, so after a full transition the screen is still on
    // top.
    screen->didSelectRowAtIndexPath(screen->bodyTableView(), ui::IndexPath::indexPathForRow(system, 0));
    advance(kNoticeTransitionMs);
    EXPECT_EQ(screen->navigationController()->topViewController(), screen.data());

    // Copied before selecting, so the check does not depend on the data source after navigation.
    const MsgItemModel message = screen->dataSource().at(task);
    screen->didSelectRowAtIndexPath(screen->bodyTableView(), ui::IndexPath::indexPathForRow(task, 0));
    advance(kNoticeTransitionMs);
    auto *detail = qobject_cast<TaskDetailVC *>(screen->navigationController()->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->taskId(), message.taskId);
    EXPECT_TRUE(detail->taskWebUrl().endsWith("/Task/Step/id/" + message.taskId));
}

TEST_F(MsgCenterVCTest, RowsGrowWithTheirTextAndNeverCutIt)
{
    const QFont font = ui::Font::systemFont(MsgCenterCell::kDetailFontSize);
    // Short text is clamped to the cell's minimum height.
    EXPECT_EQ(MsgCenterCell::getLabelHeight("短消息", font), MsgCenterCell::kMinHeight);
    const QString longText = QString("很长的消息内容，").repeated(40);
    const qreal height = MsgCenterCell::getLabelHeight(longText, font);
    // The text is measured at screen width minus 108, the width the cell is expected to give its
    // detail label.
    const qreal textHeight = ui::TextMeasure::sizeOfText(longText, font, screenSize().width() - 108).height();
    EXPECT_GT(height, 136);
    // The detail label (36 down, 8 spare below) holds the whole text.
    EXPECT_GE(height - 44, textHeight);
}

TEST_F(MsgCenterVCTest, BackClosesAStackItWasPresentedAloneIn)
{
    ASSERT_TRUE(storeLogin());
    auto *root = new TaskDetailVC;
    show(root);
    auto *messages = new MsgCenterVC;
    messages->setIsSHowBack(true);
    auto *stack = new kit::KQNavigationController(messages);
    root->navigationController()->presentViewController(stack, true);
    advance(kNoticeTransitionMs);
    ASSERT_TRUE(root->navigationController()->presentedViewController());
    testing::tap(messages->nvLeftBackBtn());
    advance(kNoticeTransitionMs);
    // A second transition length covers the dismissal of the whole presented stack finishing.
    advance(kNoticeTransitionMs);
    EXPECT_FALSE(root->navigationController()->presentedViewController());
}

TEST_F(MsgCenterVCTest, NarrowScreen)
{
    setScreenSize(QSizeF(320, 568));
    ASSERT_TRUE(storeLogin());
    open();
    EXPECT_EQ(rows(), 10);
    screenshot("full");
    // Deleting through the QPointer clears `screen`, so `open` can start a fresh screen for the
    // second account in the same window.
    delete screen.data();
    ASSERT_TRUE(storeLogin("13800138003", "linxi666"));
    open();
    EXPECT_TRUE(testing::findByText(&window(), "您没有任何消息"));
    screenshot("empty");
}

} // namespace
} // namespace velunto::tasks
