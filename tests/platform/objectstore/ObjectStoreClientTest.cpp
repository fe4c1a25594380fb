/*
 * Runs uploads through ObjectStoreClient against the sandbox store and checks what each one
 * reports and what the store keeps. Each test builds an Upload, which owns its client through a
 * parent object. It records every progress fraction and the single result, whether that result
 * came during put or after it, and whether progress came after the result. The fixture signs in
 * and reads the upload token from user defaults. cdnBytes fetches a key back from the sandbox's
 * CDN for comparison, and sandbox faults make /upload fail, drop or hang.
 */
#include "platform/net/ObjectStoreClient.h"
#include "kit/settings/DefaultsKeys.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/containers/Window.h"
#include "support/EventWait.h"
#include "support/screen/ScreenTest.h"

#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QUuid>
#include <memory>
#include <optional>

using namespace velunto;
using net::ObjectStoreClient;

namespace {

// The generator is seeded with the size, so equal sizes give the same bytes on every run;
// uniqueKey, not the content, keeps uploads apart.
QByteArray randomBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(size);
    for (char &byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

// A fresh UUID per call keeps keys distinct across tests and runs, so only the test that reuses a
// key on purpose meets an existing one.
QString uniqueKey()
{
    return QStringLiteral("test_%1.jpg").arg(QUuid::createUuid().toString(QUuid::Id128));
}

// One upload and everything it reported.
struct Upload
{
    // The context is the client's parent; resetting it destroys the client, which is how the last
    // test abandons an upload mid-way.
    std::unique_ptr<QObject> context = std::make_unique<QObject>();
    ObjectStoreClient *client = new ObjectStoreClient(context.get());
    QList<double> progress;
    std::optional<ObjectStoreClient::Result> result;
    bool progressAfterCompletion = false;
    bool completedInsideCall = false;
    bool inCall = false;

    void put(const QByteArray &bytes, const QString &key, const QString &token)
    {
        // inCall is true only while put runs, so a completion delivered from inside put sets
        // completedInsideCall; every test expects results to come later, from the event loop.
        inCall = true;
        client->put(
            bytes, key, token,
            [this](double fraction) {
                progressAfterCompletion |= result.has_value();
                progress << fraction;
            },
            [this](const ObjectStoreClient::Result &r) {
                completedInsideCall = inCall;
                result = r;
            });
        inCall = false;
    }
    bool waitForResult()
    {
        return velunto::testing::waitFor([this] { return result.has_value(); }, 15000);
    }
};

} // namespace

class ObjectStoreClientTest : public velunto::testing::ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        ASSERT_TRUE(storeLogin());
        m_token = foundation::UserDefaults::standard().objectForKey(kit::keys::kQiniuToken).toString();
        ASSERT_FALSE(m_token.isEmpty());
    }
    // readAll still works after deleteLater because deletion waits for the event loop; if the wait
    // runs out, readAll gives whatever arrived and the comparison fails.
    QByteArray cdnBytes(const QString &key)
    {
        QNetworkAccessManager manager;
        QNetworkReply *reply = manager.get(QNetworkRequest(QUrl(sandbox().cdnBase() + "/" + key)));
        velunto::testing::waitFor([reply] { return reply->isFinished(); }, 15000);
        reply->deleteLater();
        return reply->readAll();
    }
    QString m_token;
};

TEST_F(ObjectStoreClientTest, UploadsWithProgressAndTheStoreKeepsTheBytes)
{
    const QByteArray bytes = randomBytes(600 * 1024);
    const QString key = uniqueKey();
    Upload upload;
    upload.put(bytes, key, m_token);
    ASSERT_TRUE(upload.waitForResult());

    EXPECT_FALSE(upload.completedInsideCall);
    ASSERT_TRUE(upload.result->ok) << upload.result->error.toStdString();
    EXPECT_EQ(upload.result->status, 200);
    EXPECT_EQ(upload.result->key, key);
    EXPECT_FALSE(upload.result->hash.isEmpty());
    ASSERT_FALSE(upload.progress.isEmpty());
    EXPECT_TRUE(std::is_sorted(upload.progress.begin(), upload.progress.end()));
    EXPECT_DOUBLE_EQ(upload.progress.last(), 1.0);
    EXPECT_FALSE(upload.progressAfterCompletion);
    EXPECT_EQ(cdnBytes(key), bytes);

    // The sandbox logs each /upload form it parsed; the last one is this upload's, with the key
    // and crc32 fields and one file part whose size equals the bytes sent.
    const QJsonObject logged = sandbox().requests("/upload").last();
    const QJsonObject fields = logged.value("fields").toObject();
    EXPECT_EQ(fields.value("key").toString(), key);
    EXPECT_EQ(fields.value("crc32").toString(), QString::number(ObjectStoreClient::crc32Of(bytes)));
    const QJsonObject file = logged.value("files").toArray().first().toObject();
    EXPECT_EQ(file.value("name").toString(), "file");
    EXPECT_EQ(file.value("content_type").toString(), "application/octet-stream");
    EXPECT_EQ(file.value("size").toInteger(), bytes.size());
}

