/*
 * Tests the multi-level picker that the profile editor pushes. Each tap on a row of the topmost
 * table either adds a table for the next level, sliding in over kSlideMs, or, at a leaf, reports
 * the row index tapped at each level to the delegate once and leaves the navigation stack. Going
 * back drops one level and keeps the marks of the level it returns to; going back at the first
 * level cancels instead. One recording delegate serves every picker a test opens, so its lists
 * build up across opens.
 */
#include "account/SelectInforVC.h"
#include "AccountTestSupport.h"
#include "account/ModifyUserInforVC.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/containers/ViewController.h"
#include "platform/ui/containers/Window.h"
#include "platform/ui/scrolling/TableView.h"
#include "platform/ui/scrolling/TableViewCell.h"
#include "platform/ui/views/Label.h"
#include "support/UserInput.h"

#include <QObject>

namespace velunto::testing {
namespace {

using account::SelectInforVC;

// Keeps every call it gets, so a test can count reports and cancels. Since it is a fixture member,
// its lists outlive each picker, and a test that opens several pickers clears reports itself.
class RecordingPickerDelegate : public QObject, public account::SelectInforVCDelegate
{
public:
    void selectInforVCHadSelectNums(const QList<int> &selectNums, SelectInforVC *) override
    {
        reports.append(selectNums);
    }
    void selectInforVCHadCancel(SelectInforVC *) override { ++cancels; }

    QList<QList<int>> reports;
    int cancels = 0;
};

class SelectInforVCTest : public AccountScreenTest
{
protected:
    // A picker over the root screen, pushed as the profile editor pushes it.
    SelectInforVC *open(const QVariantList &dataSource, const QString &selectText = {})
    {
        // Each open shows a new root. The picker is pushed through that root's
        // navigationController(), which the push relies on being set once the root is shown.
        auto *root = new ui::ViewController;
        show(root);
        auto *picker = new SelectInforVC;
        picker->setTitle(QStringLiteral("地区"));
        picker->setIsSHowBack(true);
        picker->setDelegate(&delegate);
        picker->setTag(301);
        picker->setDataSource(dataSource);
        picker->setSelectText(selectText);
        root->navigationController()->pushViewController(picker, true);
        // Lets the push finish, so the first tap lands on a picker that stands still.
        settle();
        return picker;
    }

    static ui::TableViewCell *rowOf(SelectInforVC *picker, int row)
    {
        // Only the last table in tableViewArray is the live level; earlier tables are the levels
        // above it.
        ui::TableView *top = picker->tableViewArray().last();
        // Scrolls the row into view first, so that a row further down still has a cell to return.
        top->scrollToRowAtIndexPath(ui::IndexPath::indexPathForRow(row, 0),
                                    ui::TableView::ScrollPosition::None, false);
        return top->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(row, 0));
    }

    static void tapRow(SelectInforVC *picker, int row) { tap(rowOf(picker, row)); }

    static QStringList marked(SelectInforVC *picker)
    {
        QStringList titles;
        ui::TableView *top = picker->tableViewArray().last();
        // A row counts as marked when its child view named "dot" has a background that is not
        // fully transparent. Titles come back in row order.
        for (int row = 0; row < top->numberOfRowsInSection(0); ++row) {
            ui::TableViewCell *cell = rowOf(picker, row);
            auto *dot = cell->findChild<ui::View *>(QStringLiteral("dot"));
            if (dot && dot->backgroundColor().alpha() > 0)
                titles.append(cell->textLabel()->text());
        }
        return titles;
    }

    static QVariantList area()
    {
        // Builds a three-level list: levels keyed state, city and area, reached through the child
        // keys cities and areas.
        return account::ModifyUserInforVC::loadShowList(
            account::ModifyUserInforVC().areaList(),
            {QStringLiteral("state"), QStringLiteral("city"), QStringLiteral("area")},
            {QStringLiteral("cities"), QStringLiteral("areas")});
    }

