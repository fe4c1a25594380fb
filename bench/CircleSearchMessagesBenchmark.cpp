// The circle messages with 1,000 rows from a fixture (the server stops at 200) and the search results paged
// to 1,000 topics (100 pulls of 10 from a local server): the time of one scroll frame (moving the offset,
// laying out the rows in view and painting the window offscreen), the cells alive while it scrolls, and
// the time of a reload, which measures every row's height again.
#include "circles/CircleSearchResultVc.h"
#include "circles/MyCircleNewInforVc.h"
#include "kit/screens/KQNavigationController.h"
#include "kit/settings/ConfigKeys.h"
#include "kit/settings/DefaultsKeys.h"
#include "kit/user/KQUser.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/containers/Window.h"
#include "platform/ui/scrolling/TableView.h"
#include "platform/ui/scrolling/TableViewCell.h"
#include "support/CannedHttpServer.h"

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

// Serves canned JSON for the messages and search endpoints from a local CannedHttpServer, points
// the API base at it, signs a user in and shows a controller in a 375 x 667 window inside a
// navigation controller. Messages waits until its controller holds all 1,000 messages from the
// single reply; Results waits for the first page and then asks for more pages until it has 1,000
// topics or a pull adds none. Both fixtures hand their table to two templates: one times an offset
// step plus an offscreen render per iteration, the other times a reload followed by layout.
constexpr int kRows = 1000;

const QStringList kTexts = {
    QStringLiteral("学到了"),
    QStringLiteral("分享一个小经验：做问卷前先看清楚题目要求，截图要包含提交成功的页面，昵称和编号别填错。"),
    QStringLiteral("周末和朋友一起去爬山，顺便做了两个分享任务，风景很好，任务也顺利通过了审核。"),
};

// Wraps any payload as {"status":true,"data":...} in compact JSON, the shape both replies share.
QByteArray envelope(const QJsonValue &data)
{
    return QJsonDocument(QJsonObject{{"status", true}, {"data", data}}).toJson(QJsonDocument::Compact);
}

QByteArray messages()
{
    QJsonArray list;
    for (int i = 0; i < kRows; ++i) {
        // Every third message (i % 3 == 0) is a like and carries no "content"; the rest are
        // comments.
        const bool like = i % 3 == 0;
        QJsonObject message{
            {"avatar", "seed_avatar_chenlu.png"},
            {"nick_name", QStringLiteral("用户%1").arg(i % 40)},
            {"create_time", "2024-06-14 10:10"},
            {"type", like ? "like" : "comment"},
            {"topic_id", i + 1},
            {"topic_content_type", i % 2 ? "text" : "image"},
            {"topic_content", i % 2 ? kTexts.at(i % 3) : "seed_topic_pool_1.jpg|seed_topic_pool_2.jpg"}};
        if (!like)
            message.insert("content", kTexts.at(i % 3));
        list.append(message);
    }
    return envelope(list);
}

// The reply never changes, so every pull returns the same five circles and the same ten topics
// with ids 1 to 10.
QByteArray searchPage()
{
    QJsonArray circles;
    for (int i = 0; i < 5; ++i)
        circles.append(
            QJsonObject{{"id", i + 1}, {"title", "摄影"}, {"logo", "seed_circle_13.png"}, {"desc", "拍照"}});
    QJsonArray topics;
    for (int i = 0; i < 10; ++i) {
        QStringList pictures;
        // Topics carry i % 7 pictures; topics 0 and 7 get an empty "content_image".
        for (int k = 0; k < i % 7; ++k)
            pictures << QStringLiteral("seed_topic_pool_%1.jpg").arg(k + 1);
        topics.append(QJsonObject{{"id", i + 1},
                                  {"user_id", 2},
                                  {"nick_name", "陈露"},
                                  {"content_text", kTexts.at(i % 3)},
                                  {"content_image", pictures.join('|')},
                                  {"like_number", i},
                                  {"is_like", "N"},
                                  {"circle_id", 13}});
    }
    return envelope(QJsonObject{{"circle", circles}, {"topic", topics}});
}

// A screen in a phone window, fed by a local server.
struct Screen
{
    explicit Screen(kit::KQBaseViewContrller *controller)
    {
        // The data directory is switched before the defaults are reset, and the token is set on
        // the fresh defaults.
        foundation::Paths::setDataDir(dataDir.path());
        foundation::UserDefaults::resetStandard();
        foundation::UserDefaults::standard().setObject(kit::keys::kAccessToken, "bench-token");
        kit::KQUser::share()->setIsLogin(true);
        // The replies are registered and the API base is set before the controller is put in the
        // window.
        server.setReply("/Circle/MsgList", "application/json", messages());
        server.setReply("/Circle/SearchAll", "application/json", searchPage());
        foundation::Config::shared().setValue(kit::config::kApiBase, server.url(QString()));
        ui::Window::setScreenSize(QSizeF(375, 667));
        window.makeKeyAndVisible();
        screen = controller;
        window.setRootViewController(new kit::KQNavigationController(screen));
    }

