/*
 * Tests the two bottom sheets the profile form opens. BottomSelectView walks a nested list of
 * titled items, one table per level, and reports the chosen index path. SingleDatePickerView
 * reports a confirmed date. A recording delegate keeps every report, and the fixture advances the
 * clock past each slide so frames are final before they are checked. QPointer handles reveal when
 * a sheet has deleted itself after closing.
 */
#include "AccountTestSupport.h"
#include "account/BottomSelectView.h"
#include "account/PerfectInforVC.h"
#include "account/SingleDatePickerView.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/containers/Window.h"
#include "platform/ui/scrolling/TableView.h"
#include "platform/ui/scrolling/TableViewCell.h"
#include "platform/ui/views/DatePicker.h"
#include "platform/ui/views/Label.h"
#include "support/UserInput.h"
#include "support/ViewQuery.h"

#include <QPointer>

namespace velunto::testing {
namespace {

using account::BottomSelectView;
using account::SingleDatePickerView;

// Writes down every report of the two sheets.
class RecordingSheetDelegate : public QObject,
                               public account::BottomSelectViewDelegate,
                               public account::SingleDatePickerViewDelegate
{
public:
    // Each report appends one whole path, so the list's size counts the reports.
    void bottomSelectViewHadSelectNums(const QList<int> &selectNums, BottomSelectView *) override
    {
        paths.append(selectNums);
    }
    void bottomSelectViewHadCancel(BottomSelectView *) override { ++cancels; }
    void singleDatePickerViewSelectData(const QDate &date, SingleDatePickerView *) override
    {
        dates.append(date);
    }

    QList<QList<int>> paths;
    QList<QDate> dates;
    int cancels = 0;
};

// A leaf item has only "titlekey"; "bodyKey" is added only when there are children, and that is
// what gives the sheet another level.
QVariantMap item(const QString &title, const QVariantList &body = {})
{
    QVariantMap map{{QStringLiteral("titlekey"), title}};
    if (!body.isEmpty())
        map.insert(QStringLiteral("bodyKey"), body);
    return map;
}

class BottomPickersTest : public AccountScreenTest
{
protected:
    // The sheets open over the form, as the form opens them.
    void showForm()
    {
        m_form = new account::PerfectInforVC;
        show(m_form);
    }

    BottomSelectView *openSheet(const QVariantList &items)
    {
        // The 300 is the panel height the tests then check on bodyView's frame.
        auto *sheet = new BottomSelectView(300);
        sheet->setDataSource(items);
        sheet->setDelegate(&delegate);
        sheet->show();
        // Advancing past the slide leaves the panel at its final frame.
        advance(BottomSelectView::kSlideMs + 1);
        return sheet;
    }

    void tapRow(BottomSelectView *sheet, int row)
    {
        // The last table in the array is the level currently on top.
        ui::TableView *top = sheet->tableViewArray().last();
        tap(top->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(row, 0)));
        advance(BottomSelectView::kSlideMs + 1);
    }

    static QStringList rowTitles(ui::TableView *table)
    {
        QStringList titles;
        // Only rows that have a cell are read; any row without one is skipped.
        for (int row = 0; row < table->numberOfRowsInSection(0); ++row) {
            if (ui::TableViewCell *cell =
                    table->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(row, 0)))
                titles << cell->textLabel()->text();
        }
        return titles;
    }

    // Taps the dimmed window above the panel.
    void tapBackdrop() { tapAt(&window(), QPoint(int(window().width() / 2), 40)); }

    SingleDatePickerView *openDatePicker()
    {
        auto *picker = new SingleDatePickerView;
        picker->setDelegate(&delegate);
        picker->show();
        advance(SingleDatePickerView::kSlideMs + 1);
        return picker;
    }

    QPointer<account::PerfectInforVC> m_form;
    RecordingSheetDelegate delegate;
    // The first root has two children, and the first of those has two leaves. The second root and
    // the first root's second child are leaves. So {0, 0, 1} names the first root's first child's
    // second leaf.
    const QVariantList tree{
        item("浙江省", {item("杭州市", {item("西湖区"), item("滨江区")}), item("宁波市")}),
        item("北京市"),
    };
};

