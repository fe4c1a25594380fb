// The circles feed paged to 1,000 topics: the time of one scrolling frame (moving the offset, laying the
// topic rows in view out and painting), the cells alive while it scrolls, and a reload, which measures
// every row's text again for its height.
#include "circles/CircleTopicCell.h"
#include "circles/CircleTopicItemModel.h"
#include "platform/ui/containers/Window.h"
#include "platform/ui/scrolling/TableView.h"

#include <QApplication>
#include <QFont>
#include <QImage>
#include <benchmark/benchmark.h>

using namespace velunto;

namespace {

// Builds 1,000 topic models in memory and serves them to a TableView through one object that is
// both its data source and its delegate. Screen puts that table under a 64-point band in a white
// 375 x 667 view and loads it once. The scroll benchmark moves the content offset by its argument
// on each iteration, wrapping to the top past the end, renders the whole view into an offscreen
// image and keeps the largest count of topic cells seen. The reload benchmark times repeated
// reloadData calls on the same table.
constexpr int kTopics = 1000;

// Rows take these texts in turn by i % 5, so rows 3, 8, 13 and so on get the empty text.
const QStringList kTexts = {
    QStringLiteral("今天又完成了三个任务，离提现目标更近了一步。"),
    QStringLiteral("分享一个小经验：做问卷前先看清楚题目要求，截图要包含提交成功的页面，昵称和编号别填错。这"
                   "样基本一次就能审核通过！"),
    QStringLiteral("周一打卡！"),
    QString(),
    QStringLiteral("推荐大家试试新上的试玩任务，奖励挺高，周末和朋友一起去爬山，顺便做了两个分享任务。"),
};

// The feed's rows as its data source and delegate give them.
class FeedRows : public ui::TableViewDataSource, public ui::TableViewDelegate
{
public:
    FeedRows()
    {
        for (int i = 0; i < kTopics; ++i) {
            auto model = std::make_shared<circles::CircleTopicItemModel>();
            // Ids count down, so row 0 has id "1000" and row 999 has id "1".
            model->topicId = QString::number(kTopics - i);
            model->textInfor = kTexts.at(i % kTexts.size());
            // An empty-text row whose index is also a multiple of 7 gets a short text instead; the
            // first is row 28 (28 % 5 == 3, 28 % 7 == 0).
            if (model->textInfor.isEmpty() && i % 7 == 0)
                model->textInfor = QStringLiteral("打卡");
            // Rows carry i % 7 images, from none up to six, numbered from 1: row 6 has images 1 to
            // 6, row 7 none.
            for (int k = 0; k < i % 7; ++k)
                model->imageUrls << QStringLiteral("seed_topic_pool_%1.jpg").arg(k + 1);
            // Forty nicknames repeat every 40 rows, and support counts cycle through 0 to 4.
            model->userNickName = QStringLiteral("用户%1").arg(i % 40);
            model->circleName = QStringLiteral("赚钱小技巧");
            model->supportNum = i % 5;
            topics << model;
        }
    }
    // The section argument is ignored, so any section reports all the topics.
    int numberOfRowsInSection(ui::TableView *, int) override { return int(topics.size()); }
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath) override
    {
        const auto &model = topics.at(indexPath.row());
        // The height depends only on the text and the image count, so rows alike in both get the
        // same height.
        return circles::CircleTopicCell::getCellHeight(model->textInfor, qint32(model->imageUrls.size()));
    }
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *table, const ui::IndexPath &indexPath) override
    {
        // A dequeued cell that is missing or of another type gives a null pointer after the cast,
        // and a new cell is made.
        auto *cell = qobject_cast<circles::CircleTopicCell *>(
            table->dequeueReusableCellWithIdentifier(circles::CircleTopicCell::kReuseIdentifier));
        if (!cell)
            cell = new circles::CircleTopicCell;
        // The model is set on every call, because a reused cell still holds the row it showed
        // before.
        cell->setModel(topics.at(indexPath.row()));
        return cell;
    }
    QList<circles::CircleTopicItemModelPtr> topics;
};

struct Screen
{
    Screen()
    {
        // The screen size is set before the window and the table are given their frames.
        ui::Window::setScreenSize(QSizeF(375, 667));
        window.setBackgroundColor(Qt::white);
        window.setFrame(QRectF(0, 0, 375, 667));
        // Starting at y = 64 with height 603, the table fills the rest of the 667-point window.
        table = new ui::TableView(QRectF(0, 64, 375, 603), ui::TableView::Style::Plain);
        table->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
        table->setDataSource(&rows);
        table->setDelegate(&rows);
        window.addSubview(table);
        window.show();
        table->reloadData();
    }
    void nextOffset(qreal step)
    {
        qreal y = table->contentOffset().y() + step;
        // Past the maximum the offset jumps back to 0 instead of clamping, so every frame moves
        // the rows.
        if (y > table->maximumContentOffset().y())
            y = 0;
        table->setContentOffset(QPointF(0, y));
    }
    // findChildren searches at any depth under the table and counts only CircleTopicCell objects.
    int cellsAlive() const { return int(table->findChildren<circles::CircleTopicCell *>().size()); }

    // Declared before window, rows is built first and destroyed last.
    FeedRows rows;
    ui::View window;
    ui::TableView *table = nullptr;
};

void BM_CircleFeedScrollFrame(benchmark::State &state)
{
    Screen screen;
    QImage frame(screen.window.size(), QImage::Format_ARGB32_Premultiplied);
    int mostCells = 0;
    for (auto _ : state) {
        screen.nextOffset(qreal(state.range(0)));
        screen.window.render(&frame);
        // The highest count over all iterations is kept, not the last one.
        mostCells = qMax(mostCells, screen.cellsAlive());
    }
    // The same counters in every benchmark of the program: the CSV report has one column each.
    state.counters["rows"] = kTopics;
    state.counters["cells_alive_max"] = mostCells;
    // As a rate, this is the number of iterations divided by the measured time.
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
// Steps of 8, 40 and 400 points per frame.
BENCHMARK(BM_CircleFeedScrollFrame)->Arg(8)->Arg(40)->Arg(400)->Unit(benchmark::kMicrosecond);

void BM_CircleFeedReload(benchmark::State &state)
{
    Screen screen;
    // Only reloadData is timed here; nothing is laid out or painted after it.
    for (auto _ : state)
        screen.table->reloadData();
    state.counters["rows"] = kTopics;
}
BENCHMARK(BM_CircleFeedReload)->Unit(benchmark::kMillisecond);

} // namespace
