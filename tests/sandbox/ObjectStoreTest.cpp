/*
 * Runs the sandbox's object store through its upload and serving paths. Each test starts a sandbox
 * process, signs the demo user in and keeps the upload token from that reply. It then uploads
 * through SandboxClient and reads the result back through the sandbox's CDN base. Together the
 * tests check that stored bytes and their content type come back unchanged and that a key is
 * written only once. They also check that bad checksums, tokens and keys are refused with distinct
 * statuses, and that an avatar must name the user's own upload or a seed picture.
 */
#include "sandbox/SandboxClient.h"
#include "support/SandboxProcess.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>
#include <zlib.h>

namespace velunto::testing {
namespace {

// Computes the zlib CRC-32 of the bytes, starting from the initial value that crc32(0, Z_NULL, 0)
// returns, and renders it as unsigned decimal text, which is the form the upload's crc32 field
// takes; empty input gives "0".
QString crcText(const QByteArray &bytes)
{
    return QString::number(crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef *>(bytes.constData()),
                                 static_cast<uInt>(bytes.size())));
}

// Builds a 32 by 24 image filled with one colour and encodes it as PNG in memory, so each call
// yields real PNG bytes that can be compared after a round trip.
QByteArray pngPicture()
{
    QImage image(32, 24, QImage::Format_RGB32);
    image.fill(QColor(48, 193, 220));
    QByteArray bytes;
    // The buffer writes straight into bytes, so after save the array holds the whole PNG file.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class ObjectStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An ASSERT in SetUp stops the test before its body runs when the sandbox did not start,
        // so no test body has to check readiness itself.
        ASSERT_TRUE(sandbox.isReady()) << sandbox.errorText().toStdString();
        // The login reply carries the upload token under qiniuToken, and restoreUploadToken turns
        // it into the form the upload accepts; a length other than 40 means the login or the
        // restoring went wrong.
        uploadToken = SandboxClient::restoreUploadToken(
            client.login(SandboxProcess::kDemoPhone, SandboxProcess::kDemoPassword)
                .value("qiniuToken")
                .toString());
        ASSERT_EQ(uploadToken.size(), 40);
    }

    // Declared before client so that it is constructed first, because members are built in
    // declaration order and client is initialized from sandbox.
    SandboxProcess sandbox;
    SandboxClient client{sandbox};
    QString uploadToken;
};

TEST_F(ObjectStoreTest, AnUploadIsServedBackByteForByteWithItsContentType)
{
    const QByteArray picture = pngPicture();
    const QString key = "jobVC_pic_2024-06-01_10-00-00.jpg";
    // The crc32 field is the checksum of exactly the bytes being uploaded, and the key is passed
    // both as a form field and as the last argument.
    const HttpResult uploaded =
        client.upload({{"token", uploadToken}, {"key", key}, {"crc32", crcText(picture)}}, picture, key);
    ASSERT_EQ(uploaded.status, 200) << uploaded.body.toStdString();
    // A successful upload echoes the stored key and returns a non-empty hash.
    EXPECT_EQ(uploaded.json().value("key").toString(), key);
    EXPECT_FALSE(uploaded.json().value("hash").toString().isEmpty());

    const HttpResult served = client.get(sandbox.cdnBase() + "/" + key);
    EXPECT_EQ(served.status, 200);
    EXPECT_EQ(served.body, picture);
    EXPECT_EQ(served.contentType, "image/png") << "PNG bytes under a .jpg key are still served as PNG";

    // A second upload under the same key, this time without a checksum, must get 409 and leave the
    // first bytes in place, which the next read checks.
    const HttpResult again = client.upload({{"token", uploadToken}, {"key", key}}, QByteArray("other"), key);
    EXPECT_EQ(again.status, 409) << "an existing key is never replaced";
    EXPECT_EQ(client.get(sandbox.cdnBase() + "/" + key).body, picture);
}

