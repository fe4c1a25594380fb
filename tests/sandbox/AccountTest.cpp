/*
 * Drives the account API of a sandbox server process through SandboxClient and checks its replies:
 * HTTPS-only login, the one-time code exchanged for a token, token checks on protected paths, SMS
 * codes for registration and recovery, password changes that revoke what was issued before,
 * per-phone rate limits and lockouts, and profile validation. Each test gets a fresh fixture, so
 * its own SandboxProcess and a client bound to it. Expiry and lock timings rely on
 * sandbox.advanceClock rather than waiting in real time. SMS codes are read back with
 * sandbox.smsCode, because the replies must not carry them.
 */
#include "sandbox/SandboxClient.h"
#include "support/EventWait.h"
#include "support/SandboxProcess.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace velunto::testing {
namespace {

class AccountTest : public ::testing::Test
{
protected:
    // An ASSERT in SetUp stops the test before its body runs when the sandbox is not ready, and
    // prints the sandbox's own error text.
    void SetUp() override { ASSERT_TRUE(sandbox.isReady()) << sandbox.errorText().toStdString(); }

    QString loginCode(const QString &phone, const QString &password)
    {
        // Only logs in and digs the one-time code out of data.code, without exchanging it. A
        // refused login or a reply without that field gives an empty string, which the callers
        // assert against.
        return client.post(sandbox.secureApiBase() + "/site/login", client.loginForm(phone, password))
            .json()
            .value("data")
            .toObject()
            .value("code")
            .toString();
    }

    Fields withCredentials(Fields fields) const
    {
        // The form is taken by value, so the caller's list is left as it was. Endpoints called
        // without these two fields, such as the token-checked ones, post their forms bare.
        fields.append(qMakePair(QStringLiteral("client_id"), QStringLiteral("ios")));
        fields.append(qMakePair(QStringLiteral("client_secret"), SandboxProcess::clientSecret()));
        return fields;
    }

