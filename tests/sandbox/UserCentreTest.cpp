/*
 * Runs the sandbox's user-centre endpoints as the demo user: withdrawal and its operator review,
 * the sign-in calendar under a set clock, and the feedback length limit. The fixture starts a
 * fresh sandbox for each test, logs in in SetUp, and wraps GET and form POST so that every call
 * carries the token. Operator actions go through sandbox.admin(), whose JSON carries "ok".
 */
#include "sandbox/SandboxClient.h"
#include "support/SandboxProcess.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace velunto::testing {
namespace {

// The user centre's paths: balance, withdrawal, records, the sign-in calendar, feedback, and the operator's
// clock and withdrawal review.
class UserCentreSandboxTest : public ::testing::Test
{
protected:
    // A failed ASSERT here ends the test before its body runs, so every test can rely on a valid
    // token.
    void SetUp() override
    {
        ASSERT_TRUE(sandbox.isReady()) << sandbox.errorText().toStdString();
        token = client.login(SandboxProcess::kDemoPhone, SandboxProcess::kDemoPassword)
                    .value("access_token")
                    .toString();
        ASSERT_FALSE(token.isEmpty());
    }

    // `query` is appended after the token, so it must begin with "&", as in "&pageNumber=1".
    QJsonObject get(const QString &path, const QString &query = {})
    {
        return client.get(sandbox.apiBase() + path + "?access_token=" + token + query).json();
    }
    // The token travels as a form field, not in the URL; `fields` is taken by value so appending
    // to it does not affect the caller.
    QJsonObject post(const QString &path, Fields fields = {})
    {
        fields.append({"access_token", token});
        return client.post(sandbox.apiBase() + path + "?", fields).json();
    }
    static QJsonObject first(const QJsonObject &reply)
    {
        // Most endpoints wrap their payload as a one-element data array; an empty or missing array
        // gives an empty object.
        return reply.value("data").toArray().first().toObject();
    }
    bool setClock(const QString &time)
    {
        return sandbox.admin("clock/set", {{"time", time}}).value("ok").toBool();
    }

