#include "StartupFixture.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/services/PushClient.h"
#include "support/EventWait.h"

#include <QJsonObject>

using namespace velunto;
using namespace velunto::testing;

TEST_F(StartupFixture, ANotifyToTheAliasReachesAnAppStartedAgainSinceTheLogin)
{
    const QString alias = storeLoginWithAlias();
    auto &push = services::PushClient::shared();
    launch();
    bool registered = false;
    // What the login screen does with the token reply's alias.
    push.setTagsWithAlias({"user"}, alias, [&](const QStringList &) { registered = true; });
    ASSERT_TRUE(waitFor([&] { return registered; }, 15000));

    // The app ends and starts again: nothing but the data folder is left of the first run.
    delegate.reset();
    push.reset();
    launch();
    const QJsonObject payload{{"aps", QJsonObject{{"alert", QStringLiteral("您有新任务")}, {"badge", 1}}},
                              {"businessType", "task_spread"},
                              {"businessId", "1001"}};
    // The channel acknowledges the new connection once it has replaced the first run's, which it may not
    // yet have seen closing: from then on the notice goes to the new one alone.
    ASSERT_TRUE(waitFor([&] { return push.isRegistered(); }, 15000));
    ASSERT_EQ(sandbox->pushToAlias(alias, payload), 1);
    ASSERT_TRUE(waitFor([&] { return !visibleAlertMessages().isEmpty(); }, 15000));
    EXPECT_EQ(visibleAlertMessages(), QStringList{QStringLiteral("/您有新任务")});
}