    SandboxProcess sandbox;
    // Built from the sandbox, so it must stay declared after it: members are constructed in
    // declaration order.
    SandboxClient client{sandbox};
};

TEST_F(AccountTest, HttpsServesOnlyClientsThatTrustTheSandboxCa)
{
    // The false argument builds the client that this test expects to distrust the sandbox CA. Its
    // TLS handshake fails before any HTTP reply, so the status stays 0 and the error is the
    // handshake failure.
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
    // The same correct credentials sent to the plain HTTP base must be refused with 403 and a
    // false status, not served.
    const HttpResult reply =
        client.post(sandbox.apiBase() + "/site/login",
                    client.loginForm(SandboxProcess::kDemoPhone, SandboxProcess::kDemoPassword));
    EXPECT_EQ(reply.status, 403);
    EXPECT_FALSE(reply.json().value("status").toBool());
}

TEST_F(AccountTest, DemoUserLogsInAndExchangesTheCodeForAFlatTokenReply)
{
    // login() gives the token reply itself, which carries the profile fields at its top level
    // rather than under a status/data envelope.
    const QJsonObject token = client.login(SandboxProcess::kDemoPhone, SandboxProcess::kDemoPassword);
    ASSERT_FALSE(token.value("access_token").toString().isEmpty());
    EXPECT_FALSE(token.contains("status")) << "the token reply has no envelope";
    EXPECT_EQ(token.value("username").toString(), SandboxProcess::kDemoPhone);
    EXPECT_EQ(token.value("nick_name").toString(), QStringLiteral("小维"));
    EXPECT_FALSE(token.value("alias").toString().isEmpty());
    EXPECT_TRUE(token.value("tag").isArray());
    EXPECT_FALSE(token.value("id").toString().isEmpty());

    // The profile is read back over the plain base with the token in the query string, and it sits
    // as the first element of the data array.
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
    // A wrong password still answers HTTP 200; the refusal is only in the status field, with a
    // non-empty errMessage.
    EXPECT_EQ(wrongPassword.status, 200);
    EXPECT_FALSE(wrongPassword.json().value("status").toBool());
    EXPECT_FALSE(wrongPassword.json().value("errMessage").toString().isEmpty());

    Fields form = client.loginForm(SandboxProcess::kDemoPhone, SandboxProcess::kDemoPassword);
    // Replaces the third form field, which this test treats as the client secret, with 32 zeros.
    // That is refused one level lower, with HTTP 401 and the OAuth-style invalid_client error,
    // unlike the wrong password above.
    form[2].second = "00000000000000000000000000000000";
    const HttpResult wrongSecret = client.post(sandbox.secureApiBase() + "/site/login", form);
    EXPECT_EQ(wrongSecret.status, 401);
    EXPECT_EQ(wrongSecret.json().value("error").toString(), "invalid_client");
}

TEST_F(AccountTest, ACodeWorksOnceAndOnlyBeforeItExpires)
{
    const QString code = loginCode(SandboxProcess::kDemoPhone, SandboxProcess::kDemoPassword);
    ASSERT_FALSE(code.isEmpty());
    // Spends the first code here, so that it counts as already used in the loop below.
    EXPECT_TRUE(client.exchange(code).contains("access_token"));

    const QString expiring = loginCode(SandboxProcess::kDemoPhone, SandboxProcess::kDemoPassword);
    // The second code is never exchanged; six minutes on the sandbox clock is what this test
    // expects to be past a code's lifetime.
    ASSERT_TRUE(sandbox.advanceClock(6 * 60));

    // Four ways to be bad, each needing 400 and invalid_grant with no token: already used,
    // unknown, empty, and expired.
    for (const QString &badCode : {code, QStringLiteral("0123456789abcdef"), QString(), expiring}) {
        HttpResult result;
        // The result pointer receives the HTTP status, which exchange() does not return itself.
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
    // Three bad tokens: no access_token field at all, an empty one, and a well-formed one the
    // server never issued.
    const Case cases[] = {{"missing", {}},
                          {"empty", {{"access_token", ""}}},
                          {"unknown", {{"access_token", "ffffffffffffffffffffffffffffffffffffffff"}}}};
    // Every path is tried with every case, twelve posts in all, and each must answer 401 with
    // invalid_token.
    for (const char *path :
         {"/Prompt/TaskPrompt", "/User/GetUserInfo?", "/User/Perfect?", "/User/ResetPassword?"}) {
        for (const Case &testCase : cases) {
            const HttpResult reply = client.post(sandbox.apiBase() + path, testCase.tokenField);
            EXPECT_EQ(reply.status, 401) << path << " " << testCase.name;
            EXPECT_EQ(reply.json().value("error").toString(), "invalid_token")
                << path << " " << testCase.name;
        }
    }
    // The same path answers 200 to a real token, so the 401s above come from the token and not
    // from the path.
    EXPECT_EQ(client.post(sandbox.apiBase() + "/Prompt/TaskPrompt", {{"access_token", valid}}).status, 200);
    // Thirty-one days on: a token that worked a moment ago must now be treated like an unknown
    // one.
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
    EXPECT_TRUE(codeReply.json().value("status").toBool());
    const QString code = sandbox.smsCode(phone);
    ASSERT_EQ(code.size(), 6);
    // The code read back must be the one most recently sent to that phone.
    EXPECT_EQ(sandbox.lastSmsCode(phone), code);

    const auto registerWith = [&](const QString &tel, const QString &messageCode) {
        return client
            .post(sandbox.apiBase() + "/site/Registered?",
                  withCredentials({{"password", "secret+pass"}, {"messageCode", messageCode}, {"tel", tel}}))
            .json();
    };
    // Picks a six-digit code sure to differ from the real one: "000000" unless that is the real
    // code, in which case "111111".
    const QString wrongCode = code == "000000" ? "111111" : "000000";
    EXPECT_FALSE(registerWith(phone, wrongCode).value("status").toBool());
    // A right code sent with a different phone fails, because a code is bound to the phone it was
    // sent to.
    EXPECT_FALSE(registerWith("13912345679", code).value("status").toBool())
        << "the code belongs to another phone";
    EXPECT_TRUE(registerWith(phone, code).value("status").toBool());
    // A second registration with the same code fails, as the code is spent and the phone now has
    // an account.
    EXPECT_FALSE(registerWith(phone, code).value("status").toBool()) << "used up and the phone is taken";

    // Logging in with the new password checks that the '+' reached the server as a plus and not as
    // a space.
    EXPECT_TRUE(client.login(phone, "secret+pass").contains("access_token"))
        << "'+' survives the form encoding";
    // A registration code is refused for a phone that now has an account.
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
    // A recovery code is refused for a phone with no account.
    EXPECT_FALSE(client
                     .post(sandbox.apiBase() + "/ShortMessage/ForgetPassword?",
                           withCredentials({{"tel", "13900000000"}}))
                     .json()
                     .value("status")
                     .toBool())
        << "no account for that phone";
    const HttpResult codeReply =
        client.post(sandbox.apiBase() + "/ShortMessage/ForgetPassword?", withCredentials({{"tel", phone}}));
    EXPECT_TRUE(codeReply.json().value("status").toBool());
    const QString code = sandbox.smsCode(phone);
    ASSERT_EQ(code.size(), 6);

    const HttpResult recovered =
        client.post(sandbox.apiBase() + "/User/ForgetPassword?",
                    withCredentials({{"messageCode", code}, {"password", "recovered1"}, {"tel", phone}}));
    EXPECT_TRUE(recovered.json().value("status").toBool());
    EXPECT_FALSE(
        recovered.json().value("data").toArray().first().toObject().value("result").toString().isEmpty());
    // The old password no longer logs in: login() gives an empty object on refusal.
    EXPECT_TRUE(client.login(phone, SandboxProcess::kDemoPassword).isEmpty());
    EXPECT_EQ(client.post(sandbox.apiBase() + "/Prompt/TaskPrompt", {{"access_token", oldToken}}).status, 401)
        << "recovery signs the old sessions out";

    // Only the recovered password works now, and its token is used for the change that follows.
    const QString token = client.login(phone, "recovered1").value("access_token").toString();
    ASSERT_FALSE(token.isEmpty());
    // A one-character new password is refused, and the next step checks the token still works for
    // a valid change.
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
    // The token used to make the change is itself revoked by it.
    EXPECT_EQ(client.post(sandbox.apiBase() + "/Prompt/TaskPrompt", {{"access_token", token}}).status, 401)
        << "a change signs the old sessions out too";
    EXPECT_TRUE(client.login(phone, "changed22").contains("access_token"));
}

// A change or a reset of the password ends what the old one gave out besides the access tokens: the codes
// not yet exchanged and the upload tokens. What the new password gives out works.
TEST_F(AccountTest, APasswordChangeOrResetEndsTheCodesAndUploadTokensIssuedBefore)
{
    // Runs the loop twice with the same phone; password carries the new one over, so the reset
    // round logs in with what the change round set.
    const QString phone = SandboxProcess::kDemoPhone;
    QString password = SandboxProcess::kDemoPassword;
    int uploads = 0;
    const auto upload = [&](const QString &uploadToken) {
        // The counter gives each upload its own key (revocation_check_1.txt,
        // revocation_check_2.txt, …), so no upload collides with an earlier one.
        const QString key = QStringLiteral("revocation_check_%1.txt").arg(++uploads);
        return client.upload({{"token", uploadToken}, {"key", key}}, QByteArray("x"), key).status;
    };
    for (const QString &how : {QStringLiteral("change"), QStringLiteral("reset")}) {
        SCOPED_TRACE(how.toStdString());
        const QJsonObject login = client.login(phone, password);
        // The login reply's upload-token field is turned into a usable upload token by
        // restoreUploadToken before any upload.
        const QString uploadToken = SandboxClient::restoreUploadToken(login.value("qiniuToken").toString());
        // A code taken under the old password and left unexchanged, to be checked after the
        // change.
        const QString code = loginCode(phone, password);
        ASSERT_FALSE(code.isEmpty());
        // The upload token works before the change, so the 401 after it can only come from the
        // change.
        ASSERT_EQ(upload(uploadToken), 200);

        const QString newPassword = "after-" + how;
        QJsonObject changed;
        if (how == QLatin1String("change")) {
            changed = client
                          .post(sandbox.apiBase() + "/User/ResetPassword?",
                                {{"newPassword", newPassword},
                                 {"access_token", login.value("access_token").toString()}})
                          .json();
        } else {
            ASSERT_TRUE(sandbox.advanceClock(60));
            ASSERT_TRUE(client
                            .post(sandbox.apiBase() + "/ShortMessage/ForgetPassword?",
                                  withCredentials({{"tel", phone}}))
                            .json()
                            .value("status")
                            .toBool());
            // The reset goes through the SMS recovery path: a code is requested for the phone,
            // then spent with the new password.
            changed = client
                          .post(sandbox.apiBase() + "/User/ForgetPassword?",
                                withCredentials({{"messageCode", sandbox.smsCode(phone)},
                                                 {"password", newPassword},
                                                 {"tel", phone}}))
                          .json();
        }
        ASSERT_TRUE(changed.value("status").toBool());
        // Kept before the checks below, so the fresh login and the next round use the password now
        // in force.
        password = newPassword;

        HttpResult exchanged;
        // The old code now fails as an invalid grant, just like a spent or expired one.
        EXPECT_EQ(client.exchange(code, &exchanged).value("error").toString(), "invalid_grant");
        EXPECT_EQ(exchanged.status, 400);
        EXPECT_EQ(upload(uploadToken), 401);

        const QJsonObject fresh = client.login(phone, password);
        ASSERT_TRUE(fresh.contains("access_token"));
        // A token from a login under the new password uploads again, so only the older tokens were
        // ended.
        EXPECT_EQ(upload(SandboxClient::restoreUploadToken(fresh.value("qiniuToken").toString())), 200);
    }
}

TEST_F(AccountTest, CodesReachOnlyThePhoneAndTheServerChecksThemWithTheirReason)
{
    const QString phone = "13912340001";
    const auto registerWith = [&](const QString &messageCode) {
        return client
            .post(sandbox.apiBase() + "/site/Registered?",
                  withCredentials({{"password", "secret99"}, {"messageCode", messageCode}, {"tel", phone}}))
            .json()
            .value("errMessage")
            .toString();
    };
    // Sends the phone to either SMS path with the client credentials; the path decides which kind
    // of code is sent.
    const auto askCode = [&](const char *path, const QString &tel) {
        return client.post(sandbox.apiBase() + path, withCredentials({{"tel", tel}}));
    };
    // Registering before any code was requested gives the message for a missing code, not for a
    // wrong one.
    EXPECT_EQ(registerWith("123456"), QStringLiteral("请先获取验证码"));

    for (const char *path : {"/ShortMessage/Reg?", "/ShortMessage/ForgetPassword?"}) {
        // The registration code goes to the new phone and the recovery code to the demo account,
        // since recovery needs an existing account.
        const QString tel = QString(path).contains("Reg") ? phone : QString(SandboxProcess::kDemoPhone);
        const HttpResult reply = askCode(path, tel);
        EXPECT_TRUE(reply.json().value("status").toBool()) << path;
        const QString code = sandbox.smsCode(tel);
        ASSERT_EQ(code.size(), 6) << path;
        // The code must reach only the phone: the HTTP reply body may not contain it anywhere.
        EXPECT_FALSE(reply.body.contains(code.toUtf8())) << path << " " << reply.body.constData();
    }
    const QString code = sandbox.smsCode(phone);
    const QString wrong = code == "000000" ? "111111" : "000000";
    // A wrong code gets the wrong-code message, and the code stays usable until its lifetime ends.
    EXPECT_EQ(registerWith(wrong), QStringLiteral("验证码错误"));
    // Ten minutes and one second is just past the lifetime this test expects of an SMS code, so
    // the right code now gets the expired message.
    ASSERT_TRUE(sandbox.advanceClock(10 * 60 + 1));
    EXPECT_EQ(registerWith(code), QStringLiteral("验证码已过期，请重新获取"));

    // Five wrong tries spend a code, the right one included.
    ASSERT_TRUE(askCode("/ShortMessage/Reg?", phone).json().value("status").toBool());
    // The request above is more than ten minutes after the last one, so the once-a-minute limit
    // does not refuse it.
    const QString second = sandbox.smsCode(phone);
    const QString wrongAgain = second == "000000" ? "111111" : "000000";
    for (int attempt = 0; attempt < 5; ++attempt)
        EXPECT_EQ(registerWith(wrongAgain), QStringLiteral("验证码错误"));
    // After five wrong tries the right code is refused with the too-many-tries message, so it is
    // spent as well.
    EXPECT_EQ(registerWith(second), QStringLiteral("验证码错误次数过多，请重新获取"));

    // A code works once.
    const QString demoCode = sandbox.smsCode(SandboxProcess::kDemoPhone);
    // Uses the recovery code the demo phone got in the loop above, after a newer one has replaced
    // it.
    const auto recover = [&] {
        return client
            .post(sandbox.apiBase() + "/User/ForgetPassword?",
                  withCredentials({{"messageCode", demoCode},
                                   {"password", "recovered1"},
                                   {"tel", SandboxProcess::kDemoPhone}}))
            .json();
    };
    // One minute must pass before the same phone can get another code.
    ASSERT_TRUE(sandbox.advanceClock(60));
    ASSERT_TRUE(
        askCode("/ShortMessage/ForgetPassword?", SandboxProcess::kDemoPhone).json().value("status").toBool());
    const QString fresh = sandbox.smsCode(SandboxProcess::kDemoPhone);
    ASSERT_NE(fresh, demoCode);
    // Once a newer code is sent, the older one counts as wrong, not as expired or used.
    EXPECT_EQ(recover().value("errMessage").toString(), QStringLiteral("验证码错误"))
        << "the older code was replaced";
    const QJsonObject used = client
                                 .post(sandbox.apiBase() + "/User/ForgetPassword?",
                                       withCredentials({{"messageCode", fresh},
                                                        {"password", "recovered1"},
                                                        {"tel", SandboxProcess::kDemoPhone}}))
                                 .json();
    EXPECT_TRUE(used.value("status").toBool());
    // Reusing a spent code gets the already-used message, not the wrong-code one.
    EXPECT_EQ(client
                  .post(sandbox.apiBase() + "/User/ForgetPassword?",
                        withCredentials({{"messageCode", fresh},
                                         {"password", "recovered2"},
                                         {"tel", SandboxProcess::kDemoPhone}}))
                  .json()
                  .value("errMessage")
                  .toString(),
              QStringLiteral("验证码已使用，请重新获取"));
}

TEST_F(AccountTest, APhoneGetsACodeOnceAMinuteAndFiveTimesAnHour)
{
    const QString phone = "13912340002";
    const auto askCode = [&] {
        return client.post(sandbox.apiBase() + "/ShortMessage/Reg?", withCredentials({{"tel", phone}}))
            .json();
    };
    // The first request for this phone succeeds; the one right after is refused as too soon.
    ASSERT_TRUE(askCode().value("status").toBool());
    const QJsonObject tooSoon = askCode();
    EXPECT_FALSE(tooSoon.value("status").toBool());
    // Only the start of the message is compared, so whatever follows it may vary.
    EXPECT_TRUE(tooSoon.value("errMessage").toString().startsWith(QStringLiteral("验证码已发送，请")))
        << tooSoon.value("errMessage").toString().toStdString();
    // Four more requests, one minute apart, bring the successful ones to five within the hour.
    for (int more = 1; more < 5; ++more) {
        ASSERT_TRUE(sandbox.advanceClock(60));
        EXPECT_TRUE(askCode().value("status").toBool()) << more;
    }
    ASSERT_TRUE(sandbox.advanceClock(60));
    // The sixth, a minute later, is refused with the hourly-limit message.
    EXPECT_EQ(askCode().value("errMessage").toString(),
              QStringLiteral("该手机号获取验证码过于频繁，请一小时后再试"));
    // Refused requests are recorded too: 1 + 1 refused + 4 + 1 refused = 7.
    EXPECT_EQ(sandbox.requests("/ShortMessage/Reg").size(), 7);
    // An hour later the phone may get a code again.
    ASSERT_TRUE(sandbox.advanceClock(60 * 60));
    EXPECT_TRUE(askCode().value("status").toBool());
}

TEST_F(AccountTest, RepeatedWrongPasswordsLockThePhonesLoginsForLongerEachTime)
{
    const auto login = [&](const QString &password) {
        return client
            .post(sandbox.secureApiBase() + "/site/login",
                  client.loginForm(SandboxProcess::kDemoPhone, password))
            .json();
    };
    // Four wrong passwords give the ordinary wrong-credentials message.
    for (int attempt = 1; attempt < 5; ++attempt)
        EXPECT_EQ(login("wrong-one").value("errMessage").toString(), QStringLiteral("手机号或密码错误"))
            << attempt;
    const QString locked = QStringLiteral("密码错误次数过多，请1分钟后再试");
    // The fifth wrong one sets a one-minute lock.
    EXPECT_EQ(login("wrong-one").value("errMessage").toString(), locked);
    EXPECT_EQ(login(SandboxProcess::kDemoPassword).value("errMessage").toString(), locked)
        << "no password is checked while the phone is locked";
    // The lock belongs to the phone: another account still logs in meanwhile.
    EXPECT_TRUE(client.login("13800138001", "chenlu2024").contains("access_token")) << "other phones log in";

    // After the first lock ends, one more wrong password locks again, now for two minutes.
    ASSERT_TRUE(sandbox.advanceClock(60));
    EXPECT_EQ(login("wrong-one").value("errMessage").toString(),
              QStringLiteral("密码错误次数过多，请2分钟后再试"));
    ASSERT_TRUE(sandbox.advanceClock(2 * 60));
    // Once the two-minute lock is over, the right password logs in.
    EXPECT_TRUE(login(SandboxProcess::kDemoPassword).value("status").toBool());
    EXPECT_EQ(login("wrong-one").value("errMessage").toString(), QStringLiteral("手机号或密码错误"))
        << "a login that succeeds forgets the wrong ones";

    // Sent together after a wrong one, only as many are checked as are left before the lock.
    const QString phone = "13800138002";
    // One wrong password first, so four tries are left before the lock when the eight requests go
    // out together.
    EXPECT_FALSE(client.post(sandbox.secureApiBase() + "/site/login", client.loginForm(phone, "wrong-one"))
                     .json()
                     .value("status")
                     .toBool());
    // The raw posts need their own TLS setup trusting the sandbox CA, as they bypass
    // SandboxClient.
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.addCaCertificates(sandbox.caFile());
    std::vector<std::unique_ptr<QNetworkAccessManager>> managers;
    QStringList answers;
    for (int index = 0; index < 8; ++index) {
        // One QNetworkAccessManager per request, so the manager's per-host connection limit cannot
        // queue any of the eight behind the others and all of them reach the server together.
        managers.push_back(std::make_unique<QNetworkAccessManager>());
        QNetworkRequest request{QUrl(sandbox.secureApiBase() + "/site/login")};
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        request.setSslConfiguration(tls);
        QNetworkReply *reply =
            managers.back()->post(request, SandboxClient::formBody(client.loginForm(phone, "wrong-two")));
        // Each answer is recorded whenever its reply finishes; the managers in the vector stay
        // alive until the end of the test.
        QObject::connect(reply, &QNetworkReply::finished, reply, [&answers, reply] {
            answers.append(QJsonDocument::fromJson(reply->readAll()).object().value("errMessage").toString());
        });
    }
    // Runs the event loop for up to a minute until all eight have answered.
    ASSERT_TRUE(waitFor([&] { return answers.size() == 8; }, 60000));
    // Four checked (the last of them locks), whatever the order they come in; the others wait or meet the
    // lock.
    const QString busy = QStringLiteral("登录尝试过于频繁，请稍后再试");
    const QString locked1 = QStringLiteral("密码错误次数过多，请1分钟后再试");
    // Counts: 1 earlier wrong + 3 answered as wrong + 1 that locks = 5 checked. The other 4 get
    // the busy or lock message, which together with the locking one makes 5, and 3 + 5 = 8.
    EXPECT_EQ(answers.count(QStringLiteral("手机号或密码错误")), 3) << answers.join(" | ").toStdString();
    EXPECT_EQ(answers.count(busy) + answers.count(locked1), 5) << answers.join(" | ").toStdString();
    // Even the phone's right password is refused while the lock holds.
    EXPECT_EQ(client.post(sandbox.secureApiBase() + "/site/login", client.loginForm(phone, "wanghao88"))
                  .json()
                  .value("errMessage")
                  .toString(),
              QStringLiteral("密码错误次数过多，请1分钟后再试"));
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
    // A valid update of several fields at once, which the profile read below must show.
    EXPECT_TRUE(update({{"sex", "M"},
                        {"age_block", "37between40"},
                        {"identity", "3"},
                        {"location", "440106"},
                        {"nick_name", QStringLiteral("新昵称")}}));
    // A valid nick name is sent with an invalid sex, and the whole update is refused; the read
    // below shows the earlier nick name, so none of it was saved.
    EXPECT_FALSE(update({{"nick_name", "ok"}, {"sex", "X"}}));
    // An avatar key that was never uploaded is refused.
    EXPECT_FALSE(update({{"avatar", "never_uploaded.jpg"}}));
    // An age_block that is not one of the accepted values is refused.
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
    // The stored location code comes back as its written place name.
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
    // A saved update answers with a result message inside the first element of data.
    EXPECT_EQ(saved.value("data").toArray().first().toObject().value("result").toString(),
              QStringLiteral("保存成功"));
    EXPECT_EQ(storedBirthday(), "1990-05-17");
    // Rejected forms: an impossible day, an unpadded month, a trailing space, another order, a
    // time part, empty, and no dashes.
    for (const char *malformed :
         {"1990-02-30", "1990-5-17", "1990-05-17 ", "17/05/1990", "1990-05-17T00:00", "", "19900517"}) {
        SCOPED_TRACE(malformed);
        const QJsonObject refused = update(QString::fromLatin1(malformed));
        EXPECT_FALSE(refused.value("status").toBool());
        EXPECT_EQ(refused.value("errMessage").toString(), QStringLiteral("生日不正确"));
    }
    // The stored birthday is still the one from the valid update.
    EXPECT_EQ(storedBirthday(), "1990-05-17") << "a refused date leaves the stored one";
}

} // namespace
} // namespace velunto::testing
