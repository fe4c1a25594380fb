// A My Tasks tab and the message centre, each paged to 1,000 rows (100 pulls of 10 from a local server):
// the time of one scroll frame (moving the offset, laying out the rows in view and painting the window
// offscreen), the number of cells alive, and the time of reloading the whole table.
#include "kit/screens/KQNavigationController.h"
#include "kit/settings/ConfigKeys.h"
#include "kit/settings/DefaultsKeys.h"
#include "kit/user/KQUser.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/containers/Window.h"
#include "platform/ui/scrolling/RefreshControlFooter.h"
#include "platform/ui/scrolling/TableView.h"
#include "platform/ui/scrolling/TableViewCell.h"
#include "support/CannedHttpServer.h"
#include "tasks/MsgCenterVC.h"
#include "tasks/PagedCachedList.h"
#include "tasks/TaskInforVC.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <functional>

using namespace velunto;

namespace {

// Signs a user in with a token and an id, gives each of the two endpoints one fixed reply of ten
// records on a local server, and shows a screen in a 375 x 667 window. MyTasks and Messages then
// page until 1,000 rows: each time they wait until neither the header nor the footer is
// refreshing, trigger the next page and wait for the row count to grow. The scroll template moves
// the offset by its argument per iteration and renders offscreen; the reload template parks the
// table at half its maximum offset and times reloadData plus layout there.
constexpr int kRows = 1000;

QByteArray envelope(const QJsonArray &records)
{
    return QJsonDocument(QJsonObject{{"status", true}, {"data", records}}).toJson(QJsonDocument::Compact);
}

// Ten of the user's tasks as "/Task/ManagerList" sends them.
QByteArray taskPage()
{
    // Ids run from 1001 to 1010 and amounts from "0.50" to "9.50", the same on every pull.
    QJsonArray records;
    for (int i = 0; i < 10; ++i)
        records.append(QJsonObject{{"id", 1001 + i},
                                   {"title", QString("任务 %1：注册并完成首次体验，上传截图领取奖励").arg(i)},
                                   {"logo_url", ""},
                                   {"amount", QString("%1.50").arg(i)},
                                   {"point", 0},
                                   {"application_number_virtual", 100 + i},
                                   {"create_time", "05-01"}});
    return envelope(records);
}

// Ten notices as "/Task/MyNotice" sends them: task and system ones, short and long.
QByteArray noticePage()
{
    QJsonArray records;
    for (int i = 0; i < 10; ++i) {
        QString content =
            QStringLiteral("恭喜！「完成一份生活习惯问卷」第二步审核通过，奖励已发放到您的账户。");
        // Notices 0, 3, 6 and 9 carry the text four times over, giving long rows among short ones.
        if (i % 3 == 0)
            content = content.repeated(4);
        QJsonObject notice{{"title", i % 2 ? "任务审核通过" : "系统通知"},
                           {"content", content},
                           {"business_type", i % 2 ? "task" : "system"}};
        // Odd notices are task notices with a business id and a status; even ones are system
        // notices without those keys.
        if (i % 2) {
            notice.insert("business_id", "1002");
            notice.insert("taskStatus", "已通过");
        }
        records.append(notice);
    }
    return envelope(records);
}

// Returns nothing, so callers cannot tell a timeout; the paging loops below simply check the row
// count again.
void waitUntil(const std::function<bool()> &done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// A screen in a phone window, signed in, fed by a local server.
struct Scene
{
    Scene()
    {
        foundation::Paths::setDataDir(dataDir.path());
        foundation::UserDefaults::resetStandard();
        foundation::UserDefaults::standard().setObject(kit::keys::kAccessToken, "bench-token");
        // The user id is stored along with the token.
        foundation::UserDefaults::standard().setObject(kit::keys::kId, "42");
        kit::KQUser::share()->setIsLogin(true);
        server.setReply("/Task/ManagerList", "application/json", taskPage());
        server.setReply("/Task/MyNotice", "application/json", noticePage());
        foundation::Config::shared().setValue(kit::config::kApiBase, server.url(QString()));
        ui::Window::setScreenSize(QSizeF(375, 667));
        window.makeKeyAndVisible();
    }

    void nextOffset(qreal step)
    {
        qreal y = table->contentOffset().y() + step;
        if (y > table->maximumContentOffset().y())
            y = 0;
        table->setContentOffset(QPointF(0, y));
    }
    // Counts every TableViewCell under the table at any depth.
    int cellsAlive() const { return int(table->findChildren<ui::TableViewCell *>().size()); }

    QTemporaryDir dataDir;
    CannedHttpServer server;
    ui::Window window;
    ui::TableView *table = nullptr;
};

// The first tab of My Tasks with 1,000 rows.
struct MyTasks : Scene
{
    MyTasks()
    {
        screen = new tasks::TaskInforVC;
        window.setRootViewController(new kit::KQNavigationController(screen));
        // The first page gives ten rows, so paging starts only once they are in.
        waitUntil([this] { return rows() >= 10; });
        // Only the first tab's list is paged, and its table is the one measured.
        tasks::PagedCachedList *list = screen->listAt(0);
        while (rows() < kRows) {
            const int before = rows();
            // Both refreshes must be idle before the footer pull, so the next page is not asked
            // for while a request is running.
            waitUntil([list] { return !list->header()->isRefreshing() && !list->footer()->isRefreshing(); });
            list->footerRefresh();
            // before is captured by value, so the wait compares against the count from before this
            // pull.
            waitUntil([this, before] { return rows() > before; });
        }
        table = list->table();
    }
    int rows() const
    {
        // Rows come from the model stored under "in"; until that model exists the count is 0.
        const auto model = screen->modelDict().value(QStringLiteral("in"));
        return model ? int(model->dataSource().size()) : 0;
    }
    tasks::TaskInforVC *screen = nullptr;
};

// The message centre with 1,000 notices.
struct Messages : Scene
{
    Messages()
    {
        screen = new tasks::MsgCenterVC;
        window.setRootViewController(new kit::KQNavigationController(screen));
        waitUntil([this] { return rows() >= 10; });
        while (rows() < kRows) {
            const int before = rows();
            // Both the footer and the header must be idle before the next page is requested.
            waitUntil(
                [this] { return !screen->footer()->isRefreshing() && !screen->header()->isRefreshing(); });
            screen->beginRefreshNextPageData();
            waitUntil([this, before] { return rows() > before; });
        }
        table = screen->bodyTableView();
    }
    // Rows are the message centre's own data source, read directly.
    int rows() const { return int(screen->dataSource().size()); }
    tasks::MsgCenterVC *screen = nullptr;
};

template <typename S> void scrollFrame(benchmark::State &state)
{
    S scene;
    // The image matches the window's size, so each render paints the whole window.
    QImage frame(scene.window.size(), QImage::Format_ARGB32_Premultiplied);
    int mostCells = 0;
    for (auto _ : state) {
        scene.nextOffset(qreal(state.range(0)));
        scene.window.render(&frame);
        // The largest count over all iterations is kept.
        mostCells = qMax(mostCells, scene.cellsAlive());
    }
    // Rows are read from section 0 of the table.
    state.counters["rows"] = scene.table->numberOfRowsInSection(0);
    state.counters["cells_alive_max"] = mostCells;
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

template <typename S> void reload(benchmark::State &state)
{
    S scene;
    // With, say, a maximum offset of 60,000 points, the reloads run at 30,000, with rows from the
    // middle in view.
    scene.table->setContentOffset(QPointF(0, scene.table->maximumContentOffset().y() / 2));
    for (auto _ : state) {
        scene.table->reloadData();
        // The rows in view are laid out again before the next frame.
        scene.table->layoutIfNeeded();
    }
    state.counters["rows"] = scene.table->numberOfRowsInSection(0);
    // Cells are counted once, after the last reload, rather than as a maximum.
    state.counters["cells_alive"] = scene.cellsAlive();
}

void BM_MyTasksScrollFrame(benchmark::State &state)
{
    scrollFrame<MyTasks>(state);
}
// Steps of 8 and 120 points per frame.
BENCHMARK(BM_MyTasksScrollFrame)->Arg(8)->Arg(120)->Unit(benchmark::kMicrosecond);

void BM_MessagesScrollFrame(benchmark::State &state)
{
    scrollFrame<Messages>(state);
}
BENCHMARK(BM_MessagesScrollFrame)->Arg(8)->Arg(120)->Unit(benchmark::kMicrosecond);

void BM_MyTasksReload(benchmark::State &state)
{
    reload<MyTasks>(state);
}
// Reloads are reported in microseconds.
BENCHMARK(BM_MyTasksReload)->Unit(benchmark::kMicrosecond);

void BM_MessagesReload(benchmark::State &state)
{
    reload<Messages>(state);
}
BENCHMARK(BM_MessagesReload)->Unit(benchmark::kMicrosecond);

} // namespace
