/*
 * Tests the paged, cached task list from the outside. A screen hosts one list bound to a table and
 * a hidden empty view, and a sandbox server with injected faults answers the page requests. Each
 * test drives the header or footer refresh control, advances the test clock and waits for the
 * reply. The tests check when the cached first page shows, when the server's first page replaces
 * it and becomes the new cache, how next pages append and are counted, and which replies are
 * dropped. Every helper that reads rows or the model needs `screen` to have been set by `open`
 * first.
 */
#include "tasks/PagedCachedList.h"
#include "kit/browsing/PullDownNormalHeader.h"
#include "kit/screens/KQBaseViewContrller.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/containers/Window.h"
#include "platform/ui/scrolling/RefreshControlFooter.h"
#include "platform/ui/scrolling/TableView.h"
#include "support/EventWait.h"
#include "support/screen/ScreenTest.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>

namespace velunto::tasks {
namespace {

using testing::waitFor;

const QString kPagedListPath = QStringLiteral("/Task/List");
// The begin animation plus a 20 ms margin: once the clock has moved this far, the control has
// started refreshing and the page request has been sent.
constexpr int kPagedListControlMs = ui::RefreshControl::kBeginAnimationMs + 20;

// A screen with one task list of a category, as the home tab builds each of its lists.
class ListScreen : public kit::KQBaseViewContrller
{
public:
    // The key is sent as the request's `type` field (test below: key "4" gives type "4") and also
    // names the cache file.
    explicit ListScreen(QString key) : m_key(std::move(key)) {}

    // Owned by the screen, its Qt parent; set only once the view has loaded.
    PagedCachedList *list = nullptr;
    ui::View *empty = nullptr;
    // Stays null until the list hands over its first model through `setModel`.
    PagedCachedList::ModelPtr model;

protected:
    void viewDidLoad() override
    {
        kit::KQBaseViewContrller::viewDidLoad();
        auto *table = new ui::TableView(QRectF(QPointF(0, 0), viewContent()->frame().size()),
                                        ui::TableView::Style::Plain);
        viewContent()->addSubview(table);
        // Covers the whole table and starts hidden; the tests read its hidden flag to tell whether
        // the empty state is showing.
        empty = new ui::View(table->bounds());
        empty->setViewHidden(true);
        table->addSubview(empty);
        PagedCachedList::Configuration configuration;
        configuration.key = m_key;
        configuration.table = table;
        // The list reads and writes its model only through these two closures, so `model` here is
        // always the one the list currently holds.
        configuration.model = [this] { return model; };
        configuration.setModel = [this](PagedCachedList::ModelPtr m) { model = std::move(m); };
        configuration.screen = this;
        // The unnamed bool is ignored; only the key and the page number reach the category
        // request.
        configuration.requestPage = [this](kit::DownLoadTools &tool, int page, bool, QObject &context,
                                           TaskListApi::PageDone done) {
            TaskListApi::categoryPage(tool, m_key, page, context, std::move(done));
        };
        configuration.emptyView = empty;
        list = new PagedCachedList(std::move(configuration), this);
    }

private:
    QString m_key;
};

class PagedCachedListTest : public testing::ScreenTest
{
protected:
    ListScreen *open(const QString &key)
    {
        auto *opened = new ListScreen(key);
        show(opened);
        return opened;
    }

    int rows() { return screen->list->table()->numberOfRowsInSection(0); }
    // Expects a model and a row in range: call it only after a reply or the cached page has filled
    // the list.
    QString titleAt(int row) { return screen->model->dataSource().at(row).toMap().value("title").toString(); }

    // Pulls the header or the footer and waits until the reply (or its absence) has been handled.
    void pullDown()
    {
        screen->list->beginRefreshing();
        advance(kPagedListControlMs);
        // Fails the test if the header is still refreshing after 10 s.
        ASSERT_TRUE(waitFor([&] { return !screen->list->header()->isRefreshing(); }, 10000));
        // The band goes back up before an empty view shows.
        advance(ui::RefreshControl::kEndAnimationMs + 20);
    }
    void pullUp()
    {
        screen->list->footer()->beginRefreshing();
        advance(kPagedListControlMs);
        ASSERT_TRUE(waitFor([&] { return !screen->list->footer()->isRefreshing(); }, 10000));
        advance(0);
    }

    // The `page` field of every list request since `from`.
    QStringList pagesSince(qsizetype from)
    {
        QStringList pages;
        // Request logs grow for the whole sandbox, so callers pass the count taken before their
        // own actions and see only the pages those actions asked for.
        const QList<QJsonObject> requests = sandbox().requests(kPagedListPath);
        for (qsizetype i = from; i < requests.size(); ++i)
            pages << requests[i].value("fields").toObject().value("page").toString();
        return pages;
    }
    qsizetype requestCount() { return sandbox().requests(kPagedListPath).size(); }

