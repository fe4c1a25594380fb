#include "sandbox/SandboxClient.h"
#include "support/SandboxProcess.h"

#include <QFile>

#include <gtest/gtest.h>

namespace velunto::testing {
namespace {

TEST(RequestLogTest, SecretsAreRedactedAndSmsCodesAreReadable)
{
    SandboxProcess sandbox;
    ASSERT_TRUE(sandbox.isReady()) << sandbox.errorText().toStdString();
    SandboxClient client(sandbox);
    const QJsonObject token = client.login(SandboxProcess::kDemoPhone, SandboxProcess::kDemoPassword);
    const QString accessToken = token.value("access_token").toString();
    client.get(sandbox.apiBase() + "/User/GetUserInfo?access_token=" + accessToken);
    client.post(sandbox.apiBase() + "/User/ResetPassword?",
                {{"newPassword", "brandnew9"}, {"access_token", accessToken}});
    const QString smsCode = client
                                .post(sandbox.apiBase() + "/ShortMessage/Reg?",
                                      {{"tel", "13700001111"},
                                       {"client_id", "ios"},
                                       {"client_secret", SandboxProcess::clientSecret()}})
                                .json()
                                .value("data")
                                .toObject()
                                .value("code")
                                .toString();

    const QList<QJsonObject> log = sandbox.requests();
    ASSERT_EQ(log.size(), 5);
    const QJsonObject login = sandbox.requests("/site/login").first();
    EXPECT_EQ(login.value("method").toString(), "POST");
    EXPECT_TRUE(login.value("secure").toBool());
    EXPECT_EQ(login.value("status").toInt(), 200);
    EXPECT_EQ(login.value("accept").toString(), "vnd.velunto-net.site+json; version=1.0.0");
    const QJsonObject fields = login.value("fields").toObject();
    EXPECT_EQ(fields.value("username").toString(), SandboxProcess::kDemoPhone);
    EXPECT_EQ(fields.value("password").toString(), "***(10)");
    EXPECT_EQ(fields.value("client_secret").toString(), "***(32)");

    const QJsonObject info = sandbox.requests("/User/GetUserInfo").first();
    EXPECT_EQ(info.value("query").toObject().value("access_token").toString(), "***(40)");
    const QJsonObject change = sandbox.requests("/User/ResetPassword").first();
    EXPECT_EQ(change.value("fields").toObject().value("newPassword").toString(), "***(9)");

    const QJsonObject sms = sandbox.requests("/ShortMessage/Reg?").first();
    EXPECT_EQ(sms.value("sms_code").toString(), smsCode);

    QFile file(sandbox.dataDir() + "/requests.jsonl");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    for (const QString &secret : {accessToken, QString(SandboxProcess::kDemoPassword),
                                  SandboxProcess::clientSecret(), QStringLiteral("brandnew9")})
        EXPECT_FALSE(text.contains(secret.toUtf8())) << secret.toStdString();
}

} // namespace
} // namespace velunto::testing
