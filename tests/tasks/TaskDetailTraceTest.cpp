/*
 * Checks that the task detail screen's page traces are logged through the trace category, which
 * stays off unless a filter rule turns it on. SetUp installs a message handler that records every
 * Qt log line in g_logged as "category: text", traced() searches those lines, and TearDown puts
 * back the previous handler and clears the filter rules so later tests start from the defaults.
 */
#include "kit/requests/TraceLog.h"
#include "platform/ui/containers/Window.h"
#include "support/EventWait.h"
#include "support/screen/ScreenTest.h"
#include "tasks/TaskDetailVC.h"

#include <QLoggingCategory>
#include <QStringList>

namespace velunto::tasks::task_detail_trace_test {
namespace {

using testing::waitFor;

// Upper bound in milliseconds, passed to waitFor, for the page to load and log.
constexpr int kEngineWait = 20000;

// Every message logged while a test runs, as "category: text".
QStringList g_logged;

void recordMessage(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    // The category comes first so a test can assert which category a line went through, not only
    // its text.
    g_logged << QStringLiteral("%1: %2").arg(QString::fromLatin1(context.category), message);
}

class TaskDetailTraceTest : public testing::ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        g_logged.clear();
        // The list is cleared before the handler goes in, so lines from an earlier test can never
        // satisfy traced().
        m_previous = qInstallMessageHandler(recordMessage);
    }
    void TearDown() override
    {
        qInstallMessageHandler(m_previous);
        // An empty rule string drops the debug=true rule a test set, so the trace category goes
        // back to being off.
        QLoggingCategory::setFilterRules(QString());
        ScreenTest::TearDown();
    }

    // Substring match, so a line matches whatever category prefix or trailing text it carries.
    bool traced(const QString &text) const
    {
        return std::any_of(g_logged.begin(), g_logged.end(),
                           [&](const QString &line) { return line.contains(text); });
    }

private:
    QtMessageHandler m_previous = nullptr;
};

TEST_F(TaskDetailTraceTest, PageTracesGoThroughTheTraceCategoryWhichIsOffByDefault)
{
    EXPECT_FALSE(kit::traceLog().isDebugEnabled());
    EXPECT_STREQ(kit::traceLog().categoryName(), "velunto.trace");

    // The rule is set before the screen is created and shown, so the trace from its first load is
    // not filtered out.
    QLoggingCategory::setFilterRules(QStringLiteral("velunto.trace.debug=true"));
    auto *screen = new TaskDetailVC;
    screen->setTaskData({{"id", 1001}, {"stepUrl", sandbox().apiBase() + "/Task/Step/id/1001"}});
    show(screen);
    // Waits for any trace from this screen. The next check then pins the exact category and load
    // step, and prints the whole log if it fails.
    EXPECT_TRUE(waitFor([&] { return traced(QStringLiteral("---调用js方法--TaskDetailVC")); }, kEngineWait));
    EXPECT_TRUE(traced(QStringLiteral("velunto.trace: ---调用js方法--TaskDetailVC  didFinishLoad")))
        << g_logged.join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace velunto::tasks::task_detail_trace_test