    static void writeCache(const QString &key, int count)
    {
        QVariantList records;
        for (int i = 0; i < count; ++i)
            records << QVariantMap{
                {"id", 900 + i}, {"title", QStringLiteral("缓存任务%1").arg(i)}, {"amount", 1}};
        ASSERT_TRUE(PagedCachedList::writeCache(key, records));
    }
    static int cachedCount(const QString &key)
    {
        const std::optional<QVariantList> cached = PagedCachedList::readCache(key);
        // -1 marks a cache that could not be read, which keeps it apart from a cache holding no
        // records.
        return cached ? int(cached->size()) : -1;
    }

    ListScreen *screen = nullptr;
};

TEST_F(PagedCachedListTest, TheCachedFirstPageShowsAtOnceThenTheServersPageReplacesIt)
{
    writeCache("4", 2);
    // One reply held back 400 ms leaves time to check the cached rows while the request is still
    // pending.
    sandbox().setFault(kPagedListPath, {{"delay_ms", 400}, {"times", 1}});
    screen = open("4");
    const qsizetype before = requestCount();

    screen->list->beginRefreshing();
    advance(kPagedListControlMs);
    // The request has left; its reply is held back, and the cached rows show meanwhile.
    EXPECT_EQ(rows(), 2);
    EXPECT_EQ(titleAt(0), "缓存任务0");
    ASSERT_TRUE(waitFor([&] { return !screen->list->header()->isRefreshing(); }, 10000));

    // The server's first page for this category holds 10 tasks, replacing the 2 cached ones.
    EXPECT_EQ(rows(), 10);
    EXPECT_EQ(screen->model->currentPage(), 1);
    EXPECT_NE(titleAt(0), "缓存任务0");
    EXPECT_TRUE(screen->empty->isViewHidden());
    const QJsonObject fields = sandbox().requests(kPagedListPath).at(before).value("fields").toObject();
    EXPECT_EQ(fields.value("type").toString(), "4");
    EXPECT_EQ(fields.value("page").toString(), "1");
    // The server's first page is the new cache, as received.
    const std::optional<QVariantList> cached = PagedCachedList::readCache("4");
    ASSERT_TRUE(cached);
    ASSERT_EQ(cached->size(), 10);
    EXPECT_EQ(cached->first().toMap().value("title").toString(), titleAt(0));
    EXPECT_EQ(PagedCachedList::cacheFilePath("4"), dataDir() + "/Caches/4.plist");
}

TEST_F(PagedCachedListTest, AFirstPageThatBringsNoRowsKeepsTheCacheFile)
{
    struct Case
    {
        const char *name;
        QJsonObject fault;
        int rows;
        bool emptyShown;
    };
    // Replies that parse to no records clear the rows and show the empty view. Parse, empty-body,
    // connection and server failures leave the 2 cached rows with the empty view hidden. In every
    // case the cache file keeps its 2 records.
    const Case cases[] = {
        {"status true, no records", {{"body", R"({"status":true,"data":[]})"}}, 0, true},
        {"status false", {{"body", R"({"status":false,"errMessage":"x"})"}}, 0, true},
        {"not JSON", {{"body", "garbage"}}, 2, false},
        {"an empty body", {{"body", "empty"}, {"content_type", "text/html"}}, 2, false},
        {"a dropped connection", {{"drop", true}}, 2, false},
        {"a server error", {{"status", 500}}, 2, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case rewrites the cache and opens a fresh screen, so no case depends on the one
        // before it.
        writeCache("6", 2);
        screen = open("6");
        QJsonObject fault = c.fault;
        // Twice: the client sends a request again once when its kept-alive connection drops.
        fault.insert("times", 2);
        sandbox().setFault(kPagedListPath, fault);
        pullDown();
        EXPECT_EQ(rows(), c.rows);
        EXPECT_EQ(screen->empty->isViewHidden(), !c.emptyShown);
        EXPECT_EQ(cachedCount("6"), 2);
        // Cleared here so no leftover fault reaches the next case's screen.
        sandbox().clearFaults();
    }
}

TEST_F(PagedCachedListTest, CachedRowsAreNotLeftUnderTheEmptyViewOfAnEarlierEmptyReply)
{
    writeCache("6", 2);
    screen = open("6");
    sandbox().setFault(kPagedListPath, {{"body", R"({"status":false})"}, {"times", 2}});
    pullDown();
    // The empty reply cleared the rows but left the cache file in place, which the next refresh
    // draws on.
    ASSERT_EQ(rows(), 0);
    ASSERT_FALSE(screen->empty->isViewHidden());

    // The next refresh shows the cached rows; its request fails, so they stay.
    sandbox().setFault(kPagedListPath, {{"drop", true}, {"times", 2}});
    pullDown();
    EXPECT_EQ(rows(), 2);
    EXPECT_TRUE(screen->empty->isViewHidden());
}

TEST_F(PagedCachedListTest, NextPagesAppendAndAnEmptyPageStillCounts)
{
    screen = open("4"); // 11 tasks: a full page, one more, then nothing
    const qsizetype before = requestCount();

    // Pulled up before any model: page 1 starts the list, and is not cached.
    pullUp();
    EXPECT_EQ(rows(), 10);
    EXPECT_EQ(screen->model->currentPage(), 1);
    EXPECT_FALSE(QFile::exists(PagedCachedList::cacheFilePath("4")));

    pullUp();
    EXPECT_EQ(rows(), 11);
    EXPECT_EQ(screen->model->currentPage(), 2);
    pullUp();
    // Page 3 brings no rows, yet the page count still moves to 3.
    EXPECT_EQ(rows(), 11);
    EXPECT_EQ(screen->model->currentPage(), 3);
    pullUp();
    // Because the empty page counted, the fourth pull asks for page 4 rather than page 3 again.
    EXPECT_EQ(pagesSince(before), QStringList({"1", "2", "3", "4"}));
}

TEST_F(PagedCachedListTest, APullUpWhileTheHeaderRefreshesSendsNothing)
{
    screen = open("4");
    sandbox().setFault(kPagedListPath, {{"delay_ms", 500}, {"times", 1}});
    const qsizetype before = requestCount();
    screen->list->beginRefreshing();
    advance(kPagedListControlMs);
    screen->list->footer()->beginRefreshing();
    advance(kPagedListControlMs);
    // The footer refused to start while the header was refreshing, so only the header's page 1
    // went out.
    EXPECT_FALSE(screen->list->footer()->isRefreshing());
    ASSERT_TRUE(waitFor([&] { return !screen->list->header()->isRefreshing(); }, 10000));
    EXPECT_EQ(pagesSince(before), QStringList({"1"}));
}

TEST_F(PagedCachedListTest, APullDownAfterThreePagesFallsBackToTheCachedFirstPage)
{
    screen = open("1"); // every task: three pages and more
    pullDown();
    // A first page holding a null count is cached all the same, with that key left out.
    const std::optional<QVariantList> cached = PagedCachedList::readCache("1");
    ASSERT_TRUE(cached);
    ASSERT_EQ(cached->size(), 10);
    int nulls = 0;
    for (int i = 0; i < 10; ++i) {
        const QVariantMap received = screen->model->dataSource().at(i).toMap();
        if (received.value("application_number_virtual").isNull()) {
            ++nulls;
            EXPECT_FALSE(cached->at(i).toMap().contains("application_number_virtual"));
            EXPECT_EQ(cached->at(i).toMap().value("id"), received.value("id"));
        }
    }
    // Makes sure the seeded data really holds a null, so the loop above checks something.
    EXPECT_GE(nulls, 1);
    pullUp();
    pullUp();
    ASSERT_EQ(rows(), 30);
    const QString firstTitle = titleAt(0);

    sandbox().setFault(kPagedListPath, {{"delay_ms", 400}, {"times", 1}});
    screen->list->beginRefreshing();
    advance(kPagedListControlMs);
    // While the reply is held back, the 30 loaded rows give way at once to the 10 cached
    // first-page rows.
    EXPECT_EQ(rows(), 10);
    EXPECT_EQ(titleAt(0), firstTitle);
    ASSERT_TRUE(waitFor([&] { return !screen->list->header()->isRefreshing(); }, 10000));
    EXPECT_EQ(rows(), 10);
    EXPECT_EQ(screen->model->currentPage(), 1);
}

TEST_F(PagedCachedListTest, ANextPageThatArrivesAfterAPullDownIsDropped)
{
    screen = open("1");
    pullDown();
    const qsizetype before = requestCount();

    // Page 2 is held back while the user pulls down; page 1 comes first.
    sandbox().setFault(kPagedListPath, {{"delay_ms", 1500}, {"times", 1}});
    screen->list->footer()->beginRefreshing();
    advance(kPagedListControlMs);
    // Waits until the page 2 request has reached the sandbox, so the pull-down starts while that
    // request is in flight.
    ASSERT_TRUE(waitFor([&] { return requestCount() == before + 1; }));
    screen->list->beginRefreshing();
    advance(kPagedListControlMs);
    ASSERT_TRUE(waitFor([&] { return !screen->list->header()->isRefreshing(); }, 10000));
    ASSERT_TRUE(waitFor([&] { return !screen->list->footer()->isRefreshing(); }, 10000));
    advance(0);
    EXPECT_EQ(rows(), 10);
    // The late page 2 was not appended: the list still shows one page.
    EXPECT_EQ(screen->model->currentPage(), 1);

    pullUp();
    // The dropped page was not counted, so the next pull-up asks for page 2 again and the list
    // grows to 20 rows.
    EXPECT_EQ(pagesSince(before), QStringList({"2", "1", "2"}));
    EXPECT_EQ(rows(), 20);
}

TEST_F(PagedCachedListTest, OnlyPlainKeysNameACacheFile)
{
    // Keys that are empty, climb directories, hold a space or a slash, or use non-ASCII letters
    // name no file, so writing a cache under them fails.
    for (const QString key : {"../x", "", "a b", "a/b", "类"})
        EXPECT_EQ(PagedCachedList::cacheFilePath(key), QString()) << key.toStdString();
    EXPECT_FALSE(PagedCachedList::writeCache("../x", {QVariantMap{{"id", 1}}}));
    EXPECT_TRUE(PagedCachedList::cacheFilePath("my_task-2").endsWith("/Caches/my_task-2.plist"));
}

} // namespace
} // namespace velunto::tasks
