#include "sandbox/SandboxClient.h"
#include "support/SandboxProcess.h"

#include <gtest/gtest.h>

namespace velunto::testing {
namespace {

// Every account path with every field it reads, filled with hostile values: the server answers each one
// (never a 5xx, never a dropped connection), the tables stay intact and the demo user can still log in.
TEST(RobustnessTest, HostileFieldValuesAreAnsweredAndChangeNothing)
{
    SandboxProcess sandbox;
    ASSERT_TRUE(sandbox.isReady()) << sandbox.errorText().toStdString();
    SandboxClient client(sandbox);
    const QString token = client.login(SandboxProcess::kDemoPhone, SandboxProcess::kDemoPassword)
                              .value("access_token")
                              .toString();
    const QStringList hostile{"' OR '1'='1",
                              "13800138000'; DROP TABLE users;--",
                              "\" OR 1=1 --",
                              "%00\\0",
                              QString(5000, QLatin1Char('x')),
                              QStringLiteral("名字😀"),
                              ""};
    const QList<QPair<QString, QStringList>> paths{
        {sandbox.secureApiBase() + "/site/login",
         {"client_id", "client_secret", "response_type", "username", "password"}},
        {sandbox.apiBase() + "/site/GetAccessToken?", {"client_id", "client_secret", "grant_type", "code"}},
        {sandbox.apiBase() + "/ShortMessage/Reg?", {"client_id", "client_secret", "tel"}},
        {sandbox.apiBase() + "/site/Registered?",
         {"client_id", "client_secret", "password", "messageCode", "tel"}},
        {sandbox.apiBase() + "/ShortMessage/ForgetPassword?", {"client_id", "client_secret", "tel"}},
        {sandbox.apiBase() + "/User/ForgetPassword?",
         {"client_id", "client_secret", "messageCode", "password", "tel"}},
        {sandbox.apiBase() + "/User/ResetPassword?", {"access_token", "newPassword"}},
        {sandbox.apiBase() + "/User/GetUserInfo?", {"access_token"}},
        {sandbox.apiBase() + "/User/Perfect?",
         {"access_token", "nick_name", "avatar", "sex", "age_block", "identity", "location", "birthday"}},
        {sandbox.apiBase() + "/Prompt/TaskPrompt", {"access_token"}},
    };
    for (const auto &[url, names] : paths) {
        for (const QString &value : hostile) {
            Fields fields;
            for (const QString &name : names)
                fields.append(qMakePair(name, value));
            const HttpResult reply = client.post(url, fields);
            EXPECT_GE(reply.status, 200) << url.toStdString();
            EXPECT_LT(reply.status, 500) << url.toStdString() << " " << value.left(40).toStdString();
        }
    }
    EXPECT_TRUE(
        client.login(SandboxProcess::kDemoPhone, SandboxProcess::kDemoPassword).contains("access_token"));
    EXPECT_EQ(client.get(sandbox.apiBase() + "/User/GetUserInfo?access_token=" + token).status, 200);
}

TEST(RobustnessTest, MalformedAndOversizedBodiesAreRefused)
{
    SandboxProcess sandbox;
    ASSERT_TRUE(sandbox.isReady()) << sandbox.errorText().toStdString();
    SandboxClient client(sandbox);
    const QString api = sandbox.apiBase();
    struct Case
    {
        const char *name;
        QString url;
        QByteArray body;
        QByteArray contentType;
    };
    const Case cases[] = {
        {"broken percent escapes", api + "/site/GetAccessToken?", "code=%ZZ%&&==&%",
         "application/x-www-form-urlencoded"},
        {"JSON instead of a form", api + "/Prompt/TaskPrompt", "{\"access_token\": [1,2]}",
         "application/json"},
        {"multipart without a boundary", api + "/upload", "--x\r\n", "multipart/form-data"},
        {"multipart cut short", api + "/upload",
         "--b\r\nContent-Disposition: form-data; name=\"token\"\r\n\r\nab",
         "multipart/form-data; boundary=b"},
        {"binary", api + "/User/Perfect?", QByteArray("\x00\xff\xfe\x01", 4),
         "application/x-www-form-urlencoded"},
        {"unknown path", api + "/no/such/path", "", "text/plain"},
    };
    for (const Case &testCase : cases) {
        const HttpResult reply = client.postRaw(testCase.url, testCase.body, testCase.contentType);
        EXPECT_GE(reply.status, 400) << testCase.name;
        EXPECT_LT(reply.status, 500) << testCase.name;
    }
    const HttpResult huge = client.postRaw(api + "/User/Perfect?", QByteArray(9 * 1024 * 1024, 'a'),
                                           "application/x-www-form-urlencoded");
    EXPECT_EQ(huge.status, 413);
    EXPECT_TRUE(
        client.login(SandboxProcess::kDemoPhone, SandboxProcess::kDemoPassword).contains("access_token"));
}

} // namespace
} // namespace velunto::testing
