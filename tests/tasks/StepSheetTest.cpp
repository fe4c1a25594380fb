/*
 * Tests the step-choosing sheet and its rows. TaskActionSHeetModel reads one step element;
 * TaskActionSheetView slides a table panel up over the window and passes taps to its delegate;
 * TaskActionSheetCell lays out the step number, the description and a review-state suffix on a
 * badge. stepsWithStatuses builds the models, and showSheet sets up the sheet with a 250 body
 * height, the models, a title and the recording delegate, then shows it. RecordingSheetDelegate
 * writes each call as text so whole sequences can be compared. Tests advance by kSlideMs before
 * touching rows, because the panel starts below the screen.
 */
#include "platform/ui/containers/Window.h"
#include "platform/ui/scrolling/TableView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "support/EventWait.h"
#include "support/UserInput.h"
#include "support/ViewQuery.h"
#include "support/screen/ScreenTest.h"
#include "tasks/TaskActionSHeetModel.h"
#include "tasks/TaskActionSheetCell.h"
#include "tasks/TaskActionSheetView.h"

#include <QPointer>

namespace velunto::tasks {
namespace {

using testing::processEvents;
using testing::tap;
using testing::tapAt;

// One element of `stepInfo` per status text, numbered from 1.
QList<TaskActionSHeetModel> stepsWithStatuses(const QStringList &statuses)
{
    // Ids run from 100, descriptions read "第1步", "第2步" and so on, and the second argument numbers
    // steps from 1, so statuses {"pass","wait"} give steps 1 and 2 with ids 100 and 101.
    QList<TaskActionSHeetModel> models;
    for (int i = 0; i < statuses.size(); ++i) {
        const QVariantMap element{{"id", 100 + i},
                                  {"action", "open_url_web_reg"},
                                  {"action_desc", QStringLiteral("第%1步").arg(i + 1)},
                                  {"user_step_status", statuses.at(i)}};
        models << TaskActionSHeetModel(element, i + 1);
    }
    return models;
}

// Records "choose n" with the index passed, or "dismiss", in the order the sheet calls.
class RecordingSheetDelegate : public TaskActionSheetViewDelegate
{
public:
    QStringList events;
    void taskActionSheetView(TaskActionSheetView *, int selectNum) override
    {
        events << QStringLiteral("choose %1").arg(selectNum);
    }
    void taskActionSheetViewDismiss(TaskActionSheetView *) override { events << QStringLiteral("dismiss"); }
};

class StepSheetTest : public testing::ScreenTest
{
protected:
    TaskActionSheetView *showSheet(const QList<TaskActionSHeetModel> &models, const QString &title)
    {
        // Touches window() first so the harness window exists before the sheet is made; the
        // dimmed-area test checks the sheet's parent is that window.
        window();
        TaskActionSheetView *sheet = TaskActionSheetView::taksView();
        // With the default 667-high window, a 250 body comes to rest at y 417, which the
        // dimmed-area test checks.
        sheet->setBodyHeight(250);
        sheet->setModels(models);
        sheet->setTopTitle(title);
        sheet->setDelegate(&delegate);
        sheet->show();
        return sheet;
    }

