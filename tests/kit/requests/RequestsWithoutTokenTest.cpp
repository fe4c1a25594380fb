/*
 * Checks that a request naming an empty access token is held back on every sending route: a GET
 * whose URL carries the token, a POST field and the form path. The held-back request still
 * completes asynchronously with a not-sent reply, shows no toast, and never reaches the sandbox.
 * After storeLogin the same lambda sends a real request, and the sandbox's request log shows that
 * only this one arrived. A screen deleted before the not-sent reply is delivered gets no callback.
 */
#include "kit/requests/ApiCall.h"
#include "kit/requests/ApiFailureToast.h"
#include "kit/requests/DownLoadTools.h"
#include "kit/screens/KQBaseViewContrller.h"
#include "kit/settings/DefaultsKeys.h"
#include "kit/settings/Settings.h"
#include "kit/widgets/KQToastView.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/containers/Window.h"
#include "support/EventWait.h"
#include "support/ViewQuery.h"
#include "support/screen/ScreenTest.h"

#include <QCoreApplication>
#include <functional>
#include <optional>

namespace velunto::testing {
namespace requests_without_token_test {

class RequestsWithoutTokenTest : public ScreenTest
{
};

// A request that names the access token with nothing in it, on any way of sending, never leaves: its
// completion hears that it was not sent, later, and no toast tells of it. The same request with a token goes
// out as before.
TEST_F(RequestsWithoutTokenTest, ARequestForASignedInUserWithoutATokenIsNotSent)
{
    const QString path = QStringLiteral("/User/GetUserBonus?");
    const QString logged = QStringLiteral("/User/GetUserBonus");
    struct Case
    {
        const char *name;
        std::function<void(kit::KQBaseViewContrller &, kit::ApiCall::Done)> send;
    };
    const Case cases[] = {
        {"query of a GET",
         [&](kit::KQBaseViewContrller &screen, kit::ApiCall::Done done) {
             // The token is read inside each lambda when it is called, so the signed-in round
             // sends the token that storeLogin saved.
             kit::ApiCall::getAddress(*screen.downLoadTools(), kit::ApiCall::urlWithToken(path), screen,
                                      std::move(done));
         }},
        {"field of a POST",
         [&](kit::KQBaseViewContrller &screen, kit::ApiCall::Done done) {
             kit::ApiCall::post(*screen.downLoadTools(), path,
                                {{kit::keys::kAccessToken, kit::storedAccessToken()}}, screen,
                                std::move(done));
         }},
        {"field of the form path",
         [&](kit::KQBaseViewContrller &screen, kit::ApiCall::Done done) {
             kit::ApiCall::postForm(screen, path, {{kit::keys::kAccessToken, kit::storedAccessToken()}},
                                    std::move(done));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The previous round signed in, so each case first removes the token to start signed out
        // again.
        foundation::UserDefaults::standard().removeObjectForKey(kit::keys::kAccessToken);
        auto *screen = new kit::KQBaseViewContrller;
        show(screen);
        // The sandbox log for this path before either send, so the final count shows whether the
        // unsent attempt ever arrived.
        const qsizetype before = sandbox().requests(logged).size();
        std::optional<kit::ApiReply> heard;
        c.send(*screen, [&heard](const kit::ApiReply &reply) { heard = reply; });
        // An empty `heard` here shows that the not-sent reply was delivered later and not from
        // inside the send call.
        EXPECT_FALSE(heard) << "answered before the caller went on";
        ASSERT_TRUE(waitFor([&] { return heard.has_value(); }));
        EXPECT_TRUE(heard->isNotSent());
        // toastApiFailure counts the not-sent reply as a failure, yet no toast view becomes
        // visible for it.
        EXPECT_TRUE(kit::toastApiFailure(*heard)) << "it did not do what was asked";
        EXPECT_TRUE(visibleViews<kit::KQToastView>(&window()).isEmpty());

        // Signed in, the same request goes out and is answered.
        ASSERT_TRUE(storeLogin());
        // Cleared so that the wait below needs the signed-in reply and not the not-sent one.
        heard.reset();
        c.send(*screen, [&heard](const kit::ApiReply &reply) { heard = reply; });
        ASSERT_TRUE(waitFor([&] { return heard.has_value(); }));
        EXPECT_TRUE(heard->isAnswered());
        EXPECT_TRUE(heard->isStatusTrue());
        EXPECT_EQ(sandbox().requests(logged).size(), before + 1) << "only the signed-in one was sent";
    }
}

// A screen closed before the answer of an unsent request hears nothing.
TEST_F(RequestsWithoutTokenTest, AClosedScreenHearsNothingOfAnUnsentRequest)
{
    auto *screen = new kit::KQBaseViewContrller;
    show(screen);
    bool heard = false;
    kit::ApiCall::post(*screen->downLoadTools(), QStringLiteral("/User/GetUserBonus?"),
                       {{kit::keys::kAccessToken, QString()}}, *screen,
                       [&heard](const kit::ApiReply &) { heard = true; });
    delete screen;
    // Two rounds of events give the queued not-sent reply its chance to arrive, so an empty
    // `heard` means the deleted screen was skipped.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(heard);
}

} // namespace requests_without_token_test
} // namespace velunto::testing
