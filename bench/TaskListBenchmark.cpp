// A home task list paged to 1,000 rows: the time of one frame (moving the offset, laying the rows in view
// out and painting the window into an offscreen image) and the number of rows alive while it scrolls.
#include "platform/foundation/Paths.h"
#include "platform/ui/scrolling/TableView.h"
#include "tasks/PagedCachedList.h"
#include "tasks/TaskItemCell.h"

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace velunto;

namespace {

constexpr int kPages = 100;
constexpr int kPageSize = 10;

// One page of task records as the server sends them: money and coins, pills, a kind, null counts.
QVariantList page(int number)
{
    QVariantList records;
    for (int i = 0; i < kPageSize; ++i) {
        const int id = number * kPageSize + i;
        records << QVariantMap{
            {"id", id},
            {"title", QStringLiteral("任务 %1：注册并完成首次体验，上传截图领取奖励").arg(id)},
            {"logo_url", QStringLiteral("seed_task_%1.png").arg(id)},
            {"amount", id % 3 == 0 ? QVariant(0) : QVariant(QStringLiteral("%1.50").arg(id % 20))},
            {"point", id % 3 == 0 ? 20 : 0},
            {"application_number_virtual", id % 7 == 0 ? QVariant::fromValue(nullptr) : QVariant(id * 13)},
            {"typeTag", QStringLiteral("注册")},
            {"taskTag", QStringLiteral("%1|%2").arg(id % 5 + 1).arg((id + 2) % 5 + 1)},
        };
    }
    return records;
}

// A phone-sized window with the list of one home category, its model grown page by page.
struct Screen
{
    Screen()
    {
        // Logo loads (which fail here: no image CDN is set) keep their disk cache in a folder of the run.
        static QTemporaryDir dataDir;
        foundation::Paths::setDataDir(dataDir.path());
        window.setBackgroundColor(Qt::white);
        window.setFrame(QRectF(0, 0, 375, 667));
        table = new ui::TableView(QRectF(0, 108, 375, 510), ui::TableView::Style::Plain);
        table->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
        window.addSubview(table);
        tasks::PagedCachedList::Configuration configuration;
        configuration.key = QStringLiteral("bench");
        configuration.table = table;
        configuration.model = [this] { return model; };
        configuration.setModel = [this](tasks::PagedCachedList::ModelPtr m) { model = std::move(m); };
        list = std::make_unique<tasks::PagedCachedList>(std::move(configuration));
        model = std::make_shared<tasks::ClassListModel>();
        for (int number = 1; number <= kPages; ++number) {
            model->setCurrentPage(number);
            model->dataSource().append(page(number));
            table->reloadData();
        }
        window.show();
    }

    // Moves on by `step` points per frame, starting over at the top after the last row.
    void nextOffset(qreal step)
    {
        qreal y = table->contentOffset().y() + step;
        if (y > table->maximumContentOffset().y())
            y = 0;
        table->setContentOffset(QPointF(0, y));
    }

    int cellsAlive() const { return int(table->findChildren<tasks::TaskItemCell *>().size()); }

    ui::View window;
    ui::TableView *table = nullptr;
    tasks::PagedCachedList::ModelPtr model;
    std::unique_ptr<tasks::PagedCachedList> list;
};

void BM_TaskListScrollFrame(benchmark::State &state)
{
    Screen screen;
    QImage frame(screen.window.size(), QImage::Format_ARGB32_Premultiplied);
    int mostCells = 0;
    for (auto _ : state) {
        screen.nextOffset(qreal(state.range(0)));
        screen.window.render(&frame);
        mostCells = qMax(mostCells, screen.cellsAlive());
    }
    state.counters["rows"] = screen.table->numberOfRowsInSection(0);
    state.counters["cells_alive_max"] = mostCells;
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TaskListScrollFrame)->Arg(8)->Arg(40)->Arg(400)->Unit(benchmark::kMicrosecond);

} // namespace
