/*
 * Checks that a task pays its reward exactly once, when its last step passes, even when several
 * passes of that step arrive together. A second user logs in, and the sandbox's admin token is
 * read from its data folder. Each case passes every step but the last, and checks that no reward
 * notice exists yet. It then fires six concurrent passes of the last step, plus one more
 * afterwards. Finally it reads the balance and points, and the notices whose business id is the
 * task. Both cases use the same account, so the second case's expected figures build on the
 * first's.
 */
#include "sandbox/SandboxClient.h"
#include "support/EventWait.h"
#include "support/SandboxProcess.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace velunto::testing {
namespace {

// One task to complete: its step ids in order, and the figures and notice text expected once it is
// rewarded.
struct RewardCase
{
    const char *name;
    QList<qint64> steps; // the task's steps, the last one last
    qint64 taskId;
    // Compared as the server's two-decimal text. The first case adds no amount (8.20 stays 8.20);
    // the second adds 1.00 on top, giving 9.20.
    QString bonusAfter; // the balance after the reward, from 8.20
    // Cumulative across cases: 45 + 50 = 95 after the first case, then 95 + 10 = 105 after the
    // second.
    int pointAfter;     // the Velunto币 after the reward, from 45
    // A fragment that must appear in the notice's content; it names the amount and/or points paid.
    QString noticeReward;
};

// Once the last step of a task passes, the task's amount goes to the balance and its points to the
// Velunto币, once, however many passes of that step come together; the payment's notice names both.
TEST(TaskRewardTest, TheLastPassedStepPaysTheAmountAndThePointsOnce)
{
    SandboxProcess sandbox;
    ASSERT_TRUE(sandbox.isReady()) << sandbox.errorText().toStdString();
    SandboxClient client(sandbox);
    const QString phone = "13800138001";
    // This is not the fixture's demo user; the same phone number identifies the user to the admin
    // step endpoint below.
    const QString token = client.login(phone, "chenlu2024").value("access_token").toString();
    ASSERT_FALSE(token.isEmpty());
    QFile tokenFile(QDir(sandbox.dataDir()).filePath("admin-token"));
    ASSERT_TRUE(tokenFile.open(QIODevice::ReadOnly));
    // Trimmed so that a trailing newline in the file does not end up in the X-Admin-Token header.
    const QByteArray adminToken = tokenFile.readAll().trimmed();

    // The account summary is the first element of the reply's data array; it holds "bonus" and
    // "point" as text.
    const auto bonus = [&] {
        return client.post(sandbox.apiBase() + "/User/GetUserBonus", {{"access_token", token}})
            .json()
            .value("data")
            .toArray()
            .first()
            .toObject();
    };
    // Walks up to ten notice pages and stops at the first empty one. It keeps the content of every
    // notice whose title is the reward title and whose business_id, as text, equals the task id.
    const auto rewardNotices = [&](qint64 taskId) {
        QStringList contents;
        for (int page = 1; page <= 10; ++page) {
            const QJsonArray notices = client
                                           .post(sandbox.apiBase() + "/Task/MyNotice",
                                                 {{"access_token", token}, {"page", QString::number(page)}})
                                           .json()
                                           .value("data")
                                           .toArray();
            for (const QJsonValue &notice : notices) {
                if (notice.toObject().value("title").toString() == QStringLiteral("任务奖励已发放") &&
                    notice.toObject().value("business_id").toString() == QString::number(taskId))
                    contents.append(notice.toObject().value("content").toString());
            }
            if (notices.isEmpty())
                break;
        }
        return contents;
    };
    // Passes of one step sent together, each over a connection of its own.
    const auto passTogether = [&](qint64 stepId, int times) {
        // The managers own their replies, so they must outlive the wait below. They are destroyed
        // only when the lambda returns.
        std::vector<std::unique_ptr<QNetworkAccessManager>> managers;
        int answered = 0;
        int accepted = 0;
        const QByteArray body =
            QJsonDocument(QJsonObject{{"phone", phone}, {"step_id", stepId}, {"result", "pass"}})
                .toJson(QJsonDocument::Compact);
        for (int index = 0; index < times; ++index) {
            managers.push_back(std::make_unique<QNetworkAccessManager>());
            QNetworkRequest request{QUrl(sandbox.apiBase() + "/admin/step")};
            request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
            request.setRawHeader("X-Admin-Token", adminToken);
            QNetworkReply *reply = managers.back()->post(request, body);
            QObject::connect(reply, &QNetworkReply::finished, reply, [&, reply] {
                ++answered;
                // A pass counts as accepted when the reply's JSON has "ok" true. A reply that is
                // not JSON counts as answered but not accepted.
                accepted += QJsonDocument::fromJson(reply->readAll()).object().value("ok").toBool() ? 1 : 0;
            });
        }
        // Every pass must be answered before the count is returned. Otherwise a late reply could
        // still touch `answered` after the lambda's locals are gone.
        EXPECT_TRUE(waitFor([&] { return answered == times; }));
        return accepted;
    };

    const RewardCase cases[] = {
        {"points only", {10031, 10032, 10033}, 1003, "8.20", 95, QStringLiteral("奖励50Velunto币已发放")},
        {"amount and points",
         {10231, 10232},
         1023,
         "9.20",
         105,
         QStringLiteral("奖励1.00元和10Velunto币已发放")},
    };
    for (const RewardCase &rewardCase : cases) {
        SCOPED_TRACE(rewardCase.name);
        // Passes every step but the last. With steps {10031, 10032, 10033} this passes 10031 and
        // 10032, leaving 10033 for the concurrent passes.
        for (qsizetype index = 0; index + 1 < rewardCase.steps.size(); ++index)
            ASSERT_TRUE(sandbox.passStep(phone, rewardCase.steps.at(index)));
        EXPECT_TRUE(rewardNotices(rewardCase.taskId).isEmpty()) << "nothing is paid before the last step";

        // All six concurrent passes must be accepted; the duplicates are not refused, they simply
        // must not pay a second time.
        EXPECT_EQ(passTogether(rewardCase.steps.last(), 6), 6);
        ASSERT_TRUE(sandbox.passStep(phone, rewardCase.steps.last())) << "and once more later";
        const QJsonObject after = bonus();
        EXPECT_EQ(after.value("bonus").toString(), rewardCase.bonusAfter);
        EXPECT_EQ(after.value("point").toString(), QString::number(rewardCase.pointAfter));
        const QStringList notices = rewardNotices(rewardCase.taskId);
        // Seven passes of the last step in total, yet exactly one reward notice for the task.
        ASSERT_EQ(notices.size(), 1);
        EXPECT_TRUE(notices.first().contains(rewardCase.noticeReward)) << notices.first().toStdString();
    }
}

} // namespace
} // namespace velunto::testing
