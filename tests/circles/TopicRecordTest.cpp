/*
 * These tests check the topic and comment records read from server JSON, and the row geometry that
 * the cells derive from them, without a sandbox. The cases pass JSON text through QJsonDocument
 * into modelWithDictionary or modelsWithArray and compare the resulting fields. They also check
 * the height formulas of CircleTopicCell and TopicDetailCell with worked sums. One test lays out a
 * topic cell, then reuses it for a smaller record to show that leftover views are hidden.
 */
#include "circles/CircleTapImageView.h"
#include "circles/CircleTopicCell.h"
#include "circles/CircleTopicItemModel.h"
#include "circles/TopDetailItemModel.h"
#include "circles/TopicDetailCell.h"
#include "support/screen/ScreenTest.h"

#include "platform/ui/containers/Window.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"

#include <QJsonDocument>

namespace velunto::testing {
namespace {

using circles::CircleTopicCell;
using circles::CircleTopicItemModel;

class TopicRecordTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The expected picture side below is computed for a 375-point-wide screen.
        window(); // the screen's width
    }
};

// Turns JSON text into the QVariant form that the model factories read.
QVariant json(const char *text)
{
    return QJsonDocument::fromJson(text).toVariant();
}

TEST_F(TopicRecordTest, ReadsTopicsAsTheServerSendsThem)
{
    struct Case
    {
        const char *name;
        const char *topic;
        QString id;
        QStringList pictures;
        qint32 likes;
        bool liked;
    };
    // Ids and like counts are accepted as numbers or as text. content_image is split on '|' with
    // empty pieces dropped. A missing or negative count gives 0, only "Y" counts as liked ("y" and
    // true do not), and only the first six pictures are kept.
    const Case cases[] = {
        {"number ids",
         R"({"id": 7, "user_id": 3, "content_image": "a|b", "like_number": 2, "is_like": "Y"})",
         "7",
         {"a", "b"},
         2,
         true},
        {"text ids",
         R"({"id": "8", "content_image": "", "like_number": "5", "is_like": "N"})",
         "8",
         {},
         5,
         false},
        {"empty keys skipped",
         R"({"id": 9, "content_image": "a||b|", "is_like": "y"})",
         "9",
         {"a", "b"},
         0,
         false},
        {"no like_number", R"({"id": 10, "is_like": true})", "10", {}, 0, false},
        {"negative count", R"({"id": 11, "like_number": -4})", "11", {}, 0, false},
        {"nine pictures show six",
         R"({"id": 12, "content_image": "1|2|3|4|5|6|7|8|9"})",
         "12",
         {"1", "2", "3", "4", "5", "6"},
         0,
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto model = CircleTopicItemModel::modelWithDictionary(json(c.topic));
        ASSERT_TRUE(model);
        EXPECT_EQ(model->topicId, c.id);
        EXPECT_EQ(model->imageUrls, c.pictures);
        EXPECT_EQ(model->supportNum, c.likes);
        EXPECT_EQ(model->isSelect, c.liked);
    }
    // An empty id, or one that contains '|', gives no model.
    EXPECT_FALSE(CircleTopicItemModel::modelWithDictionary(json(R"({"id": ""})")));
    EXPECT_FALSE(CircleTopicItemModel::modelWithDictionary(json(R"({"id": "1|2"})")));
    // A lone object is not an array and yields nothing; elements that are not objects are skipped,
    // leaving 2 of 3.
    EXPECT_EQ(CircleTopicItemModel::modelsWithArray(json(R"({"id": 1})")).size(), 0);
    EXPECT_EQ(CircleTopicItemModel::modelsWithArray(json(R"([{"id": 1}, 3, {"id": 2}])")).size(), 2);
}

TEST_F(TopicRecordTest, RowHeightIsTextAndPictureRowsPlusTheFixedBands)
{
    // Three pictures per row across 375 points less 64 of margins and gaps: (375 − 64) / 3 ≈
    // 103.67.
    const qreal side = (375.0 - 64) / 3;
    EXPECT_DOUBLE_EQ(CircleTopicCell::pictureSide(), side);
    const QString text = QStringLiteral("今天又完成了三个任务");
    const qreal textHeight = CircleTopicCell::getLabelHeight(text);
    EXPECT_GT(textHeight, 0);
    struct Case
    {
        int pictures;
        int rows;
    };
    // Rows are pictures divided by three, rounded up: 1 and 3 give one row, while 4 and 6 give
    // two.
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{3, 1}, Case{4, 2}, Case{6, 2}}) {
        SCOPED_TRACE(c.pictures);
        // Each picture row adds its side plus 13 points of spacing.
        EXPECT_DOUBLE_EQ(CircleTopicCell::getImageBgHeight(c.pictures), c.rows * side + c.rows * 13);
        EXPECT_DOUBLE_EQ(CircleTopicCell::getCellHeight(text, c.pictures),
                         textHeight + c.rows * (side + 13) + 103);
    }
    // Empty text with no pictures leaves only the fixed bands, so empty text measures 0.
    EXPECT_DOUBLE_EQ(CircleTopicCell::getCellHeight(QString(), 0), 103);
}