    RecordingPickerDelegate delegate;
};

// The reported path equals the taps. For example, taps {3, 1, 1} report {3, 1, 1}: row 3 at the
// first level, then row 1, then row 1. The two-tap Beijing case shows that a leaf can sit at the
// second level.
TEST_F(SelectInforVCTest, ReportsThePathOfALeafAndCloses)
{
    struct Case
    {
        const char *name;
        QVariantList list;
        QList<int> taps;
    };
    account::ModifyUserInforVC lists;
    const QList<Case> cases{
        {"sex", lists.sexList(), {1}},           {"age", lists.birthList(), {3}},
        {"identity", lists.identifyList(), {4}}, {"guangdong shenzhen nanshan", area(), {3, 1, 1}},
        {"beijing district", area(), {0, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        delegate.reports.clear();
        SelectInforVC *picker = open(c.list);
        // After it closes, the picker may be deleted, so later checks go through a guarded
        // pointer.
        QPointer<SelectInforVC> alive(picker);
        for (int row : c.taps) {
            // A picker that closed before its last tap stops the case here, rather than tapping a
            // dead object.
            ASSERT_TRUE(alive);
            tapRow(picker, row);
            // Waits out each slide, because taps during a slide are dropped (see
            // TapsDuringASlideAddOneLevel).
            advance(SelectInforVC::kSlideMs + 1);
        }
        settle();
        ASSERT_EQ(delegate.reports.size(), 1);
        EXPECT_EQ(delegate.reports.first(), c.taps);
        EXPECT_EQ(delegate.cancels, 0);
        // Closing counts whether the picker was destroyed or only popped.
        EXPECT_TRUE(!alive || !alive->navigationController());
    }
}

TEST_F(SelectInforVCTest, BackGoesUpALevelKeepingItsDotsThenCancels)
{
    // The text names one title per level, separated by spaces; each level marks its own match as
    // it opens.
    SelectInforVC *picker = open(area(), QStringLiteral("广东省 深圳市 南山区"));
    EXPECT_EQ(marked(picker), QStringList{QStringLiteral("广东省")});
    screenshot("area_level1");
    tapRow(picker, 3);
    advance(SelectInforVC::kSlideMs + 1);
    EXPECT_EQ(marked(picker), QStringList{QStringLiteral("深圳市")});
    screenshot("area_level2");
    tapRow(picker, 1);
    advance(SelectInforVC::kSlideMs + 1);
    EXPECT_EQ(marked(picker), QStringList{QStringLiteral("南山区")});
    screenshot("area_level3");

    // Two backs from the third level return to the first. selectNumArray then holds no rows, since
    // it keeps only the rows chosen above the live level: {3, 1} before the backs, {} after.
    picker->pullToLastVc();
    advance(SelectInforVC::kSlideMs + 1);
    picker->pullToLastVc();
    advance(SelectInforVC::kSlideMs + 1);
    ASSERT_EQ(picker->tableViewArray().size(), 1);
    EXPECT_TRUE(picker->selectNumArray().isEmpty());
    EXPECT_EQ(marked(picker), QStringList{QStringLiteral("广东省")});
    EXPECT_EQ(delegate.cancels, 0);

    QPointer<SelectInforVC> alive(picker);
    // A third back, taken at the first level, cancels and reports nothing.
    picker->pullToLastVc();
    settle();
    EXPECT_EQ(delegate.cancels, 1);
    EXPECT_TRUE(delegate.reports.isEmpty());
    EXPECT_TRUE(!alive || !alive->navigationController());
}

TEST_F(SelectInforVCTest, TapsDuringASlideAddOneLevel)
{
    SelectInforVC *picker = open(area());
    ui::TableView *first = picker->tableViewArray().first();
    // Starts the slide to the second level. The two taps that follow, one on the first table and
    // one on the new table, both land while it moves.
    tapRow(picker, 3);
    // The first table still shows beside the sliding one; neither takes a tap until it stands still.
    tap(first->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(4, 0)));
    tapRow(picker, 0);
    advance(SelectInforVC::kSlideMs + 1);
    // Only the first tap counted: there is one new level, and the chosen row is {3}.
    EXPECT_EQ(picker->tableViewArray().size(), 2);
    EXPECT_EQ(picker->selectNumArray(), QList<int>{3});
    EXPECT_TRUE(delegate.reports.isEmpty());
}

TEST_F(SelectInforVCTest, MarksEveryRowWhoseTitleTheTextHolds)
{
    account::ModifyUserInforVC lists;
    const QVariantList sexes = lists.sexList();
    // An empty text marks nothing. A text holding both titles marks both rows, because matching
    // checks whether the text contains a title, not whether it equals it.
    EXPECT_TRUE(marked(open(sexes)).isEmpty());
    EXPECT_EQ(marked(open(sexes, QStringLiteral("男女"))),
              (QStringList{QStringLiteral("男"), QStringLiteral("女")}));
    open(lists.birthList(), QStringLiteral("25-27岁"));
    screenshot("age_list");
}

} // namespace
} // namespace velunto::testing
