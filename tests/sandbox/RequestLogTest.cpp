/*
 * Checks the sandbox's request log, the requests.jsonl file in its data directory: secret fields
 * are masked as their length, long values are cut, refused bodies are left out, the files are mode
 * 0600, a full log moves aside to a ".1" file, and nothing is lost when the process is told to
 * stop. Each test starts its own SandboxProcess, drives it through a SandboxClient, then reads
 * entries back with sandbox.requests(), optionally filtered by path, or reads the file itself.
 */
#include "sandbox/SandboxClient.h"
#include "support/SandboxProcess.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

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
    client.post(
        sandbox.apiBase() + "/ShortMessage/Reg?",
        {{"tel", "13700001111"}, {"client_id", "ios"}, {"client_secret", SandboxProcess::clientSecret()}});
    // Names of secrets in any case.
    client.post(sandbox.apiBase() + "/site/Registered?",
                {{"tel", "13700001111"}, {"Password", "UpperCase7"}, {"NEWPASSWORD", "Shouted88"}});

    const QList<QJsonObject> log = sandbox.requests();
    ASSERT_EQ(log.size(), 6);
    const QJsonObject login = sandbox.requests("/site/login").first();
    EXPECT_EQ(login.value("method").toString(), "POST");
    EXPECT_TRUE(login.value("secure").toBool());
    EXPECT_EQ(login.value("status").toInt(), 200);
    EXPECT_EQ(login.value("accept").toString(), "vnd.velunto-net.site+json; version=1.0.0");
    const QJsonObject fields = login.value("fields").toObject();
    EXPECT_EQ(fields.value("username").toString(), SandboxProcess::kDemoPhone);
    // A masked value keeps only its length: the demo password becomes "***(10)", and below
    // "brandnew9" (9 characters) becomes "***(9)".
    EXPECT_EQ(fields.value("password").toString(), "***(10)");
    EXPECT_EQ(fields.value("client_secret").toString(), "***(32)");

    const QJsonObject info = sandbox.requests("/User/GetUserInfo").first();
    EXPECT_EQ(info.value("query").toObject().value("access_token").toString(), "***(40)");
    const QJsonObject change = sandbox.requests("/User/ResetPassword").first();
    EXPECT_EQ(change.value("fields").toObject().value("newPassword").toString(), "***(9)");

    // The filter is written with the trailing "?" because the request was sent to a path ending in
    // "?".
    const QJsonObject sms = sandbox.requests("/ShortMessage/Reg?").first();
    // The SMS code stays readable in the log and must match the one the sandbox reports for that
    // phone.
    EXPECT_EQ(sms.value("sms_code").toString().size(), 6);
    EXPECT_EQ(sms.value("sms_code").toString(), sandbox.lastSmsCode("13700001111"));
    const QJsonObject shouted = sandbox.requests("/site/Registered").first().value("fields").toObject();
    EXPECT_EQ(shouted.value("Password").toString(), "***(10)");
    EXPECT_EQ(shouted.value("NEWPASSWORD").toString(), "***(9)");

    // The raw file is searched as well, so a secret copied into any other field of any entry would
    // still be caught.
    QFile file(sandbox.dataDir() + "/requests.jsonl");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    for (const QString &secret :
         {accessToken, QString(SandboxProcess::kDemoPassword), SandboxProcess::clientSecret(),
          QStringLiteral("brandnew9"), QStringLiteral("UpperCase7"), QStringLiteral("Shouted88")})
        EXPECT_FALSE(text.contains(secret.toUtf8())) << secret.toStdString();
}

