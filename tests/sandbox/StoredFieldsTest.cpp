/*
 * Checks what the sandbox server stores from user posts: field length limits, refusal of control
 * and direction characters, and which uploaded pictures a post may name. The fixture starts a
 * sandbox, logs in the demo user and a second user, and keeps each one's access token and restored
 * upload token. The post() helper appends the chosen user's access token to every request. Tests
 * compare the reply's status flag and error message with the refusal each case expects.
 */
#include "sandbox/SandboxClient.h"
#include "support/SandboxProcess.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>

#include <gtest/gtest.h>
#include <iostream>

namespace velunto::testing {
namespace stored_fields_test {

// The second user, whose token and uploads serve as "another user's" in the tests below.
constexpr const char *kOtherPhone = "13800138001";
constexpr const char *kOtherPassword = "chenlu2024";

// What users post and the server keeps: the length and the characters of every field, and whose pictures a
// post may name.
class StoredFieldsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both logins run before the token checks, so a failed second login still stops the test
        // here rather than later.
        ASSERT_TRUE(sandbox.isReady()) << sandbox.errorText().toStdString();
        const QJsonObject demo = client.login(SandboxProcess::kDemoPhone, SandboxProcess::kDemoPassword);
        token = demo.value("access_token").toString();
        uploadToken = SandboxClient::restoreUploadToken(demo.value("qiniuToken").toString());
        const QJsonObject other = client.login(kOtherPhone, kOtherPassword);
        otherToken = other.value("access_token").toString();
        otherUploadToken = SandboxClient::restoreUploadToken(other.value("qiniuToken").toString());
        ASSERT_FALSE(token.isEmpty());
        ASSERT_FALSE(otherToken.isEmpty());
    }

    QJsonObject post(const QString &path, Fields fields, const QString &as = {})
    {
        // The token goes after the given fields, so the test cases' fields.last() still refers to
        // the field under test when they edit it before posting.
        fields.append({"access_token", as.isEmpty() ? token : as});
        return client.post(sandbox.apiBase() + path, fields).json();
    }
    QString store(const QString &key, const QString &withToken)
    {
        // The picture body is "picture " plus the key, and the key doubles as the file name. A
        // refused upload fails the test but the key is still returned.
        EXPECT_EQ(client.upload({{"token", withToken}, {"key", key}}, "picture " + key.toUtf8(), key).status,
                  200);
        return key;
    }
    // The database with its write-ahead log, in bytes.
    qint64 databaseBytes() const
    {
        // A WAL file that does not exist counts as 0 bytes, so the sum is right before and after a
        // checkpoint.
        const QDir dir(sandbox.dataDir());
        return QFileInfo(dir.filePath("sandbox.sqlite")).size() +
               QFileInfo(dir.filePath("sandbox.sqlite-wal")).size();
    }

    SandboxProcess sandbox;
    SandboxClient client{sandbox};
    QString token;
    QString uploadToken;
    QString otherToken;
    QString otherUploadToken;
};

TEST_F(StoredFieldsTest, AFloodOfHugeFieldsIsRefusedAndLeavesTheDatabaseAsItWas)
{
    const qint64 before = databaseBytes();
    // Seven million 'm' characters need no percent-encoding, so each of the ten posts sends about
    // 7 MiB of form body.
    const QString huge(7 * 1024 * 1024, QLatin1Char('m'));
    for (int index = 0; index < 10; ++index) {
        const QJsonObject reply = post("/Setup/Feedback?", {{"PhoneModel", huge}, {"content", "好用"}});
        EXPECT_FALSE(reply.value("status").toBool());
        EXPECT_EQ(reply.value("errMessage").toString(), "手机型号不能超过100字");
    }
    const qint64 growth = databaseBytes() - before;
    std::cout << "database growth after ten feedback posts with a 7 MiB PhoneModel: " << growth << " bytes\n";
    // A stored copy of even one PhoneModel would add about 7 MiB, so growth must stay under 256
    // KiB.
    EXPECT_LT(growth, 256 * 1024);

    // A proof's texts: the task detail that shows them back stays small.
    const QJsonObject proof =
        post("/Task/UploadImageAndText?",
             {{"stepId", "10012"}, {"imagePath", "seed_topic_4_1.jpg"}, {"nickname", huge}});
    // The refused nickname must not show up in task 1001's detail, which therefore stays under 16
    // KiB.
    EXPECT_FALSE(proof.value("status").toBool());
    const HttpResult detail =
        client.post(sandbox.apiBase() + "/Task/taskDetail?", {{"id", "1001"}, {"access_token", token}});
    std::cout << "task detail reply after a 7 MiB proof text: " << detail.body.size() << " bytes\n";
    EXPECT_LT(detail.body.size(), 16 * 1024);
}

