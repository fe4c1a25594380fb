#include "kit/requests/RequestHandle.h"
#include "kit/requests/ApiCall.h"
#include "kit/requests/DownLoadTools.h"
#include "kit/requests/LatestRequest.h"
#include "kit/screens/KQBaseViewContrller.h"
#include "kit/settings/DefaultsKeys.h"
#include "platform/net/HttpClient.h"
#include "support/EventWait.h"
#include "support/screen/ScreenTest.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <memory>

namespace velunto::testing {
namespace request_handle_test {

const QString kHandlePath = QStringLiteral("/Task/List?");
const QString kHandleLogged = QStringLiteral("/Task/List");

class RequestHandleTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        m_screen = new kit::KQBaseViewContrller;
        show(m_screen);
    }

    kit::DownLoadTools &tool() { return *m_screen->downLoadTools(); }

    // Sends a list request whose completion counts into `heard`.
    kit::RequestHandle send(int &heard)
    {
        return kit::ApiCall::post(tool(), kHandlePath, kit::ApiCall::credentials(), *m_screen,
                                  [&heard](const kit::ApiReply &) { ++heard; });
    }

    // Sends a request and waits until it has reached the sandbox, which holds every answer `delayMs` long.
    kit::RequestHandle sendReceived(int &heard)
    {
        const qsizetype before = sandbox().requests(kHandleLogged).size();
        kit::RequestHandle handle = send(heard);
        EXPECT_TRUE(waitFor([&] { return sandbox().requests(kHandleLogged).size() > before; }));
        return handle;
    }

    void delayReplies() { ASSERT_TRUE(sandbox().setFault(kHandlePath, {{"delay_ms", 300}, {"times", 2}})); }

    kit::KQBaseViewContrller *m_screen = nullptr;
};

// A request cancelled after it reached the server is gone from its client, and its reply (due before a
// later one's) is never heard; a finished request's handle is empty and cancelling it does nothing.
TEST_F(RequestHandleTest, ACancelledRequestIsNeverHeardAndAFinishedHandleIsEmpty)
{
    delayReplies();
    int cancelledHeard = 0;
    int laterHeard = 0;
    kit::RequestHandle cancelled = sendReceived(cancelledHeard);
    EXPECT_TRUE(cancelled.isPending());
    kit::RequestHandle later = sendReceived(laterHeard);
    const qsizetype inFlight = tool().manager()->requests().size();
    cancelled.cancel();
    EXPECT_FALSE(cancelled.isPending());
    EXPECT_EQ(tool().manager()->requests().size(), inFlight - 1);
    ASSERT_TRUE(waitFor([&] { return laterHeard == 1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(cancelledHeard, 0);

    EXPECT_FALSE(later.isPending()) << "finished";
    int nextHeard = 0;
    kit::RequestHandle next = send(nextHeard);
    later.cancel();
    cancelled.cancel();
    kit::RequestHandle().cancel();
    EXPECT_TRUE(next.isPending()) << "an empty handle cancels nothing else";
    ASSERT_TRUE(waitFor([&] { return nextHeard == 1; }));
    EXPECT_EQ(laterHeard, 1);
}

// A newer request replaces the one held, which is cancelled; the holder cancels its request when it goes.
TEST_F(RequestHandleTest, ReplacingCancelsTheRequestHeld)
{
    delayReplies();
    int firstHeard = 0;
    int secondHeard = 0;
    kit::LatestRequest latest;
    latest.replace(sendReceived(firstHeard));
    latest.replace(sendReceived(secondHeard));
    EXPECT_TRUE(latest.isPending());
    ASSERT_TRUE(waitFor([&] { return secondHeard == 1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(firstHeard, 0);
    EXPECT_FALSE(latest.isPending());

    int droppedHeard = 0;
    int keptHeard = 0;
    kit::RequestHandle kept = send(keptHeard);
    {
        kit::LatestRequest holder;
        holder.replace(send(droppedHeard));
    }
    ASSERT_TRUE(waitFor([&] { return keptHeard == 1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(droppedHeard, 0);
}

// A handle may outlive the tool that sent its request: it is empty, and cancelling it is safe.
TEST_F(RequestHandleTest, AHandleOutlivingItsToolIsEmpty)
{
    auto tool = std::make_unique<kit::DownLoadTools>();
    bool heard = false;
    kit::RequestHandle handle = kit::ApiCall::post(*tool, kHandlePath, kit::ApiCall::credentials(), *m_screen,
                                                   [&heard](const kit::ApiReply &) { heard = true; });
    EXPECT_TRUE(handle.isPending());
    tool.reset();
    EXPECT_FALSE(handle.isPending());
    handle.cancel();
    kit::RequestHandle moved = std::move(handle);
    moved.cancel();
    QCoreApplication::processEvents();
    EXPECT_FALSE(heard);
}

// The answer queued for a request that was not sent (no token) is cancelled like a reply.
TEST_F(RequestHandleTest, TheNotSentAnswerCanBeCancelled)
{
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancelled" : "kept");
        int heard = 0;
        kit::RequestHandle handle =
            kit::ApiCall::post(tool(), kHandlePath, {{kit::keys::kAccessToken, QString()}}, *m_screen,
                               [&heard](const kit::ApiReply &reply) {
                                   EXPECT_TRUE(reply.isNotSent());
                                   ++heard;
                               });
        EXPECT_TRUE(handle.isPending());
        if (cancel)
            handle.cancel();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(heard, cancel ? 0 : 1);
        EXPECT_FALSE(handle.isPending());
    }
}

} // namespace request_handle_test
} // namespace velunto::testing
