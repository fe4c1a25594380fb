/*
 * Checks how a task row cell renders a single task record. It covers the reward label, up to two
 * feature pills parsed from the taskTag string, the frames of icon, pills, reward and bottom
 * strip, and that a reused cell keeps nothing of the previous record. record() fills defaults for
 * any field a case leaves out, layOut() gives the cell a 375-wide frame at its row height and lays
 * it out, and pillTexts() reads the first label of each visible pill.
 */
#include "tasks/TaskItemCell.h"
#include "platform/ui/containers/Window.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"
#include "support/ViewQuery.h"
#include "support/screen/ScreenTest.h"

#include <gtest/gtest.h>

#include <QVariantMap>

namespace velunto::tasks {
namespace {

QVariantMap record(const QVariantMap &fields)
{
    // With these defaults a case only names the fields it varies. Keys passed in fields overwrite
    // them.
    QVariantMap task{{"id", 1}, {"title", "任务"}, {"logo_url", ""}, {"amount", 0}, {"point", 0}};
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        task.insert(it.key(), it.value());
    return task;
}

// The pill texts a row shows, first pill first.
QStringList pillTexts(TaskItemCell &cell)
{
    QStringList texts;
    for (ui::View *pill : {cell.firstBg(), cell.secondBg()}) {
        // Hidden pills are skipped, so the list is as long as the number of pills shown.
        if (pill->isViewHidden())
            continue;
        const auto labels = pill->findChildren<ui::Label *>();
        // A pill with no label still adds an empty string rather than being dropped.
        texts << (labels.isEmpty() ? QString() : labels.first()->text());
    }
    return texts;
}

// Rows load their logos through the app's image loader, so each test has its own data folder.
class TaskItemCellTest : public testing::ScreenTest
{
};

void layOut(TaskItemCell &cell)
{
    cell.setFrame(QRectF(0, 0, 375, TaskItemCell::kRowHeight));
    cell.layoutIfNeeded();
}

TEST_F(TaskItemCellTest, TheRewardIsMoneyAsSentElseCoinsElseNothing)
{
    struct Case
    {
        QVariant amount;
        QVariant point;
        QString shown; // "" when hidden
    };
    // Money is shown whenever the amount is at least a fen, even when points are also set, and its
    // text follows the value as sent: "1.80" keeps its zero, 2.5 stays 2.5. Points alone give the
    // coin text. Zero, null or missing values on both sides hide the label.
    const Case cases[] = {
        {2.5, 0, "￥2.5"},    {"1.80", 0, "￥1.80"},
        {3, 0, "￥3"},        {12.5, 10, "￥12.5"},
        {0, 10, "Velunto币"}, {"0.00", "20", "Velunto币"},
        {0.001, 0, ""}, // less than a fen is no money
        {0, 0, ""},           {QVariant::fromValue(nullptr), QVariant(), ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.amount.toString().toStdString() + " / " + c.point.toString().toStdString());
        TaskItemCell cell;
        cell.setTaskRecord(record({{"amount", c.amount}, {"point", c.point}}));
        layOut(cell);
        EXPECT_EQ(cell.moneyLabel()->isViewHidden(), c.shown.isEmpty());
        if (!c.shown.isEmpty()) {
            EXPECT_EQ(cell.moneyLabel()->text(), c.shown);
        }
    }
}

TEST_F(TaskItemCellTest, PillsShowTheFirstTwoValidFeatureCodes)
{
    struct Case
    {
        QVariant taskTag;
        QStringList pills;
    };
    // Codes are split on '|'. In "2|9|x" only one pill results, so 9 and x give nothing, and no
    // case ever shows more than two pills.
    const Case cases[] = {
        {"3|1|5", {"操作简便", "审核快速"}},  {"", {}}, {QVariant(), {}}, {"2|9|x", {"官方安全"}},
        {"0|4| 5", {"步骤清晰", "高额奖励"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.taskTag.toString().toStdString());
        TaskItemCell cell;
        QVariantMap task = record({});
        // For the invalid-QVariant case the key is left out entirely rather than stored as null.
        if (c.taskTag.isValid())
            task.insert("taskTag", c.taskTag);
        cell.setTaskRecord(task);
        layOut(cell);
        EXPECT_EQ(pillTexts(cell), c.pills);
    }
    // The static lookups need no cell. Code 6 has no text.
    EXPECT_EQ(TaskItemCell::getTextColor("1"), 0xF54975u);
    EXPECT_EQ(TaskItemCell::getTextColor("5"), 0xB100FFu);
    EXPECT_EQ(TaskItemCell::getText("6"), QString());
}

TEST_F(TaskItemCellTest, PillsSitOnTheIconsBottomAndTheRewardStartsWhereTheyEnd)
{
    TaskItemCell cell;
    cell.setTaskRecord(record({{"taskTag", "1|2"}, {"amount", 1}}));
    layOut(cell);
    // The 69-square icon at y 10 ends at y 79, the same as the first pill's bottom. The pill
    // starts 12 right of the icon: 12 + 69 + 12 = 93.
    EXPECT_EQ(cell.iconImageView()->frame(), QRectF(12, 10, 69, 69));
    EXPECT_DOUBLE_EQ(cell.firstBg()->frame().bottom(), 79);
    EXPECT_EQ(cell.firstBg()->x(), 93);
    EXPECT_EQ(cell.secondBg()->x(), cell.firstBg()->frame().right() + 5);
    // The reward label runs from the second pill's right edge to x 363, which is 12 short of the
    // 375 width, at y 55 with height 20.
    EXPECT_EQ(cell.moneyLabel()->frame(),
              QRectF(cell.secondBg()->frame().right(), 55, 363 - cell.secondBg()->frame().right(), 20));
    // A 5-high strip spans y 89 to 94 across the full width.
    EXPECT_EQ(cell.bottomView()->frame(), QRectF(0, 89, 375, 5));
}

TEST_F(TaskItemCellTest, AReusedRowShowsOnlyTheNewRecord)
{
    TaskItemCell cell;
    cell.setTaskRecord(record(
        {{"typeTag", "注册"}, {"taskTag", "1|5"}, {"application_number_virtual", 1280}, {"amount", 2.5}}));
    layOut(cell);
    ASSERT_EQ(cell.rightHeaderLabel()->text(), "注册");

    // Fields the second record lacks must be reset, not carried over from the first record.
    cell.prepareForReuse();
    cell.setTaskRecord(record({{"application_number_virtual", QVariant::fromValue(nullptr)}, {"point", 5}}));
    layOut(cell);
    // No kind: an empty bordered box; a null count: no number.
    EXPECT_EQ(cell.rightHeaderLabel()->text(), QString());
    EXPECT_FALSE(cell.rightHeaderLabel()->isViewHidden());
    EXPECT_EQ(cell.rightHeaderLabel()->borderWidth(), 1);
    EXPECT_EQ(cell.applyLabel()->text(), "已有人领取奖励");
    EXPECT_EQ(pillTexts(cell), QStringList());
    // Only points are given, so the coin text shows.
    EXPECT_EQ(cell.moneyLabel()->text(), "Velunto币");
}

} // namespace
} // namespace velunto::tasks