TEST_F(ObjectStoreTest, UploadsWithAWrongCrcOrAForeignTokenAreRefused)
{
    const QByteArray picture = pngPicture();
    struct Case
    {
        const char *name;
        QString token;
        QString crc;
        int status;
    };
    // Each case changes one thing from a valid upload. Flipping the lowest bit of the checksum
    // (for "12345", "12344") or making it non-numeric gives 406. A token never issued, the
    // restored token passed through restoreUploadToken a second time, or no token at all gives
    // 401.
    const Case cases[] = {
        {"wrong crc", uploadToken, QString::number(crcText(picture).toULongLong() ^ 1), 406},
        {"crc not a number", uploadToken, "abc", 406},
        {"token not issued", QString(40, QLatin1Char('a')), crcText(picture), 401},
        {"scrambled form of the token", SandboxClient::restoreUploadToken(uploadToken), crcText(picture),
         401},
        {"no token", QString(), crcText(picture), 401},
    };
    // Every case uses the same key, so the final 404 shows that none of the refused uploads stored
    // anything.
    for (const Case &testCase : cases) {
        const HttpResult reply = client.upload(
            {{"token", testCase.token}, {"key", "refused.png"}, {"crc32", testCase.crc}}, picture, "a.png");
        EXPECT_EQ(reply.status, testCase.status) << testCase.name;
    }
    EXPECT_EQ(client.get(sandbox.cdnBase() + "/refused.png").status, 404);
}

TEST_F(ObjectStoreTest, KeysAreNeverPaths)
{
    // Stored and served: a key is only ever a value in a query.
    for (const QString key : {"a'; DROP TABLE objects;--", "dir/图片 1.png"}) {
        // Keys with quotes, semicolons, a slash, a space and non-ASCII text are stored exactly as
        // given; toPercentEncoding escapes the slash too, so the read names the whole key as a
        // single path segment.
        const HttpResult reply =
            client.upload({{"token", uploadToken}, {"key", key}}, QByteArray("x"), "x.txt");
        EXPECT_EQ(reply.status, 200) << key.toStdString();
        EXPECT_EQ(client.get(sandbox.cdnBase() + "/" + QUrl::toPercentEncoding(key)).body, "x")
            << key.toStdString();
    }
    // Refused both ways: anything a path could read as a way out, and characters that are not printable.
    for (const QString &key :
         {QString("../sandbox.sqlite"), QString("..%2Fadmin-token"), QString("/etc/passwd"),
          QString("a\\b.png"), QString("nul") + QChar(0) + "x.png", QString("tab\tx.png"),
          QString("bad\x7f.png"), QString(QChar(QChar::ReplacementCharacter)) + ".png"}) {
        // For each refused key both the upload and the read answer 400. Percent-encoding turns
        // "%2F" into "%252F", so on the read the server sees that key with its percent sign
        // intact.
        const HttpResult reply =
            client.upload({{"token", uploadToken}, {"key", key}}, QByteArray("x"), "x.txt");
        EXPECT_EQ(reply.status, 400) << key.toStdString();
        EXPECT_EQ(client.get(sandbox.cdnBase() + "/" + QUrl::toPercentEncoding(key)).status, 400)
            << key.toStdString();
    }
    // An unencoded "../" in the request path must not be served; here only a non-200 answer is
    // required, not 400.
    EXPECT_NE(client.get(sandbox.cdnBase() + "/../admin-token").status, 200);
    // Seed pictures are served from the same base, with a PNG content type.
    EXPECT_EQ(client.get(sandbox.cdnBase() + "/seed_avatar_xiaowei.png").contentType, "image/png");
}

TEST_F(ObjectStoreTest, AnAvatarIsAPictureItsUserStoredOrOneOfTheSeeds)
{
    const QByteArray picture = pngPicture();
    const QString key = "avatar_own_2024.png";
    ASSERT_EQ(client.upload({{"token", uploadToken}, {"key", key}, {"crc32", crcText(picture)}}, picture, key)
                  .status,
              200);
    // Signs the given user in, posts the avatar key with that user's access token to
    // /User/Perfect, and returns the reply's status flag, so false means the avatar was refused.
    const auto setAvatar = [&](const QString &phone, const QString &password, const QString &avatar) {
        const QString token = client.login(phone, password).value("access_token").toString();
        return client
            .post(sandbox.apiBase() + "/User/Perfect?", {{"avatar", avatar}, {"access_token", token}})
            .json()
            .value("status")
            .toBool();
    };
    // The key was uploaded with the demo user's upload token, so for another user it counts as a
    // foreign picture even though it exists.
    EXPECT_FALSE(setAvatar("13800138001", "chenlu2024", key)) << "another user's picture";
    EXPECT_TRUE(setAvatar("13800138001", "chenlu2024", "seed_avatar_xiaowei.png"));
    EXPECT_TRUE(setAvatar(SandboxProcess::kDemoPhone, SandboxProcess::kDemoPassword, key));
}

} // namespace
} // namespace velunto::testing
