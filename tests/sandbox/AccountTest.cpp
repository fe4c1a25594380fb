#include "sandbox/SandboxClient.h"
#include "support/SandboxProcess.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace velunto::testing {
namespace {

class AccountTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(sandbox.isReady()) << sandbox.errorText().toStdString(); }

    QString loginCode(const QString &phone, const QString &password)
    {
        return client.post(sandbox.secureApiBase() + "/site/login", client.loginForm(phone, password))
            .json()
            .value("data")
            .toObject()
            .value("code")
            .toString();
    }

    Fields withCredentials(Fields fields) const
    {
        fields.append(qMakePair(QStringLiteral("client_id"), QStringLiteral("ios")));
        fields.append(qMakePair(QStringLiteral("client_secret"), SandboxProcess::clientSecret()));
        return fields;
    }

    SandboxProcess sandbox;
    SandboxClient client{sandbox};
};

TEST_F(AccountTest, HttpsServesOnlyClientsThatTrustTheSandboxCa)
{
    SandboxClient untrusting(sandbox, false);
    const HttpResult refused = untrusting.post(sandbox.secureApiBase() + "/site/login",
                                               untrusting.loginForm(SandboxProcess::kDemoPhone, "x"));
    EXPECT_EQ(refused.status, 0);
    EXPECT_EQ(refused.error, QNetworkReply::SslHandshakeFailedError);

    const HttpResult served =
        client.post(sandbox.secureApiBase() + "/site/login",
                    client.loginForm(SandboxProcess::kDemoPhone, SandboxProcess::kDemoPassword));
    EXPECT_EQ(served.status, 200);
    EXPECT_TRUE(served.json().value("status").toBool());
}

TEST_F(AccountTest, LoginIsRefusedOverPlainHttp)
{
    const HttpResult reply =
        client.post(sandbox.apiBase() + "/site/login",
                    client.loginForm(SandboxProcess::kDemoPhone, SandboxProcess::kDemoPassword));
    EXPECT_EQ(reply.status, 403);
    EXPECT_FALSE(reply.json().value("status").toBool());
}

TEST_F(AccountTest, DemoUserLogsInAndExchangesTheCodeForAFlatTokenReply)
{
    const QJsonObject token = client.login(SandboxProcess::kDemoPhone, SandboxProcess::kDemoPassword);
    ASSERT_FALSE(token.value("access_token").toString().isEmpty());
    EXPECT_FALSE(token.contains("status")) << "the token reply has no envelope";
    EXPECT_EQ(token.value("username").toString(), SandboxProcess::kDemoPhone);
    EXPECT_EQ(token.value("nick_name").toString(), QStringLiteral("小维"));
    EXPECT_FALSE(token.value("alias").toString().isEmpty());
    EXPECT_TRUE(token.value("tag").isArray());
    EXPECT_FALSE(token.value("id").toString().isEmpty());

    const HttpResult info = client.get(
        sandbox.apiBase() + "/User/GetUserInfo?access_token=" + token.value("access_token").toString());
    ASSERT_EQ(info.status, 200);
    const QJsonObject profile = info.json().value("data").toArray().first().toObject();
    EXPECT_EQ(profile.value("sex").toString(), "W");
    EXPECT_EQ(profile.value("locationWriting").toString(), QStringLiteral("北京市 朝阳区"));
}

TEST_F(AccountTest, WrongPasswordOrClientSecretIsRefused)
{
    const HttpResult wrongPassword = client.post(sandbox.secureApiBase() + "/site/login",
                                                 client.loginForm(SandboxProcess::kDemoPhone, "velunto124"));
    EXPECT_EQ(wrongPassword.status, 200);
    EXPECT_FALSE(wrongPassword.json().value("status").toBool());
    EXPECT_FALSE(wrongPassword.json().value("errMessage").toString().isEmpty());

    Fields form = client.loginForm(SandboxProcess::kDemoPhone, SandboxProcess::kDemoPassword);
    form[2].second = "00000000000000000000000000000000";
    const HttpResult wrongSecret = client.post(sandbox.secureApiBase() + "/site/login", form);
    EXPECT_EQ(wrongSecret.status, 401);
    EXPECT_EQ(wrongSecret.json().value("error").toString(), "invalid_client");
}

