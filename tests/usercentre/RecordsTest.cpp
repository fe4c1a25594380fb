/*
 * Drives the withdrawal records screen against the sandbox. The fixture logs in, shows the Mine
 * screen as root, pushes the records screen and waits for its first list reply. Pull-ups go
 * through the table's footer, and the sandbox's request log shows which page numbers were asked.
 * The tests cover paging up to an empty page, the empty view, a pull while page one is still in
 * flight, and how each record state is drawn.
 */
#include "UserCentreTest.h"

#include "platform/ui/scrolling/RefreshControlFooter.h"
#include "platform/ui/scrolling/TableView.h"
#include "usercentre/MineNewVc.h"
#include "usercentre/PurseCell.h"
#include "usercentre/PurseHistoryVC.h"

#include <QJsonArray>

namespace velunto::testing {
namespace {

using usercentre::PurseHistoryVC;

class RecordsTest : public UserCentreTest
{
protected:
    // The checks here use EXPECT rather than ASSERT, because a fatal assertion cannot leave a
    // function that returns a pointer; a failed login still fails the test.
    PurseHistoryVC *openRecords(const QString &phone = SandboxProcess::kDemoPhone,
                                const QString &password = SandboxProcess::kDemoPassword)
    {
        EXPECT_TRUE(storeLogin(phone, password));
        show(new usercentre::MineNewVc);
        auto *records = new PurseHistoryVC;
        push(records);
        EXPECT_TRUE(waitForReply(records, "/User/WithdrawRecordList"));
        return records;
    }

    void pullUp(PurseHistoryVC *records)
    {
        ui::RefreshControlFooter::of(records->bodyTableView())->beginRefreshing();
        // Moving the clock just past kBeginAnimationMs lets the footer's start animation finish,
        // after which the reply for the next page is awaited.
        advance(ui::RefreshControlFooter::kBeginAnimationMs + 1);
        ASSERT_TRUE(waitForReply(records, "/User/WithdrawRecordList"));
    }

    static QStringList pagesAsked()
    {
        QStringList pages;
        // Page numbers are read as strings from each logged request's query, in the order the
        // sandbox logged them.
        for (const QJsonObject &entry : sandbox().requests("/User/WithdrawRecordList"))
            pages << entry.value("query").toObject().value("pageNumber").toString();
        return pages;
    }
};

TEST_F(RecordsTest, PagesOfTenNewestFirstUntilAnEmptyPage)
{
    PurseHistoryVC *records = openRecords();
    EXPECT_EQ(records->listDataSource().size(), 10);
    EXPECT_FALSE(records->bodyTableView()->tableHeaderView());
    screenshot("records_full");
    pullUp(records);
    pullUp(records);
    // Ten records on page one, ten on page two and five on page three make 25.
    EXPECT_EQ(records->listDataSource().size(), 25);
    pullUp(records);
    EXPECT_EQ(records->listDataSource().size(), 25);
    EXPECT_EQ(records->currentPage(), 4) << "an empty page still counts";
    EXPECT_EQ(pagesAsked(), QStringList({"1", "2", "3", "4"}));
    const QString first = records->listDataSource().first().toMap().value("apply_time").toString();
    const QString last = records->listDataSource().last().toMap().value("apply_time").toString();
    // The times are in a year-first text form, so a plain string comparison orders them; the first
    // row being later means the newest comes first.
    EXPECT_GT(first, last);
}

TEST_F(RecordsTest, NoRecordsShowTheEmptyViewAfterEveryPull)
{
    PurseHistoryVC *records = openRecords("13800138001", "chenlu2024");
    // With no records a table header appears, and the empty view's text is on screen.
    ASSERT_TRUE(records->bodyTableView()->tableHeaderView());
    EXPECT_TRUE(showsText("空空如也"));
    screenshot("records_empty");
    pullUp(records);
    EXPECT_TRUE(showsText("您可以看看合适的任务"));
}

TEST_F(RecordsTest, APullBeforeTheFirstReplyAsksForNothingMore)
{
    ASSERT_TRUE(storeLogin());
    show(new usercentre::MineNewVc);
    // The first list reply is held back 300 ms, so the footer pull below starts while page one is
    // still in flight; only page one may be asked for.
    faultOnce("/User/WithdrawRecordList", {{"delay_ms", 300}});
    auto *records = new PurseHistoryVC;
    push(records);
    records->footViewBeginRefresh();
    ASSERT_TRUE(waitForReply(records, "/User/WithdrawRecordList"));
    // Runs pending events so that any request the early pull queued would be sent and logged
    // before the page list is read.
    processEvents();
    EXPECT_EQ(records->listDataSource().size(), 10);
    EXPECT_EQ(pagesAsked(), QStringList({"1"}));
}

// Each state's text and colour; an unknown state shows nothing.
TEST_F(RecordsTest, StatesShowTheirTextAndColour)
{
    struct Case
    {
        int status;
        const char *text;
        QColor colour;
    };
    const QList<Case> cases{{1, "待审核", QColor(153, 153, 153)},
                            {2, "审核通过（待支付）", QColor(153, 153, 153)},
                            {3, "审核未通过", QColor(255, 203, 21)},
                            {4, "支付成功", QColor(255, 53, 29)},
                            {5, "支付失败", QColor(255, 203, 21)},
                            {0, "", QColor()},
                            {6, "", QColor()}};
    QJsonArray data;
    for (const Case &c : cases)
        data.append(QJsonObject{{"desc", "余额提现"},
                                {"amount", "1.00"},
                                {"apply_time", "2024-05-01 10:00"},
                                {"status", c.status}});
    replyOnce("/User/WithdrawRecordList", json({{"status", true}, {"data", data}}));
    PurseHistoryVC *records = openRecords();
    ui::TableView *table = records->bodyTableView();
    for (int row = 0; row < cases.size(); ++row) {
        SCOPED_TRACE(cases[row].status);
        // Scrolling the row to the middle first puts it on screen before its cell is asked for.
        table->scrollToRowAtIndexPath(ui::IndexPath::indexPathForRow(row, 0),
                                      ui::TableView::ScrollPosition::Middle, false);
        auto *cell = qobject_cast<usercentre::PurseCell *>(
            table->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(row, 0)));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->stateLabel()->text(), cases[row].text);
        // Unknown states have an invalid expected colour, so only their empty text is checked.
        if (cases[row].colour.isValid()) {
            EXPECT_EQ(cell->stateLabel()->textColor(), cases[row].colour);
        }
    }
}

} // namespace
} // namespace velunto::testing
