#include "sandbox/SandboxClient.h"
#include "sandbox/TlsBurst.h"
#include "support/EventWait.h"
#include "support/SandboxProcess.h"

#include <QJsonArray>

#include <algorithm>
#include <gtest/gtest.h>

namespace velunto::testing {
namespace {

// How many wrong passwords a phone has before its logins lock.
constexpr int kTriesBeforeTheLock = 5;

// The password checks the sandbox logged for a phone: each says how many tries the phone had left and how
// many checks were in progress, this one included, when it was admitted.
QList<QJsonObject> loggedChecks(const SandboxProcess &sandbox, const QString &phone)
{
    QList<QJsonObject> checks;
    for (const QJsonObject &entry : sandbox.requests("/site/login")) {
        if (entry.value("fields").toObject().value("username").toString() == phone &&
            entry.contains("login_check"))
            checks.append(entry.value("login_check").toObject());
    }
    return checks;
}

// The checks admitted with more in progress than the phone had tries left.
qsizetype checksPastTheTriesLeft(const QList<QJsonObject> &checks)
{
    return std::count_if(checks.begin(), checks.end(), [](const QJsonObject &check) {
        const int triesLeft = check.value("tries_left").toInt();
        return triesLeft > kTriesBeforeTheLock || check.value("in_flight").toInt() > triesLeft;
    });
}

struct BurstCase
{
    const char *name;
    int wrongOnes;
    // The right password goes out with the wrong ones at this index, or after all of them when -1.
    int rightIndex;
};

// Guesses sent together over connections opened beforehand are admitted one try each: no more checks are
// ever in progress than the phone has tries left, so the right password sent among or just after the
// spent tries is never accepted.
TEST(LoginChecksTest, GuessesSentTogetherNeverPassTheTriesLeft)
{
    const BurstCase cases[] = {{"250 at once, the right one at 240", 249, 240},
                               {"12 wrong ones, then the right one while they are checked", 12, -1}};
    for (const BurstCase &burstCase : cases) {
        SCOPED_TRACE(burstCase.name);
        SandboxProcess sandbox;
        ASSERT_TRUE(sandbox.isReady()) << sandbox.errorText().toStdString();
        SandboxClient client(sandbox);
        const QString phone = SandboxProcess::kDemoPhone;
        const int total = burstCase.wrongOnes + 1;
        const int right = burstCase.rightIndex < 0 ? burstCase.wrongOnes : burstCase.rightIndex;
        TlsBurst burst(sandbox);
        const auto request = [&](const QString &password) {
            return burst.formPost("/site/login", SandboxClient::formBody(client.loginForm(phone, password)));
        };
        ASSERT_TRUE(burst.open(total));
        QList<QByteArray> requests;
        for (int index = 0; index < total; ++index)
            requests.append(request(index == right ? QString(SandboxProcess::kDemoPassword)
                                                   : QStringLiteral("wrong-%1").arg(index)));
        if (burstCase.rightIndex < 0) {
            burst.send(0, requests.mid(0, right));
            // The right one goes while the wrong ones are checked, once the server has taken them in: the
            // guesses past the tries have their answers (a refusal, or a check that ended), so every try is
            // taken. Their connections are served in no set order, so waiting for the writes is not enough.
            ASSERT_TRUE(waitFor([&] {
                int answered = 0;
                for (int index = 0; index < right; ++index)
                    answered += burst.answer(index).isEmpty() ? 0 : 1;
                return answered >= right - kTriesBeforeTheLock;
            }));
            burst.send(right, {requests.at(right)});
        } else {
            burst.send(0, requests);
        }
        ASSERT_TRUE(burst.waitForAnswers());

        for (int index = 0; index < total; ++index)
            ASSERT_FALSE(burst.answer(index).isEmpty())
                << index << ": " << burst.describe(index).toStdString();
        EXPECT_FALSE(burst.answer(right).value("status").toBool())
            << burst.answer(right).value("errMessage").toString().toStdString();
        const QList<QJsonObject> checks = loggedChecks(sandbox, phone);
        EXPECT_LE(checks.size(), kTriesBeforeTheLock);
        EXPECT_GE(checks.size(), 1);
        EXPECT_EQ(checksPastTheTriesLeft(checks), 0);
        EXPECT_EQ(client
                      .post(sandbox.secureApiBase() + "/site/login",
                            client.loginForm(phone, SandboxProcess::kDemoPassword))
                      .json()
                      .value("errMessage")
                      .toString(),
                  QStringLiteral("密码错误次数过多，请1分钟后再试"))
            << "the spent tries lock the phone";
    }
}

// The same account logging in from several places at once: each check takes a try while it runs, and a
// right password gives its try back when it finishes.
TEST(LoginChecksTest, RightPasswordsSentTogetherGiveTheirTriesBack)
{
    SandboxProcess sandbox;
    ASSERT_TRUE(sandbox.isReady()) << sandbox.errorText().toStdString();
    SandboxClient client(sandbox);
    const QString phone = "13800138001";
    TlsBurst burst(sandbox);
    constexpr int kLogins = 12;
    ASSERT_TRUE(burst.open(kLogins));
    const QByteArray request =
        burst.formPost("/site/login", SandboxClient::formBody(client.loginForm(phone, "chenlu2024")));
    burst.send(0, QList<QByteArray>(kLogins, request));
    ASSERT_TRUE(burst.waitForAnswers());
    int accepted = 0;
    for (int index = 0; index < kLogins; ++index) {
        const QJsonObject answer = burst.answer(index);
        if (answer.value("status").toBool())
            ++accepted;
        else
            EXPECT_EQ(answer.value("errMessage").toString(), QStringLiteral("登录尝试过于频繁，请稍后再试"));
    }
    EXPECT_GE(accepted, 1);
    const QList<QJsonObject> checks = loggedChecks(sandbox, phone);
    EXPECT_EQ(checks.size(), accepted);
    EXPECT_EQ(checksPastTheTriesLeft(checks), 0);

    for (int again = 0; again < kTriesBeforeTheLock + 1; ++again)
        EXPECT_TRUE(client.login(phone, "chenlu2024").contains("access_token")) << again;
}

// A phone without an account has a stand-in password hashed, as a wrong password of an account has, and
// gets the same answer.
TEST(LoginChecksTest, APhoneWithoutAnAccountHasAStandInChecked)
{
    SandboxProcess sandbox;
    ASSERT_TRUE(sandbox.isReady()) << sandbox.errorText().toStdString();
    SandboxClient client(sandbox);
    const auto errMessage = [&](const QString &phone) {
        return client.post(sandbox.secureApiBase() + "/site/login", client.loginForm(phone, "guess-1234"))
            .json()
            .value("errMessage")
            .toString();
    };
    EXPECT_EQ(errMessage("13912349999"), errMessage(SandboxProcess::kDemoPhone));
    const QList<QJsonObject> standIn = loggedChecks(sandbox, "13912349999");
    ASSERT_EQ(standIn.size(), 1) << "one password hashed for the unknown phone";
    EXPECT_TRUE(standIn.first().value("stand_in").toBool());
    EXPECT_EQ(loggedChecks(sandbox, SandboxProcess::kDemoPhone).size(), 1);
}

} // namespace
} // namespace velunto::testing