    SandboxProcess sandbox;
    SandboxClient client{sandbox};
    QString token;
};

TEST_F(UserCentreSandboxTest, WithdrawingTakesTheWholeBalanceOnceAndARefusalGivesItBack)
{
    // The demo account starts with a 36.50 balance; the withdrawal below takes all of it.
    EXPECT_EQ(first(get("/User/GetUserBonus")).value("bonus").toString(), "36.50");
    EXPECT_TRUE(get("/User/UserWithdraw").value("status").toBool());
    const QJsonObject again = get("/User/UserWithdraw");
    // With the balance at zero, a second withdrawal is refused with the insufficient-balance
    // message.
    EXPECT_FALSE(again.value("status").toBool());
    EXPECT_EQ(again.value("errMessage").toString(), "余额不足");
    EXPECT_EQ(first(get("/User/GetUserBonus")).value("bonus").toString(), "0.00");

    const QJsonObject newest = first(get("/User/WithdrawRecordList", "&pageNumber=1"));
    EXPECT_EQ(newest.value("amount").toString(), "36.50");
    // A new withdrawal record has status 1; the review below moves it to 3 and then 5.
    EXPECT_EQ(newest.value("status").toInt(), 1);
    const QString id = QString::number(newest.value("id").toInteger());
    for (const char *status : {"3", "3", "5"}) // a refund happens once, whatever follows
        ASSERT_TRUE(sandbox
                        .admin("withdrawal", {{"phone", SandboxProcess::kDemoPhone},
                                              {"id", id.toLongLong()},
                                              {"status", QString(status).toInt()}})
                        .value("ok")
                        .toBool());
    // Of the three reviews, only the first refunds, so the balance is 36.50 again and not a
    // multiple of it.
    EXPECT_EQ(first(get("/User/GetUserBonus")).value("bonus").toString(), "36.50");
    EXPECT_EQ(get("/User/WithdrawRecordList", "&pageNumber=3").value("data").toArray().size(), 6);

    // Moving the refunded withdrawal back takes the amount again only while the balance holds it.
    const auto review = [&](int status) {
        return sandbox.admin(
            "withdrawal",
            {{"phone", SandboxProcess::kDemoPhone}, {"id", id.toLongLong()}, {"status", status}});
    };
    ASSERT_TRUE(sandbox.setBalance(SandboxProcess::kDemoPhone, "10.00"));
    // 10.00 is below the 36.50 being taken back, so the move to status 2 is refused; the balance
    // and the record's status 5 stay unchanged.
    EXPECT_FALSE(review(2).value("ok").toBool());
    EXPECT_EQ(first(get("/User/GetUserBonus")).value("bonus").toString(), "10.00");
    EXPECT_EQ(first(get("/User/WithdrawRecordList", "&pageNumber=1")).value("status").toInt(), 5);
    ASSERT_TRUE(sandbox.setBalance(SandboxProcess::kDemoPhone, "40.00"));
    EXPECT_TRUE(review(2).value("ok").toBool());
    // 40.00 - 36.50 = 3.50 once the review to status 2 succeeds.
    EXPECT_EQ(first(get("/User/GetUserBonus")).value("bonus").toString(), "3.50");
}

TEST_F(UserCentreSandboxTest, AWithdrawalNeedsABoundAccount)
{
    // This user logs in fine but has no account bound, so the withdrawal is refused with the
    // bind-first message.
    const QString other = client.login("13800138001", "chenlu2024").value("access_token").toString();
    const QJsonObject reply =
        client.get(sandbox.apiBase() + "/User/UserWithdraw?access_token=" + other).json();
    EXPECT_FALSE(reply.value("status").toBool());
    EXPECT_EQ(reply.value("errMessage").toString(), "请先绑定支付宝账号");
}

// Days are China's whatever the server's zone; one sign-in a day; the run goes on across months.
TEST_F(UserCentreSandboxTest, SignInCalendar)
{
    // 15:59 UTC is 23:59 at UTC+8, so the server's day is still 31 January.
    ASSERT_TRUE(setClock("2024-01-31T15:59:00Z"));
    QJsonObject month = first(post("/User/Registration"));
    EXPECT_EQ(month.value("today").toInt(), 31);
    // One minute later it is 00:00 on 1 February at UTC+8: today is 1, and February 2024 has 29
    // days.
    ASSERT_TRUE(setClock("2024-01-31T16:00:00Z"));
    month = first(post("/User/RegistrationInfo"));
    EXPECT_EQ(month.value("today").toInt(), 1);
    EXPECT_EQ(month.value("monthData").toArray().size(), 29);
    // The run is 1 from the 31 January sign-in and not yet signed today; signing in now makes it 2
    // across the month boundary.
    EXPECT_EQ(month.value("continuous").toString(), "1");
    EXPECT_EQ(month.value("registration").toString(), "no");
    const int coins = first(get("/User/GetUserBonus")).value("point").toString().toInt();
    month = first(post("/User/Registration"));
    EXPECT_EQ(month.value("continuous").toString(), "2");
    EXPECT_EQ(month.value("registration").toString(), "yes");
    // The points gained must equal the todayPoint the sign-in reply reports.
    EXPECT_EQ(first(get("/User/GetUserBonus")).value("point").toString().toInt(),
              coins + month.value("todayPoint").toInt());
    const QJsonObject twice = post("/User/Registration");
    EXPECT_FALSE(twice.value("status").toBool());
    EXPECT_EQ(twice.value("errMessage").toString(), "今天已经签到过了");
}

TEST_F(UserCentreSandboxTest, FeedbackUpToTwoHundredUnits)
{
    // 199 'a' plus one BMP character is 200 UTF-16 units, which is accepted.
    EXPECT_TRUE(post("/Setup/Feedback", {{"content", QString(199, 'a') + QChar(0x4E2D)}, {"PhoneModel", "x"}})
                    .value("status")
                    .toBool());
    // The emoji is a surrogate pair, so this is 201 units and is refused.
    EXPECT_FALSE(post("/Setup/Feedback", {{"content", QString(199, 'a') + QString::fromUtf8("😀")}})
                     .value("status")
                     .toBool());
    // The content is a single character, so the refusal comes from the desc_image field.
    EXPECT_FALSE(post("/Setup/Feedback", {{"content", "x"}, {"desc_image", "never/stored.jpg"}})
                     .value("status")
                     .toBool());
}

} // namespace
} // namespace velunto::testing