    // Owned by the fixture and handed to each sheet by address, so it lives longer than any sheet
    // in a test.
    RecordingSheetDelegate delegate;
};

TEST_F(StepSheetTest, StepRecordReadsItsElement)
{
    // Only the exact words "reject", "wait" and "pass" map to 1, 2 and 3. Empty, missing, "passed"
    // and "WAIT" all read 0, so matching is whole-word and case sensitive.
    const struct
    {
        QVariant status;
        qint32 expected;
    } statuses[] = {{"reject", 1},   {"wait", 2},   {"pass", 3}, {"", 0},
                    {QVariant(), 0}, {"passed", 0}, {"WAIT", 0}};
    for (const auto &entry : statuses) {
        QVariantMap element{{"id", 7}};
        // An invalid QVariant means the key is left out, as distinct from an empty string.
        if (entry.status.isValid())
            element.insert("user_step_status", entry.status);
        EXPECT_EQ(TaskActionSHeetModel(element, 1).status(), entry.expected)
            << entry.status.toString().toStdString();
    }

    // A numeric id reads back as the string "10011", and a string id such as "s-9" comes through
    // unchanged.
    const TaskActionSHeetModel numbered({{"id", 10011},
                                         {"action", "download_app"},
                                         {"action_desc", "下载"},
                                         {"step_data", QVariantMap{{"a", 1}}},
                                         {"user_data", QVariantMap{{"nickname", "小维"}}}},
                                        3);
    EXPECT_EQ(numbered.stepId(), "10011");
    EXPECT_EQ(numbered.title(), "下载");
    EXPECT_EQ(numbered.actionKey(), "download_app");
    EXPECT_EQ(numbered.stepData().toMap().value("a"), 1);
    EXPECT_EQ(numbered.userData().value("nickname"), "小维");
    EXPECT_EQ(numbered.stepNum(), 3);
    EXPECT_EQ(TaskActionSHeetModel({{"id", "s-9"}}, 1).stepId(), "s-9");
    // A missing id is empty; user data that is no object is none.
    const TaskActionSHeetModel bare({{"user_data", "x"}}, 1);
    EXPECT_EQ(bare.stepId(), "");
    EXPECT_TRUE(bare.userData().isEmpty());
}

TEST_F(StepSheetTest, AStepIsChosenOnlyAfterTheOneBeforeWasHandedIn)
{
    // Every row is tapped, and the events list the rows that were accepted, 0-based. Row 0 is
    // always accepted. In {"wait","","pass"} row 1 follows a waiting step and is accepted, while
    // row 2 follows an unset step and is not. In {"reject","pass"} row 1 follows a rejected step,
    // so only row 0 counts.
    const struct
    {
        QStringList statuses;
        QStringList chosen;
    } cases[] = {
        {{"", "", ""}, {"choose 0"}},
        {{"wait", "", "pass"}, {"choose 0", "choose 1"}},
        {{"reject", "pass"}, {"choose 0"}},
    };
    for (const auto &entry : cases) {
        delegate.events.clear();
        // A QPointer, so the sheet's deletion after disMiss shows up as null.
        QPointer<TaskActionSheetView> sheet = showSheet(stepsWithStatuses(entry.statuses), "请进行第1步");
        advance(TaskActionSheetView::kSlideMs);
        for (int row = 0; row < entry.statuses.size(); ++row)
            tap(sheet->btmBgView()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(row, 0)));
        EXPECT_EQ(delegate.events, entry.chosen) << entry.statuses.join(",").toStdString();
        // A choice leaves the sheet open; its delegate closes it.
        EXPECT_TRUE(sheet && sheet->isVisible());
        sheet->disMiss();
        advance(TaskActionSheetView::kSlideMs);
        // Lets the sheet's removal finish after the slide-out, so the QPointer reads null.
        processEvents();
        EXPECT_FALSE(sheet);
    }
}

TEST_F(StepSheetTest, TheDimmedAreaClosesTheSheetOnlyOnceThePanelHasArrived)
{
    QPointer<TaskActionSheetView> sheet = showSheet(stepsWithStatuses({"", ""}), "请进行第1步");
    EXPECT_EQ(sheet->parentWidget(), &window());
    // The sheet covers the whole default 375x667 window, and the panel starts at y 667, just below
    // it.
    EXPECT_EQ(sheet->frame(), QRectF(0, 0, 375, 667));
    EXPECT_EQ(sheet->btmBgView()->frame().y(), 667);

    // After 100 ms the panel is still sliding and a tap on the dimmed area reports nothing. After
    // another 100 ms it rests at 417, and the same tap reports "dismiss".
    advance(100);
    tapAt(sheet->bgBtn(), QPoint(100, 100));
    EXPECT_TRUE(delegate.events.isEmpty());
    advance(100);
    EXPECT_EQ(sheet->btmBgView()->frame(), QRectF(0, 667 - 250, 375, 250));
    tapAt(sheet->bgBtn(), QPoint(100, 100));
    EXPECT_EQ(delegate.events, QStringList{"dismiss"});
    // The tap alone closes the sheet: it is still alive here and gone once the slide has run and
    // events are processed.
    ASSERT_TRUE(sheet);
    advance(TaskActionSheetView::kSlideMs);
    processEvents();
    EXPECT_FALSE(sheet);
}

TEST_F(StepSheetTest, RowsShowNumberDescriptionAndReviewState)
{
    QList<TaskActionSHeetModel> models = stepsWithStatuses({"pass", "reject", "wait"});
    // Marks step 2 as the selected one, which gives its badge its own colour.
    models[1].setIsSelect(true);
    TaskActionSheetView *sheet = showSheet(models, "请进行第2步");
    advance(TaskActionSheetView::kSlideMs);
    // Suffixes for pass, reject and wait in row order; status 0 has none, as the last check shows.
    const QString suffixes[] = {"(通过)", "(驳回)", "(等待审核)"};
    for (int row = 0; row < 3; ++row) {
        auto *cell = qobject_cast<TaskActionSheetCell *>(
            sheet->btmBgView()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(row, 0)));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->numLabel()->text(), QString::number(row + 1));
        // The description and its suffix are two runs, each with its own colour.
        const QList<ui::Label::TextRun> runs = cell->inforLabel()->textRuns();
        ASSERT_EQ(runs.size(), 2);
        EXPECT_EQ(runs[0].text, QStringLiteral("第%1步").arg(row + 1));
        EXPECT_EQ(runs[0].color, QColor(48, 48, 48));
        EXPECT_EQ(runs[1].text, suffixes[row]);
        EXPECT_EQ(runs[1].color, QColor(245, 73, 117));
        // The selected step's badge is the red one.
        EXPECT_EQ(cell->bgImageView()->image().toImage().pixelColor(10, 25),
                  row == 1 ? QColor(245, 73, 117) : QColor(193, 193, 193));
    }
    EXPECT_EQ(TaskActionSheetCell::statusSuffix(0), "");
}