TEST_F(BottomPickersTest, SheetWalksTheTreeAndReportsTheLeafPath)
{
    showForm();
    QPointer<BottomSelectView> sheet = openSheet(tree);
    EXPECT_EQ(sheet->bodyView()->frame(), QRectF(0, window().height() - 300, window().width(), 300));
    EXPECT_EQ(sheet->titleLabel()->text(), QStringLiteral("请选择"));
    EXPECT_FALSE(isShowingIn(sheet->sureBtn(), sheet));
    // Only the two roots show on the first level.
    EXPECT_EQ(rowTitles(sheet->tableViewArray().last()), (QStringList{"浙江省", "北京市"}));
    screenshot("sheet");

    // Two taps on row 0 descend two levels, giving three tables.
    tapRow(sheet, 0);
    tapRow(sheet, 0);
    ASSERT_EQ(sheet->tableViewArray().size(), 3);
    EXPECT_EQ(rowTitles(sheet->tableViewArray().last()), (QStringList{"西湖区", "滨江区"}));
    // An x of 0 means the third table has finished sliding into place.
    EXPECT_EQ(sheet->tableViewArray().last()->frame().x(), 0) << "the level has slid in";
    screenshot("third_level");
    tapRow(sheet, 1);
    // Choosing a leaf reports the full path once and no cancel.
    EXPECT_EQ(delegate.paths, (QList<QList<int>>{{0, 0, 1}}));
    EXPECT_EQ(delegate.cancels, 0);
    // The extra millisecond lets the sheet's deletion run after the slide down.
    advance(1);
    EXPECT_EQ(sheet, nullptr) << "the sheet slid down and went";

    // A leaf on an upper level reports at once.
    sheet = openSheet(tree);
    tapRow(sheet, 0);
    // Row 1 on the second level is a leaf, so the path {0, 1} is reported without opening a third
    // level.
    tapRow(sheet, 1);
    EXPECT_EQ(delegate.paths.last(), (QList<int>{0, 1}));
    EXPECT_EQ(delegate.paths.size(), 2);
    advance(1);
    EXPECT_EQ(sheet, nullptr);
}

TEST_F(BottomPickersTest, SheetBackGoesUpThenCancelsAndTheBackdropClosesSilently)
{
    showForm();
    QPointer<BottomSelectView> sheet = openSheet(tree);
    tapRow(sheet, 0);
    ASSERT_EQ(sheet->tableViewArray().size(), 2);
    // Back on the second level returns to the first and empties the path.
    tap(sheet->backBtn());
    advance(BottomSelectView::kSlideMs + 1);
    EXPECT_EQ(sheet->tableViewArray().size(), 1);
    EXPECT_TRUE(sheet->selectNumArray().isEmpty());
    tapRow(sheet, 1);
    // The emptied path means the next pick reports only {1}.
    EXPECT_EQ(delegate.paths, (QList<QList<int>>{{1}})) << "the path starts again from the first level";

    sheet = openSheet(tree);
    // Back on the first level closes the sheet and counts as a cancel.
    tap(sheet->backBtn());
    advance(BottomSelectView::kSlideMs + 1);
    advance(1);
    EXPECT_EQ(delegate.cancels, 1);
    EXPECT_EQ(sheet, nullptr);

    sheet = openSheet(tree);
    // A tap inside the panel neither closes the sheet nor reports anything.
    tap(sheet->bodyView());
    advance(BottomSelectView::kSlideMs + 1);
    EXPECT_NE(sheet, nullptr) << "a tap on the panel keeps the sheet";
    tapBackdrop();
    advance(BottomSelectView::kSlideMs + 1);
    advance(1);
    EXPECT_EQ(sheet, nullptr);
    // Closing by the backdrop adds no cancel and no path.
    EXPECT_EQ(delegate.cancels, 1);
    EXPECT_EQ(delegate.paths.size(), 1);
}

TEST_F(BottomPickersTest, SheetForgetsAGoneDelegate)
{
    showForm();
    auto *gone = new RecordingSheetDelegate;
    QPointer<BottomSelectView> sheet = openSheet(tree);
    sheet->setDelegate(gone);
    // The delegate is deleted before the leaf tap; the sheet must still close without reporting to
    // it.
    delete gone;
    tapRow(sheet, 1);
    advance(1);
    EXPECT_EQ(sheet, nullptr);
}

