// Scrolling a table of 10,000 rows: the time of one frame (moving the offset, laying the rows in view out
// and painting the window into an offscreen image) and the number of cells alive while it scrolls.
#include "platform/ui/scrolling/TableView.h"
#include "platform/ui/scrolling/TableViewCell.h"
#include "platform/ui/views/Label.h"

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

using namespace velunto::ui;

namespace {

constexpr int kRows = 10000;

// Serves as both data source and delegate: 10,000 rows, with rows 0, 3, 6 and so on 94 points tall
// and the rest 64.
class TaskRows : public TableViewDataSource, public TableViewDelegate
{
public:
    int numberOfRowsInSection(TableView *, int) override { return kRows; }
    qreal heightForRowAtIndexPath(TableView *, const IndexPath &indexPath) override
    {
        return indexPath.row() % 3 == 0 ? 94 : 64;
    }
    TableViewCell *cellForRowAtIndexPath(TableView *table, const IndexPath &indexPath) override
    {
        // Takes a queued cell when there is one and makes a new one only when the queue is empty;
        // the `cells_alive_max` counter shows whether this reuse keeps the cell count bounded.
        TableViewCell *cell = table->dequeueReusableCellWithIdentifier("task");
        if (!cell)
            cell = new TableViewCell(TableViewCell::Style::Subtitle, "task");
        cell->textLabel()->setText(QString("任务 %1：下载并注册，完成后截图上传").arg(indexPath.row()));
        cell->detailTextLabel()->setText(
            QString("剩余 %1 份 · 奖励 %2.50 元").arg(kRows - indexPath.row()).arg(indexPath.row() % 20));
        cell->setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
        return cell;
    }
};

// A phone-sized window holding the table.
struct Screen
{
    Screen()
    {
        window.setBackgroundColor(Qt::white);
        window.setFrame(QRectF(0, 0, 375, 667));
        // The table sits under a 64-point bar, filling the remaining 603 points of the window.
        table = new TableView(QRectF(0, 64, 375, 603), TableView::Style::Plain);
        table->setDataSource(&rows);
        table->setDelegate(&rows);
        window.addSubview(table);
        window.show();
        table->reloadData();
    }

    // Moves on by `step` points per frame, starting over at the top after the last row.
    void nextOffset(qreal step)
    {
        // Past the largest offset it wraps to 0, so long runs keep scrolling through fresh rows.
        qreal y = table->contentOffset().y() + step;
        if (y > table->maximumContentOffset().y())
            y = 0;
        table->setContentOffset(QPointF(0, y));
    }

    int cellsAlive() const { return int(table->findChildren<TableViewCell *>().size()); }

    TaskRows rows;
    View window;
    TableView *table = nullptr;
};

void BM_TableScrollFrame(benchmark::State &state)
{
    Screen screen;
    // One image, reused for every frame, so allocating it is not part of the measured time.
    QImage frame(screen.window.size(), QImage::Format_ARGB32_Premultiplied);
    int mostCells = 0;
    for (auto _ : state) {
        screen.nextOffset(qreal(state.range(0)));
        screen.window.render(&frame);
        mostCells = qMax(mostCells, screen.cellsAlive());
    }
    state.counters["cells_alive_max"] = mostCells;
    // Iterations per second of wall time, that is, frames per second.
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TableScrollFrame)->Arg(8)->Arg(40)->Arg(400)->Unit(benchmark::kMicrosecond);

// The same scroll without painting, so the gap to the frame benchmark is the cost of painting.
void BM_TableScrollLayoutOnly(benchmark::State &state)
{
    Screen screen;
    int mostCells = 0;
    for (auto _ : state) {
        screen.nextOffset(qreal(state.range(0)));
        mostCells = qMax(mostCells, screen.cellsAlive());
    }
    state.counters["cells_alive_max"] = mostCells;
}
BENCHMARK(BM_TableScrollLayoutOnly)->Arg(8)->Arg(400)->Unit(benchmark::kMicrosecond);

// Reloads the full data set with the table shown.
void BM_TableReloadData(benchmark::State &state)
{
    Screen screen;
    for (auto _ : state)
        screen.table->reloadData();
}
BENCHMARK(BM_TableReloadData)->Unit(benchmark::kMicrosecond);

} // namespace