TEST_F(StepSheetTest, RowsAndBadgesScaleWithTheScreenAndATwoLineTitleMakesTheHeaderTaller)
{
    // On the 320x568 screen, rows measure about 52.9 and badges about 42.7, and the checks allow a
    // small tolerance.
    setScreenSize({320, 568});
    TaskActionSheetView *sheet =
        showSheet(stepsWithStatuses({"pass", "wait"}), "您已完成所有步骤\n请耐心等待审核");
    advance(TaskActionSheetView::kSlideMs);
    ui::TableView *table = sheet->btmBgView();
    EXPECT_NEAR(table->rectForRowAtIndexPath(ui::IndexPath::indexPathForRow(0, 0)).height(), 52.9, 0.05);
    auto *cell = qobject_cast<TaskActionSheetCell *>(
        table->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(0, 0)));
    ASSERT_TRUE(cell);
    cell->layoutIfNeeded();
    EXPECT_NEAR(cell->bgImageView()->height(), 42.7, 0.05);
    EXPECT_NEAR(cell->bgImageView()->center().x(), cell->contentView()->width() / 2, 0.5);

    // A description too long for the badge, even in the smaller font, is shortened; its review state still
    // shows whole.
    cell->setModel(TaskActionSHeetModel({{"action_desc", "第二步：上传问卷提交成功页截图并填写你的昵称、"
                                                         "收货地址和联系电话"},
                                         {"user_step_status", "wait"}},
                                        2));
    cell->layoutIfNeeded();
    const QString shown = cell->inforLabel()->displayedLines().join(QString());
    EXPECT_TRUE(shown.startsWith("第二步：")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("…(等待审核)")) << shown.toStdString();
    // The description keeps clear of the number's square (the badge's left h points) by at least the
    // padding it keeps from the badge's right edge.
    const qreal h = cell->bgImageView()->height();
    const QRectF text = cell->inforLabel()->frame();
    EXPECT_GT(cell->bgImageView()->width() - text.right(), 0);
    EXPECT_GE(text.x() - h, cell->bgImageView()->width() - text.right());
    screenshot("long_step_row");

    // Measured before the title becomes one line; after reloadData the header must be more than 15
    // points shorter.
    const qreal twoLines = table->rectForHeaderInSection(0).height();
    sheet->setTopTitle("请进行第1步");
    table->reloadData();
    EXPECT_GT(twoLines, table->rectForHeaderInSection(0).height() + 15);
    EXPECT_EQ(sheet->topTitleLabel()->text(), "请进行第1步");
}

// A plain step's description shows whole at either width, clear of its badge's edges.
TEST_F(StepSheetTest, AStepDescriptionShowsWholeAndClearOfItsBadge)
{
    const QString description = QStringLiteral("第一步：打开任务页面，按说明完成操作");
    // Each pass removes and deletes its sheet, so the next size finds only its own cell.
    for (const QSizeF size : {QSizeF(375, 667), QSizeF(320, 568)}) {
        SCOPED_TRACE(size.width());
        setScreenSize(size);
        TaskActionSheetView *sheet =
            showSheet({TaskActionSHeetModel({{"action_desc", description}}, 1)}, "请进行第1步");
        advance(TaskActionSheetView::kSlideMs);
        auto *cell = qobject_cast<TaskActionSheetCell *>(
            sheet->btmBgView()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(0, 0)));
        ASSERT_TRUE(cell);
        cell->layoutIfNeeded();
        ui::Label *label = cell->inforLabel();
        EXPECT_EQ(label->displayedLines().join(QString()), description);
        // The lines keep clear of the badge's rounded right edge.
        const QSizeF lines = label->sizeThatFits(QSizeF(label->width(), 0));
        const qreal linesRight = label->x() + (label->width() + lines.width()) / 2;
        // At least 8 points clear of the badge's right edge.
        EXPECT_GE(cell->bgImageView()->width() - linesRight, 8);
        screenshot("plain_step");
        sheet->removeFromSuperview();
        sheet->deleteLater();
    }
}

} // namespace
} // namespace velunto::tasks