// Each limit holds where the field is stored: at the limit the post is kept, one past it is refused with a
// reason.
TEST_F(StoredFieldsTest, EveryStoredFieldIsKeptUpToItsLimitAndRefusedPastIt)
{
    struct Case
    {
        const char *name;
        QString path;
        Fields fields;            // the field under test comes last
        qsizetype limit;          // characters
        const char *refusal;      // for one character more
        // Only whether `as` is null matters: any non-null value makes the case post with the
        // second user's token.
        const char *as = nullptr; // another user than the demo one
    };
    const QList<Case> cases{
        {"feedback device",
         "/Setup/Feedback?",
         {{"content", "好用"}, {"PhoneModel", ""}},
         100,
         "手机型号不能超过100字"},
        {"topic text", "/Circle/CreateTopic?", {{"content_text", ""}}, 5000, "内容不能超过5000字"},
        {"proof line",
         "/Task/UploadImageAndText?",
         {{"stepId", "10012"}, {"imagePath", "seed_topic_4_1.jpg"}, {"nickname", ""}},
         200,
         "填写的内容不能超过200字"},
        {"proof text",
         "/Task/UploadImageAndText?",
         {{"stepId", "10022"}, {"imagePath", "seed_topic_4_1.jpg|seed_topic_4_2.jpg"}, {"advice", ""}},
         1000,
         "填写的内容不能超过1000字",
         kOtherPhone},
        {"alipay account",
         "/User/BindAlipay?",
         {{"alipayname", "王五"}, {"alipayuser", ""}},
         100,
         "支付宝账号不能超过100字"},
        {"a field no path names",
         "/User/Perfect?",
         {{"sex", "M"}, {"remark", ""}},
         2000,
         "提交的内容不能超过2000字"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString as = c.as ? otherToken : token;
        Fields fields = c.fields;
        // 长 is one UTF-16 unit but three UTF-8 bytes, so the limit is checked in characters. For
        // example, the 100-character device field is 300 bytes when kept.
        fields.last().second = QString(c.limit + 1, QChar(u'长'));
        // The over-limit post goes first, so the kept post that follows is the only one of the
        // pair that may be stored.
        const QJsonObject refused = post(c.path, fields, as);
        EXPECT_FALSE(refused.value("status").toBool());
        EXPECT_EQ(refused.value("errMessage").toString(), c.refusal);
        fields.last().second = QString(c.limit, QChar(u'长'));
        const QJsonObject kept = post(c.path, fields, as);
        EXPECT_TRUE(kept.value("status").toBool()) << kept.value("errMessage").toString().toStdString();
    }
}

// NUL, other controls and direction overrides make a name or a text that hides or turns around what is
// next to it: refused, with a reason. A text keeps its line breaks and tabs; a name does not.
TEST_F(StoredFieldsTest, ControlAndDirectionCharactersAreRefusedInNamesAndTexts)
{
    // U+202E is the right-to-left override, which makes the following Latin text display reversed.
    const QString flipped = QStringLiteral("小维") + QChar(0x202e) + QStringLiteral("gnp.exe");
    const QString withNul = QStringLiteral("小维") + QChar(0) + QStringLiteral("管理员");
    struct Case
    {
        const char *name;
        QString path;
        Fields fields;
        const char *refusal; // nullptr: kept
    };
    const QList<Case> cases{
        {"NUL in a nickname", "/User/Perfect?", {{"nick_name", withNul}}, "昵称含有不支持的字符"},
        {"override in a nickname", "/User/Perfect?", {{"nick_name", flipped}}, "昵称含有不支持的字符"},
        {"isolate in a nickname",
         "/User/Perfect?",
         {{"nick_name", "a" + QString(QChar(0x2067)) + "b"}},
         "昵称含有不支持的字符"},
        {"line break in a nickname", "/User/Perfect?", {{"nick_name", "小\n维"}}, "昵称含有不支持的字符"},
        {"C1 control in a nickname",
         "/User/Perfect?",
         {{"nick_name", "小" + QString(QChar(0x85)) + "维"}},
         "昵称含有不支持的字符"},
        {"override in a topic", "/Circle/CreateTopic?", {{"content_text", flipped}}, "内容含有不支持的字符"},
        {"NUL in a topic", "/Circle/CreateTopic?", {{"content_text", withNul}}, "内容含有不支持的字符"},
        {"escape in a comment",
         "/Circle/CreateComment?",
         {{"topic_id", "1"}, {"content", "hi\x1b[2J"}},
         "内容含有不支持的字符"},
        {"override in a feedback device",
         "/Setup/Feedback?",
         {{"content", "好用"}, {"PhoneModel", flipped}},
         "手机型号含有不支持的字符"},
        {"tab in an alipay name",
         "/User/BindAlipay?",
         {{"alipayname", "王\t五"}, {"alipayuser", "a@b.cn"}},
         "姓名含有不支持的字符"},
        {"override in a proof line",
         "/Task/UploadImageAndText?",
         {{"stepId", "10012"}, {"imagePath", "seed_topic_4_1.jpg"}, {"nickname", flipped}},
         "填写的内容含有不支持的字符"},
        {"lines and tabs in a topic",
         "/Circle/CreateTopic?",
         {{"content_text", "第一行\r\n第二行\n\t缩进"}},
         nullptr},
        {"a plain nickname", "/User/Perfect?", {{"nick_name", "小维 Wei"}}, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QJsonObject reply = post(c.path, c.fields);
        // A kept case must succeed and carry no error message, because a missing errMessage reads
        // as an empty string.
        EXPECT_EQ(reply.value("status").toBool(), c.refusal == nullptr);
        EXPECT_EQ(reply.value("errMessage").toString(), c.refusal ? c.refusal : "");
    }
    // Every nickname case before the plain one is refused, so the profile must show the plain
    // nickname exactly. This depends on the plain nickname being the last nickname case in the
    // list.
    const QJsonObject profile = post("/User/GetUserInfo?", {}).value("data").toArray().first().toObject();
    EXPECT_EQ(profile.value("nick_name").toString(), "小维 Wei");
    const QJsonObject newest =
        post("/Circle/ListTopic?", {{"page", "1"}}).value("data").toArray().first().toObject();
    // The lines-and-tabs topic is the last topic case and the only one kept, so it must be the
    // newest topic, with CR, LF and tab intact.
    EXPECT_EQ(newest.value("content_text").toString(), "第一行\r\n第二行\n\t缩进");
}

// A topic, feedback, an avatar and a proof may name the user's own uploads and the shared seed pictures,
// never another user's upload.
TEST_F(StoredFieldsTest, APostNamesOnlyTheUsersOwnOrSharedPictures)
{
    const QString own = store("fields_own.jpg", uploadToken);
    // Stored with the second user's upload token, so the server should record that user as the
    // owner.
    const QString others = store("fields_others.jpg", otherUploadToken);
    const QString shared = "seed_topic_4_1.jpg";
    struct Case
    {
        const char *name;
        QString path;
        QString field;
        Fields more;
        const char *refusal;
    };
    const QList<Case> cases{
        {"topic", "/Circle/CreateTopic?", "content_image", {{"content_text", "看图"}}, "图片不存在"},
        {"feedback",
         "/Setup/Feedback?",
         "desc_image",
         {{"content", "看图"}, {"PhoneModel", "Pixel"}},
         "图片未上传"},
        {"avatar", "/User/Perfect?", "avatar", {}, "头像图片不存在"},
        {"proof", "/Task/UploadImageAndText?", "imagePath", {{"stepId", "10012"}}, "图片不存在，请重新上传"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Fields fields = c.more;
        fields.append({c.field, others});
        // The other user's picture is tried first, and then the same field is set to the user's
        // own key and to the shared seed key, each of which must be accepted.
        const QJsonObject refused = post(c.path, fields);
        EXPECT_FALSE(refused.value("status").toBool());
        EXPECT_EQ(refused.value("errMessage").toString(), c.refusal);
        for (const QString &key : {own, shared}) {
            fields.last().second = key;
            EXPECT_TRUE(post(c.path, fields).value("status").toBool()) << key.toStdString();
        }
    }
    // The owner may post it.
    EXPECT_TRUE(
        post("/Circle/CreateTopic?", {{"content_text", "我的图"}, {"content_image", others}}, otherToken)
            .value("status")
            .toBool());
}

} // namespace stored_fields_test
} // namespace velunto::testing
