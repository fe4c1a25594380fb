#include "platform/net/HttpClient.h"
#include "platform/ui/containers/Window.h"
#include "support/EventWait.h"
#include "support/screen/ScreenTest.h"

// The feature API modules, each listing every path it sends (paths()).
#include "account/AccountApi.h"
#include "circles/CirclesApi.h"
#include "tasks/TasksApi.h"
#include "usercentre/UserCentreApi.h"

#include <optional>

namespace velunto::testing {
namespace {

class ApiPathsRoutedTest : public ScreenTest
{
protected:
    // False when the sandbox has no route for `path` (as a module spells it, query and "?" left out): it
    // answers such a path 404 "接口不存在" whatever the method; any other answer (401 without a token, 405
    // for another method...) comes from a route.
    bool routed(const QString &path)
    {
        net::HttpClient client;
        std::optional<net::HttpResult> answer;
        client.post(sandbox().apiBase() + path.section(QLatin1Char('?'), 0, 0), {}, nullptr,
                    [&](const net::HttpResult &result) { answer = result; });
        if (!waitFor([&] { return answer.has_value(); }))
            return false;
        const QString message = answer->json.toMap().value(QStringLiteral("errMessage")).toString();
        return !(answer->statusCode == 404 && message == QStringLiteral("接口不存在"));
    }
};

TEST_F(ApiPathsRoutedTest, EveryPathTheAppCanSendHasARouteInTheSandbox)
{
    const struct
    {
        const char *module;
        QStringList paths;
    } modules[] = {
        {"AccountApi", account::AccountApi::paths()},
        {"TasksApi", tasks::TasksApi::paths()},
        {"CirclesApi", circles::CirclesApi::paths()},
        {"UserCentreApi", usercentre::UserCentreApi::paths()},
    };
    ASSERT_FALSE(routed(QStringLiteral("/No/SuchPath?"))) << "the check tells a missing route";
    ASSERT_TRUE(routed(QStringLiteral("/site/login"))) << "and a route that wants another method or https";
    for (const auto &module : modules) {
        for (const QString &path : module.paths)
            EXPECT_TRUE(routed(path)) << module.module << " sends " << path.toStdString();
    }
}

} // namespace
} // namespace velunto::testing