TEST_F(AccountTest, ACodeWorksOnceAndOnlyBeforeItExpires)
{
    const QString code = loginCode(SandboxProcess::kDemoPhone, SandboxProcess::kDemoPassword);
    ASSERT_FALSE(code.isEmpty());
    EXPECT_TRUE(client.exchange(code).contains("access_token"));

    const QString expiring = loginCode(SandboxProcess::kDemoPhone, SandboxProcess::kDemoPassword);
    ASSERT_TRUE(sandbox.advanceClock(6 * 60));

    for (const QString &badCode : {code, QStringLiteral("0123456789abcdef"), QString(), expiring}) {
        HttpResult result;
        const QJsonObject reply = client.exchange(badCode, &result);
        EXPECT_EQ(result.status, 400) << badCode.toStdString();
        EXPECT_EQ(reply.value("error").toString(), "invalid_grant") << badCode.toStdString();
        EXPECT_FALSE(reply.contains("access_token"));
    }
}

TEST_F(AccountTest, PathsThatNeedALoginAnswer401InvalidTokenForABadToken)
{
    const QString valid = client.login(SandboxProcess::kDemoPhone, SandboxProcess::kDemoPassword)
                              .value("access_token")
                              .toString();
    ASSERT_FALSE(valid.isEmpty());
    struct Case
    {
        const char *name;
        Fields tokenField;
    };
    const Case cases[] = {{"missing", {}},
                          {"empty", {{"access_token", ""}}},
                          {"unknown", {{"access_token", "ffffffffffffffffffffffffffffffffffffffff"}}}};
    for (const char *path :
         {"/Prompt/TaskPrompt", "/User/GetUserInfo?", "/User/Perfect?", "/User/ResetPassword?"}) {
        for (const Case &testCase : cases) {
            const HttpResult reply = client.post(sandbox.apiBase() + path, testCase.tokenField);
            EXPECT_EQ(reply.status, 401) << path << " " << testCase.name;
            EXPECT_EQ(reply.json().value("error").toString(), "invalid_token")
                << path << " " << testCase.name;
        }
    }
    EXPECT_EQ(client.post(sandbox.apiBase() + "/Prompt/TaskPrompt", {{"access_token", valid}}).status, 200);
    ASSERT_TRUE(sandbox.advanceClock(31LL * 24 * 3600));
    const HttpResult expired =
        client.post(sandbox.apiBase() + "/Prompt/TaskPrompt", {{"access_token", valid}});
    EXPECT_EQ(expired.status, 401);
    EXPECT_EQ(expired.json().value("error").toString(), "invalid_token");
}

TEST_F(AccountTest, RegistrationNeedsTheSmsCodeSentToThatPhone)
{
    const QString phone = "13912345678";
    const HttpResult codeReply =
        client.post(sandbox.apiBase() + "/ShortMessage/Reg?", withCredentials({{"tel", phone}}));
    const QString code = codeReply.json().value("data").toObject().value("code").toString();
    ASSERT_EQ(code.size(), 6);
    EXPECT_EQ(sandbox.lastSmsCode(phone), code);

    const auto registerWith = [&](const QString &tel, const QString &messageCode) {
        return client
            .post(sandbox.apiBase() + "/site/Registered?",
                  withCredentials({{"password", "secret+pass"}, {"messageCode", messageCode}, {"tel", tel}}))
            .json();
    };
    const QString wrongCode = code == "000000" ? "111111" : "000000";
    EXPECT_FALSE(registerWith(phone, wrongCode).value("status").toBool());
    EXPECT_FALSE(registerWith("13912345679", code).value("status").toBool())
        << "the code belongs to another phone";
    EXPECT_TRUE(registerWith(phone, code).value("status").toBool());
    EXPECT_FALSE(registerWith(phone, code).value("status").toBool()) << "used up and the phone is taken";

    EXPECT_TRUE(client.login(phone, "secret+pass").contains("access_token"))
        << "'+' survives the form encoding";
    EXPECT_FALSE(client.post(sandbox.apiBase() + "/ShortMessage/Reg?", withCredentials({{"tel", phone}}))
                     .json()
                     .value("status")
                     .toBool());
}