TEST_F(ObjectStoreClientTest, FailuresAreReportedAfterTheCall)
{
    const QString taken = uniqueKey();
    Upload first;
    first.put("first", taken, m_token);
    ASSERT_TRUE(first.waitForResult());
    ASSERT_TRUE(first.result->ok);

    struct Case
    {
        const char *name;
        QString key;
        QString token;
        QJsonObject fault;
        int status;
    };
    // Each case must fail with its status: the reused key gets 409 (its first bytes are checked
    // after the loop), a token of forty zeros gets 401, and an empty token or a dropped connection
    // gives 0.
    const std::vector<Case> cases = {
        {"existing key", taken, m_token, {}, 409},
        {"bad token", uniqueKey(), QString(40, u'0'), {}, 401},
        {"no token", uniqueKey(), QString(), {}, 0},
        {"server error", uniqueKey(), m_token, {{"status", 500}, {"times", 1}}, 500},
        {"dropped", uniqueKey(), m_token, {{"drop", true}}, 0},
    };
    for (const Case &c : cases) {
        // Only cases with a fault set one, just before their upload; clearFaults after the loop
        // removes whatever is left, such as the drop fault, which carries no count.
        if (!c.fault.isEmpty())
            sandbox().setFault("/upload", c.fault);
        Upload upload;
        upload.put("other bytes", c.key, c.token);
        ASSERT_TRUE(upload.waitForResult()) << c.name;
        EXPECT_FALSE(upload.completedInsideCall) << c.name;
        EXPECT_FALSE(upload.result->ok) << c.name;
        EXPECT_EQ(upload.result->status, c.status) << c.name;
        EXPECT_FALSE(upload.result->error.isEmpty()) << c.name;
    }
    sandbox().clearFaults();
    // The first upload's bytes are still the ones under its key.
    EXPECT_EQ(cdnBytes(taken), "first");
}

TEST_F(ObjectStoreClientTest, FailsAfterSixtySecondsWithoutProgress)
{
    sandbox().setFault("/upload", {{"hang", true}});
    Upload upload;
    upload.put(randomBytes(64 * 1024), uniqueKey(), m_token);
    // Every byte has gone; the store never answers.
    ASSERT_TRUE(velunto::testing::waitFor(
        [&] { return !upload.progress.isEmpty() && upload.progress.last() == 1.0; }));
    // One short of kStallTimeoutMs there is no result yet, and the final step brings a failure
    // with status 0, pinning the limit to its exact value.
    advance(ObjectStoreClient::kStallTimeoutMs - 1);
    EXPECT_FALSE(upload.result.has_value());
    advance(1);
    ASSERT_TRUE(upload.result.has_value());
    EXPECT_FALSE(upload.result->ok);
    EXPECT_EQ(upload.result->status, 0);
    sandbox().clearFaults();
}

TEST_F(ObjectStoreClientTest, ValidatesTheStoreCertificate)
{
    const QString secureUpload = sandbox().secureApiBase() + "/upload";
    // Both passes send to the sandbox's TLS endpoint: with its CA file the upload must succeed,
    // with an empty path the same upload must fail.
    for (const bool trusted : {true, false}) {
        Upload upload;
        upload.client->setUploadUrl(QUrl(secureUpload));
        upload.client->setCaFile(trusted ? sandbox().caFile() : QString());
        upload.put("secure bytes", uniqueKey(), m_token);
        ASSERT_TRUE(upload.waitForResult());
        EXPECT_EQ(upload.result->ok, trusted) << upload.result->error.toStdString();
    }
}

TEST_F(ObjectStoreClientTest, NothingArrivesOnceTheContextIsGone)
{
    Upload gone;
    gone.put(randomBytes(256 * 1024), uniqueKey(), m_token);
    gone.context.reset();
    // A later upload on the same loop runs to its end; the abandoned one reports nothing, even at the
    // stall time.
    Upload later;
    later.put("later", uniqueKey(), m_token);
    ASSERT_TRUE(later.waitForResult());
    EXPECT_TRUE(later.result->ok);
    // A full stall period after the later upload has ended gives the abandoned one every chance to
    // report; it must still have neither progress nor result.
    advance(ObjectStoreClient::kStallTimeoutMs);
    EXPECT_TRUE(gone.progress.isEmpty());
    EXPECT_FALSE(gone.result.has_value());
}