    // Polls events in slices of at most 5 ms for up to 10 seconds, then checks once more so the
    // caller can tell a timeout from success.
    static bool waitFor(const std::function<bool()> &done)
    {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return done();
    }

    void nextOffset(qreal step)
    {
        qreal y = table->contentOffset().y() + step;
        // Past the maximum the offset jumps back to 0, so every frame moves the rows.
        if (y > table->maximumContentOffset().y())
            y = 0;
        table->setContentOffset(QPointF(0, y));
    }

    // Counts every TableViewCell under the table at any depth, whatever its subclass.
    int cellsAlive() const { return int(table->findChildren<ui::TableViewCell *>().size()); }

    QTemporaryDir dataDir;
    CannedHttpServer server;
    ui::Window window;
    kit::KQBaseViewContrller *screen = nullptr;
    ui::TableView *table = nullptr;
};

struct Messages : Screen
{
    Messages() : Screen(messagesVc = new circles::MyCircleNewInforVc)
    {
        // The result is not checked: after 10 seconds the fixture goes on with however many
        // messages arrived.
        waitFor([this] { return messagesVc->bodyDatalist().size() == kRows; });
        table = messagesVc->bodyListView();
    }
    circles::MyCircleNewInforVc *messagesVc;
};

struct Results : Screen
{
    Results() : Screen(resultsVc = makeResults())
    {
        // The page number becoming 1 is taken as the sign that the first search reply has been
        // applied.
        waitFor([this] { return resultsVc->currentPage() == 1; });
        while (resultsVc->topicBodyDataArray().size() < kRows) {
            // The count before the pull is captured so the wait can see it grow.
            const qsizetype rows = resultsVc->topicBodyDataArray().size();
            resultsVc->getMoreData();
            // A pull that adds nothing within 10 seconds ends the paging, leaving fewer than 1,000
            // topics.
            if (!waitFor([&] { return resultsVc->topicBodyDataArray().size() > rows; }))
                break;
        }
        // The table is read only after paging, so the benchmark works on the fully loaded list.
        table = resultsVc->bodyListView();
    }
    static circles::CircleSearchResultVc *makeResults()
    {
        auto *results = new circles::CircleSearchResultVc;
        // The key must be set before the controller is shown, because the fixture only waits for
        // the reply.
        results->setSearchKey("摄影");
        return results;
    }
    circles::CircleSearchResultVc *resultsVc;
};

template <typename Fixture> void scrollFrame(benchmark::State &state)
{
    Fixture fixture;
    QImage frame(fixture.window.size(), QImage::Format_ARGB32_Premultiplied);
    int mostCells = 0;
    for (auto _ : state) {
        fixture.nextOffset(qreal(state.range(0)));
        fixture.window.render(&frame);
        // The largest count over all iterations is kept.
        mostCells = qMax(mostCells, fixture.cellsAlive());
    }
    // Only the last section's rows are reported, which leaves out any rows in the sections before
    // it.
    state.counters["rows"] =
        double(fixture.table->numberOfRowsInSection(fixture.table->numberOfSections() - 1));
    state.counters["cells_alive_max"] = mostCells;
    // As a rate, this is the number of iterations divided by the measured time.
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

template <typename Fixture> void reload(benchmark::State &state)
{
    Fixture fixture;
    for (auto _ : state) {
        fixture.table->reloadData();
        // Layout is timed with the reload, so the rows in view are measured and placed again in
        // every iteration.
        fixture.table->layoutIfNeeded();
    }
    state.counters["rows"] =
        double(fixture.table->numberOfRowsInSection(fixture.table->numberOfSections() - 1));
}

void BM_CircleMessagesScrollFrame(benchmark::State &state)
{
    scrollFrame<Messages>(state);
}
// Steps of 8 and 120 points per frame.
BENCHMARK(BM_CircleMessagesScrollFrame)->Arg(8)->Arg(120)->Unit(benchmark::kMicrosecond);

void BM_CircleMessagesReload(benchmark::State &state)
{
    reload<Messages>(state);
}
// The reload is reported in milliseconds, unlike the scroll frames.
BENCHMARK(BM_CircleMessagesReload)->Unit(benchmark::kMillisecond);

void BM_CircleSearchResultsScrollFrame(benchmark::State &state)
{
    scrollFrame<Results>(state);
}
BENCHMARK(BM_CircleSearchResultsScrollFrame)->Arg(8)->Arg(120)->Unit(benchmark::kMicrosecond);

void BM_CircleSearchResultsReload(benchmark::State &state)
{
    reload<Results>(state);
}
BENCHMARK(BM_CircleSearchResultsReload)->Unit(benchmark::kMillisecond);

} // namespace