TEST_F(TopicRecordTest, CellLaysOutItsGridAndHidesWhatAReusedRowNoLongerShows)
{
    CircleTopicCell cell;
    auto model = CircleTopicItemModel::modelWithDictionary(
        json(R"({"id": 1, "content_image": "a|b|c|d|e|f", "like_number": 3, "nick_name": "小维"})"));
    cell.setModel(model);
    cell.setFrame(QRectF(0, 0, 375, CircleTopicCell::getCellHeight(QString(), 6)));
    cell.layoutIfNeeded();
    // The like count shows with a leading space.
    EXPECT_EQ(cell.supportBtn()->currentTitle(), " 3");
    EXPECT_EQ(cell.nameLabel()->text(), "by:小维");
    const qreal side = CircleTopicCell::pictureSide();
    ASSERT_EQ(cell.pictureViews().size(), 6);
    // No text: the first picture row starts 13 points below the top.
    EXPECT_EQ(cell.imgBgView()->frame().top(), 13);
    // The fourth picture (index 3) starts the second row: x stays at 16, and y is the first row's
    // 13 plus one side plus 13.
    EXPECT_EQ(cell.pictureViews().at(3)->frame(), QRectF(16, 13 + side + 13, side, side));

    // The same cell is reused for a two-picture record, as a table row would be.
    cell.prepareForReuse();
    auto two = CircleTopicItemModel::modelWithDictionary(json(R"({"id": 2, "content_image": "a|b"})"));
    cell.setModel(two);
    // All six views remain as children; what is checked is that only two are still visible.
    int shown = 0;
    for (auto *view : cell.pictureViews())
        shown += view->isViewHidden() ? 0 : 1;
    EXPECT_EQ(shown, 2);
    // With no like count, the button shows its plain label after the space.
    EXPECT_EQ(cell.supportBtn()->currentTitle(), " 赞");
}

TEST_F(TopicRecordTest, CommentRowsMeasureTheTextTheyShow)
{
    // Targets given as 0, as "5" and as null.
    const auto comments = circles::TopDetailItemModel::modelsWithArray(json(
        R"([{"id": 5, "content": "", "target_id": 0},
            {"id": 6, "content": "谢谢", "target_id": "5", "target_nick_name": "一个很长很长很长很长很长很长很长的昵称"},
            {"id": 7, "content": "好", "target_id": null}])"));
    ASSERT_EQ(comments.size(), 3);
    EXPECT_FALSE(comments.at(0).isReply());
    // Empty content falls back to the 64-point minimum row.
    EXPECT_EQ(circles::TopicDetailCell::getCellHeight(comments.at(0)), 64);
    EXPECT_TRUE(comments.at(1).isReply());
    EXPECT_EQ(comments.at(1).target_id, "5");
    // A null target reads as "0", the same as no target.
    EXPECT_EQ(comments.at(2).target_id, "0");
    // The reply's row holds "回复", the nickname and the colon, not the comment alone.
    const qreal shown = circles::TopicDetailCell::getLabelHeight(comments.at(1));
    EXPECT_GT(shown, circles::TopicDetailCell::getLabelHeight(comments.at(2)));
    // Row height is the label height plus 48, but never less than 64.
    EXPECT_EQ(circles::TopicDetailCell::getCellHeight(comments.at(1)), qMax<qreal>(64, shown + 48));
}

} // namespace
} // namespace velunto::testing
