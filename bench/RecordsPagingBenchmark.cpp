// The withdrawal records paged to 1,000 rows (100 pulls of 10 from a local server): the time of one scroll
// frame over them (moving the offset, laying out the rows in view and painting the window offscreen), the
// number of cells alive, and the time of one page from the pull to the reloaded table.
#include "kit/screens/KQNavigationController.h"
#include "kit/settings/ConfigKeys.h"
#include "kit/settings/DefaultsKeys.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/containers/Window.h"
#include "platform/ui/scrolling/TableView.h"
#include "platform/ui/scrolling/TableViewCell.h"
#include "support/CannedHttpServer.h"
#include "usercentre/PurseHistoryVC.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace velunto;

namespace {

constexpr int kRows = 1000;

QByteArray pageOfTen()
{
    QJsonArray records;
    for (int i = 0; i < 10; ++i)
        records.append(QJsonObject{{"desc", "余额提现"},
                                   {"amount", QString("%1.50").arg(10 + i)},
                                   {"apply_time", "2024-05-01 10:00"},
                                   {"status", 1 + i % 5}});
    return QJsonDocument(QJsonObject{{"status", true}, {"data", records}}).toJson(QJsonDocument::Compact);
}

// The records screen in a phone window, fed by a local server.
struct Records
{
    Records()
    {
        foundation::Paths::setDataDir(dataDir.path());
        foundation::UserDefaults::resetStandard();
        foundation::UserDefaults::standard().setObject(kit::keys::kAccessToken, "bench-token");
        server.setReply("/User/WithdrawRecordList", "application/json", pageOfTen());
        foundation::Config::shared().setValue(kit::config::kApiBase, server.url(QString()));
        ui::Window::setScreenSize(QSizeF(375, 667));
        window.makeKeyAndVisible();
        screen = new usercentre::PurseHistoryVC;
        window.setRootViewController(new kit::KQNavigationController(screen));
        waitForRows(10);
        while (screen->listDataSource().size() < kRows)
            nextPage();
        table = screen->bodyTableView();
    }

    void waitForRows(int rows)
    {
        QElapsedTimer timer;
        timer.start();
        while (screen->listDataSource().size() < rows && timer.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    void nextPage()
    {
        const int rows = int(screen->listDataSource().size());
        screen->footViewBeginRefresh();
        waitForRows(rows + 10);
    }

    void nextOffset(qreal step)
    {
        qreal y = table->contentOffset().y() + step;
        if (y > table->maximumContentOffset().y())
            y = 0;
        table->setContentOffset(QPointF(0, y));
    }

    int cellsAlive() const { return int(table->findChildren<ui::TableViewCell *>().size()); }

    QTemporaryDir dataDir;
    CannedHttpServer server;
    ui::Window window;
    usercentre::PurseHistoryVC *screen = nullptr;
    ui::TableView *table = nullptr;
};

void BM_RecordsScrollFrame(benchmark::State &state)
{
    Records records;
    QImage frame(records.window.size(), QImage::Format_ARGB32_Premultiplied);
    int mostCells = 0;
    for (auto _ : state) {
        records.nextOffset(qreal(state.range(0)));
        records.window.render(&frame);
        mostCells = qMax(mostCells, records.cellsAlive());
    }
    state.counters["rows"] = double(records.screen->listDataSource().size());
    state.counters["cells_alive_max"] = mostCells;
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RecordsScrollFrame)->Arg(8)->Arg(120)->Unit(benchmark::kMicrosecond);

void BM_RecordsNextPage(benchmark::State &state)
{
    Records records;
    int mostCells = 0;
    for (auto _ : state) {
        records.nextPage();
        mostCells = qMax(mostCells, records.cellsAlive());
    }
    // The same counters as the scroll frames: the CSV report has one column each.
    state.counters["rows"] = double(records.screen->listDataSource().size());
    state.counters["cells_alive_max"] = mostCells;
}
BENCHMARK(BM_RecordsNextPage)->Iterations(50)->Unit(benchmark::kMillisecond);

} // namespace