TEST_F(BottomPickersTest, DatePickerRunsEightyYearsBackToTodayAndReportsTheConfirmedDate)
{
    showForm();
    // Today is read from the app's Clock, which the picker also uses.
    const QDate today = foundation::Clock::current().currentDateTime().date();
    QPointer<SingleDatePickerView> picker = openDatePicker();
    ui::DatePicker *wheels = picker->datePicker();
    EXPECT_EQ(wheels->date(), today);
    EXPECT_EQ(wheels->maximumDate(), today);
    // Minus 29,200 days is about 20 days short of 80 calendar years, because leap days are not
    // counted.
    EXPECT_EQ(wheels->minimumDate(), today.addDays(-80 * 365));
    EXPECT_EQ(picker->bodyView()->frame().bottom(), window().height());
    EXPECT_NE(findByText(picker, QStringLiteral("选择日期")), nullptr);
    screenshot("date_picker");

    // Later than today is out of reach; so is earlier than the range.
    wheels->turn(ui::DatePicker::Component::Day, 3);
    EXPECT_EQ(wheels->date(), today);
    // Turning back 200 years stops at the minimum date's year.
    wheels->turn(ui::DatePicker::Component::Year, -200);
    EXPECT_EQ(wheels->date().year(), today.addDays(-80 * 365).year());
    // A date before the minimum is clamped up to it.
    wheels->setDate(QDate(1900, 1, 1));
    EXPECT_EQ(wheels->date(), today.addDays(-80 * 365));

    // A tap on the value above the band picks the year before.
    wheels->setDate(QDate(1990, 5, 17));
    // Row -1 is the row just above the selection band on the year wheel.
    tapAt(wheels, wheels->rowRect(ui::DatePicker::Component::Year, -1).center().toPoint());
    EXPECT_EQ(wheels->date(), QDate(1989, 5, 17));
    // Confirming reports the shown date once.
    tap(picker->sureBtn());
    EXPECT_EQ(delegate.dates, (QList<QDate>{QDate(1989, 5, 17)}));
    advance(SingleDatePickerView::kSlideMs + 1);
    advance(1);
    EXPECT_EQ(picker, nullptr);
}

TEST_F(BottomPickersTest, DatePickerBackAndBackdropCloseWithoutADate)
{
    showForm();
    QPointer<SingleDatePickerView> picker = openDatePicker();
    tap(picker->backBtn());
    advance(SingleDatePickerView::kSlideMs + 1);
    advance(1);
    EXPECT_EQ(picker, nullptr);

    picker = openDatePicker();
    // A tap on the wheels keeps the picker open.
    tap(picker->datePicker());
    EXPECT_NE(picker, nullptr) << "a tap on the panel keeps the picker";
    tapBackdrop();
    advance(SingleDatePickerView::kSlideMs + 1);
    advance(1);
    EXPECT_EQ(picker, nullptr);
    // Neither back nor backdrop reports a date.
    EXPECT_TRUE(delegate.dates.isEmpty());

    // A picker whose delegate went closes all the same.
    auto *gone = new RecordingSheetDelegate;
    picker = openDatePicker();
    picker->setDelegate(gone);
    delete gone;
    // Confirming with a deleted delegate still closes the picker.
    tap(picker->sureBtn());
    advance(SingleDatePickerView::kSlideMs + 1);
    advance(1);
    EXPECT_EQ(picker, nullptr);
}

TEST_F(BottomPickersTest, BothSheetsFitASmallScreen)
{
    setScreenSize({320, 568});
    showForm();
    // The form's own area list is used here; its fourth root has two children.
    QPointer<BottomSelectView> sheet = openSheet(m_form->showAreaList());
    tapRow(sheet, 3);
    EXPECT_EQ(rowTitles(sheet->tableViewArray().last()), (QStringList{"广州市", "深圳市"}));
    // On a 320 by 568 screen the panel sits 268 down and spans the full width.
    EXPECT_EQ(sheet->bodyView()->frame(), QRectF(0, 568 - 300, 320, 300));
    screenshot("sheet");
    tapBackdrop();
    advance(BottomSelectView::kSlideMs + 1);
    advance(1);
    ASSERT_EQ(sheet, nullptr);

    SingleDatePickerView *picker = openDatePicker();
    // The confirm button is 60 wide, 10 in from the right edge: 320 - 70 = 250.
    EXPECT_EQ(picker->sureBtn()->frame(), QRectF(320 - 70, 0, 60, 40));
    screenshot("date_picker");
}

} // namespace
} // namespace velunto::testing