TEST_F(AccountTest, RecoveryAndChangeReplaceThePassword)
{
    const QString phone = SandboxProcess::kDemoPhone;
    const QString oldToken =
        client.login(phone, SandboxProcess::kDemoPassword).value("access_token").toString();
    EXPECT_FALSE(client
                     .post(sandbox.apiBase() + "/ShortMessage/ForgetPassword?",
                           withCredentials({{"tel", "13900000000"}}))
                     .json()
                     .value("status")
                     .toBool())
        << "no account for that phone";
    const HttpResult codeReply =
        client.post(sandbox.apiBase() + "/ShortMessage/ForgetPassword?", withCredentials({{"tel", phone}}));
    const QString code = codeReply.json().value("data").toObject().value("code").toString();
    ASSERT_EQ(code.size(), 6);

    const HttpResult recovered =
        client.post(sandbox.apiBase() + "/User/ForgetPassword?",
                    withCredentials({{"messageCode", code}, {"password", "recovered1"}, {"tel", phone}}));
    EXPECT_TRUE(recovered.json().value("status").toBool());
    EXPECT_FALSE(
        recovered.json().value("data").toArray().first().toObject().value("result").toString().isEmpty());
    EXPECT_TRUE(client.login(phone, SandboxProcess::kDemoPassword).isEmpty());
    EXPECT_EQ(client.post(sandbox.apiBase() + "/Prompt/TaskPrompt", {{"access_token", oldToken}}).status, 401)
        << "recovery signs the old sessions out";

    const QString token = client.login(phone, "recovered1").value("access_token").toString();
    ASSERT_FALSE(token.isEmpty());
    EXPECT_FALSE(
        client
            .post(sandbox.apiBase() + "/User/ResetPassword?", {{"newPassword", "x"}, {"access_token", token}})
            .json()
            .value("status")
            .toBool());
    EXPECT_TRUE(client
                    .post(sandbox.apiBase() + "/User/ResetPassword?",
                          {{"newPassword", "changed22"}, {"access_token", token}})
                    .json()
                    .value("status")
                    .toBool());
    EXPECT_EQ(client.post(sandbox.apiBase() + "/Prompt/TaskPrompt", {{"access_token", token}}).status, 401)
        << "a change signs the old sessions out too";
    EXPECT_TRUE(client.login(phone, "changed22").contains("access_token"));
}

TEST_F(AccountTest, ProfileUpdateChecksEveryFieldBeforeSavingAny)
{
    const QString token = client.login(SandboxProcess::kDemoPhone, SandboxProcess::kDemoPassword)
                              .value("access_token")
                              .toString();
    const auto update = [&](Fields fields) {
        fields.append(qMakePair(QStringLiteral("access_token"), token));
        return client.post(sandbox.apiBase() + "/User/Perfect?", fields).json().value("status").toBool();
    };
    EXPECT_TRUE(update({{"sex", "M"},
                        {"age_block", "37between40"},
                        {"identity", "3"},
                        {"location", "440106"},
                        {"nick_name", QStringLiteral("新昵称")}}));
    EXPECT_FALSE(update({{"nick_name", "ok"}, {"sex", "X"}}));
    EXPECT_FALSE(update({{"avatar", "never_uploaded.jpg"}}));
    EXPECT_FALSE(update({{"age_block", "37-39"}}));

    const QJsonObject profile = client.get(sandbox.apiBase() + "/User/GetUserInfo?access_token=" + token)
                                    .json()
                                    .value("data")
                                    .toArray()
                                    .first()
                                    .toObject();
    EXPECT_EQ(profile.value("nick_name").toString(), QStringLiteral("新昵称"));
    EXPECT_EQ(profile.value("sex").toString(), "M");
    EXPECT_EQ(profile.value("age_block").toString(), "37between40");
    EXPECT_EQ(profile.value("locationWriting").toString(), QStringLiteral("广东省 广州市 天河区"));
}

TEST_F(AccountTest, ProfileUpdateTakesARealBirthdayOnly)
{
    const QString token = client.login(SandboxProcess::kDemoPhone, SandboxProcess::kDemoPassword)
                              .value("access_token")
                              .toString();
    const auto update = [&](const QString &birthday) {
        return client
            .post(sandbox.apiBase() + "/User/Perfect?", {{"access_token", token}, {"birthday", birthday}})
            .json();
    };
    const auto storedBirthday = [&] {
        return client.get(sandbox.apiBase() + "/User/GetUserInfo?access_token=" + token)
            .json()
            .value("data")
            .toArray()
            .first()
            .toObject()
            .value("birthday")
            .toString();
    };
    const QJsonObject saved = update("1990-05-17");
    EXPECT_TRUE(saved.value("status").toBool());
    EXPECT_EQ(saved.value("data").toArray().first().toObject().value("result").toString(),
              QStringLiteral("保存成功"));
    EXPECT_EQ(storedBirthday(), "1990-05-17");
    for (const char *malformed :
         {"1990-02-30", "1990-5-17", "1990-05-17 ", "17/05/1990", "1990-05-17T00:00", "", "19900517"}) {
        SCOPED_TRACE(malformed);
        const QJsonObject refused = update(QString::fromLatin1(malformed));
        EXPECT_FALSE(refused.value("status").toBool());
        EXPECT_EQ(refused.value("errMessage").toString(), QStringLiteral("生日不正确"));
    }
    EXPECT_EQ(storedBirthday(), "1990-05-17") << "a refused date leaves the stored one";
}

} // namespace
} // namespace velunto::testing