// The file's mode bits, as 0600.
uint mode(const QString &path)
{
    // On a failed stat the result is 0xffff, which no masked mode can equal, so a missing file
    // fails the 0600 check.
    struct stat info = {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 0777 : 0xffff;
}

TEST(RequestLogTest, LongValuesAreCutRefusedBodiesLeftOutAndFilesPrivate)
{
    SandboxProcess sandbox;
    ASSERT_TRUE(sandbox.isReady()) << sandbox.errorText().toStdString();
    SandboxClient client(sandbox);
    // 300 characters, above the cut: the expected entry keeps the first 256 and appends "…(300)",
    // the full length.
    const QString longText(300, QLatin1Char('l'));
    client.post(sandbox.apiBase() + "/ShortMessage/Reg?", {{"tel", longText}});
    const HttpResult refused =
        client.post(sandbox.apiBase() + "/ShortMessage/Check?", {{"tel", QString(9 * 1024 * 1024, u'x')}});
    EXPECT_EQ(refused.status, 413);

    const QJsonObject cut = sandbox.requests("/ShortMessage/Reg?").first();
    EXPECT_EQ(cut.value("fields").toObject().value("tel").toString(), longText.left(256) + "…(300)");
    const QJsonObject big = sandbox.requests("/ShortMessage/Check?").first();
    EXPECT_EQ(big.value("status").toInt(), 413);
    EXPECT_TRUE(big.value("fields").toObject().isEmpty());
    EXPECT_GT(big.value("body_size").toInteger(), 9 * 1024 * 1024);
    EXPECT_LT(QFileInfo(sandbox.dataDir() + "/requests.jsonl").size(), 64 * 1024);

    for (const char *name : {"requests.jsonl", "sandbox.sqlite"})
        EXPECT_EQ(mode(sandbox.dataDir() + "/" + name), 0600u) << name;
}

QList<QByteArray> lines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A trailing newline leaves an empty last piece, removed with any other empty line, so only
    // entries are counted.
    QList<QByteArray> result = file.readAll().split('\n');
    result.removeAll(QByteArray());
    return result;
}

TEST(RequestLogTest, FullLogMovesAsideAndStaysPrivate)
{
    // With a 4096-byte limit, thirty entries are more than one file holds, so the log must have
    // moved aside at least once.
    SandboxProcess sandbox({"--log-max-bytes", "4096"});
    ASSERT_TRUE(sandbox.isReady()) << sandbox.errorText().toStdString();
    SandboxClient client(sandbox);
    const QString log = sandbox.dataDir() + "/requests.jsonl";
    for (int index = 0; index < 30; ++index)
        client.post(sandbox.apiBase() + "/ShortMessage/Reg?", {{"tel", QString::number(index)}});
    sandbox.requests();
    ASSERT_TRUE(QFileInfo::exists(log + ".1"));
    EXPECT_EQ(mode(log + ".1"), 0600u);
    EXPECT_EQ(mode(log), 0600u);
    // The current file must stay below twice the limit.
    EXPECT_LT(QFileInfo(log).size(), 4096 * 2);
    // The newest requests are in the two files, in order, none lost between them.
    const QList<QByteArray> newest = lines(log + ".1") + lines(log);
    ASSERT_GE(newest.size(), 10);
    // Concatenating ".1" then the current file gives entries oldest first: back 1 must hold tel
    // "29", back 10 tel "20".
    for (qsizetype back = 1; back <= 10; ++back)
        EXPECT_TRUE(newest.at(newest.size() - back)
                        .contains(QByteArray("\"tel\":\"") + QByteArray::number(30 - back) + "\""))
            << back;
}

// Requests logged just before the sandbox is told to stop are in the file once it has stopped.
TEST(RequestLogTest, NothingIsLostOnTerminate)
{
    // The log is placed in a directory that outlives the sandbox's scope, so it can be read after
    // the process stops.
    QTemporaryDir logDir;
    const QString log = logDir.filePath("requests.jsonl");
    {
        SandboxProcess sandbox({"--log", log});
        ASSERT_TRUE(sandbox.isReady()) << sandbox.errorText().toStdString();
        SandboxClient client(sandbox);
        for (int index = 0; index < 20; ++index)
            client.post(sandbox.apiBase() + "/ShortMessage/Reg?", {{"tel", QString::number(index)}});
    } // SIGTERM
    const QList<QByteArray> written = lines(log);
    // Exactly 20 lines, the last for index 19: every request reached the file before the process
    // exited.
    ASSERT_EQ(written.size(), 20);
    EXPECT_TRUE(written.last().contains("\"tel\":\"19\""));
}

} // namespace
} // namespace velunto::testing
