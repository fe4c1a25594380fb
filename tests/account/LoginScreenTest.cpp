/*
 * Tests the login screen by itself, shown as a navigation root and reporting to a
 * RecordingLoginDelegate that counts YES and NO answers. Each test types a phone and password and
 * taps the login button. It then checks what the sandbox received at the login and token
 * endpoints, what ended up in UserDefaults and the push client, and which toast appeared when the
 * sandbox was told to inject a fault. Request counts are read before acting and compared as
 * differences, so earlier entries in the sandbox's log do not matter. Two free helpers look
 * outside the app: one posts to the object store with a given upload token, the other searches the
 * data directory.
 */
#include "AccountTestSupport.h"
#include "account/LoginExchange.h"
#include "account/LoginVC.h"
#include "app/AppDelegate.h"
#include "kit/requests/DownLoadTools.h"
#include "kit/settings/DefaultsKeys.h"
#include "kit/settings/Settings.h"
#include "kit/user/KQUser.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpClient.h"
#include "platform/services/PushClient.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/containers/Window.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/TextField.h"
#include "support/EventWait.h"
#include "support/UserInput.h"
#include "support/ViewQuery.h"

#include <QDirIterator>
#include <QHttpMultiPart>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>

namespace velunto::testing {
namespace {

const QString kLogin = QStringLiteral("/site/login");
const QString kToken = QStringLiteral("/site/GetAccessToken");

// Shorthand for the standard defaults the screen writes the login results to.
foundation::UserDefaults &defaults()
{
    return foundation::UserDefaults::standard();
}

// Uploads a few bytes to the object store with `token`; the HTTP status.
int uploadStatus(const QString &token)
{
    // The manager lives on the stack, so the reply must finish within this call; the wait below
    // holds it for up to 15000 ms.
    QNetworkAccessManager manager;
    auto *parts = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    const auto addPart = [parts](const QByteArray &name, const QByteArray &value,
                                 const QByteArray &fileName) {
        QHttpPart part;
        // For name "key" and no file name this gives form-data; name="key". A non-empty file name
        // adds a filename parameter, which makes the part a file upload.
        QByteArray disposition = "form-data; name=\"" + name + "\"";
        if (!fileName.isEmpty())
            disposition += "; filename=\"" + fileName + "\"";
        part.setHeader(QNetworkRequest::ContentDispositionHeader, disposition);
        part.setBody(value);
        parts->append(part);
    };
    addPart("token", token.toUtf8(), {});
    addPart("key", "login_upload_check.txt", {});
    addPart("file", "uploaded with the stored token", "login_upload_check.txt");
    QNetworkReply *reply = manager.post(QNetworkRequest(QUrl(ScreenTest::sandbox().uploadUrl())), parts);
    // Parented to the reply, the multipart body is freed together with it when deleteLater runs.
    parts->setParent(reply);
    waitFor([reply] { return reply->isFinished(); }, 15000);
    // If the wait timed out or no HTTP reply came, the attribute is invalid and toInt gives 0,
    // which fails any status check.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    reply->deleteLater();
    return status;
}

// Whether any file under `dir` holds `text`.
bool anyFileHolds(const QString &dir, const QByteArray &text)
{
    // Hidden files are included and subdirectories walked, so a copy of the text anywhere under
    // the data directory is found.
    QDirIterator files(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        // Files that cannot be opened are skipped. Each readable file is read whole before
        // searching.
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text))
            return true;
    }
    return false;
}

class LoginScreenTest : public AccountScreenTest
{
protected:
    // The login screen as the root of a navigation stack, reporting to `delegate`.
    account::LoginVC *showLogin()
    {
        auto *login = new account::LoginVC;
        // Gives the screen its back button, which the back test taps.
        login->setIsSHowBack(true);
        login->setLoginDelegate(&delegate);
        show(login);
        return login;
    }

    void logIn(account::LoginVC *login, const QString &phone, const QString &password)
    {
        typeInto(login->view(), "nameTextField", phone);
        typeInto(login->view(), "passWordTextField", password);
        tapNamed(login->view(), "loginBtn");
    }

    // Google Test builds a new fixture for each test, so the counts start at zero in every test.
    RecordingLoginDelegate delegate;
};

TEST_F(LoginScreenTest, TheDemoLoginStoresTheTokenReplyAndTellsTheDelegateOnce)
{
    // Its task-prompt fetch goes through the application delegate.
    app::AppDelegate application;
    const int loginsBefore = sent(kLogin);
    const int tokensBefore = sent(kToken);
    const int promptsBefore = sent("/Prompt/TaskPrompt");
    account::LoginVC *login = showLogin();
    logIn(login, SandboxProcess::kDemoPhone, SandboxProcess::kDemoPassword);
    // The mask is already up straight after the tap, before any reply comes.
    EXPECT_TRUE(maskShown());
    ASSERT_TRUE(waitFor([&] { return delegate.yes > 0; }, 15000));
    EXPECT_FALSE(maskShown());
    ASSERT_TRUE(waitForSent("/Prompt/TaskPrompt", promptsBefore + 1));
    EXPECT_EQ(delegate.yes, 1);
    EXPECT_EQ(delegate.no, 0) << "closing after YES sends no NO";

    const QList<QJsonObject> logins = sandbox().requests(kLogin);
    ASSERT_EQ(logins.size(), loginsBefore + 1);
    EXPECT_TRUE(logins.last().value("secure").toBool());
    const QJsonObject fields = logins.last().value("fields").toObject();
    // QJsonObject keeps its keys sorted, so the expected list is in alphabetical order, not the
    // order of the form.
    EXPECT_EQ(fields.keys(), QStringList({"authorized", "client_id", "client_secret", "grant_type",
                                          "password", "response_type", "state", "username"}));
    EXPECT_EQ(fields.value("password").toString(), "***(10)");
    EXPECT_EQ(fields.value("grant_type").toString(), "client_credentials");
    EXPECT_EQ(sent(kToken), tokensBefore + 1);

    // The token reply is what fills these keys; the expected values are the seeded demo profile's.
    EXPECT_FALSE(kit::storedAccessToken().isEmpty());
    EXPECT_EQ(defaults().stringForKey(kit::keys::kUsername), SandboxProcess::kDemoPhone);
    EXPECT_EQ(defaults().stringForKey(kit::keys::kNickName), QStringLiteral("小维"));
    EXPECT_EQ(defaults().stringForKey(kit::keys::kAvatar), "seed_avatar_xiaowei.png");
    EXPECT_FALSE(defaults().stringForKey(kit::keys::kId).isEmpty());
    EXPECT_FALSE(defaults().hasKey(kit::keys::kTag));
    EXPECT_EQ(defaults().stringForKey(kit::keys::kMyName), SandboxProcess::kDemoPhone);
    EXPECT_EQ(defaults().stringForKey(kit::keys::kPassword), "1");
    EXPECT_TRUE(kit::KQUser::share()->isLogin());
    // The typed password must not appear in any file, not even under hidden files or
    // subdirectories.
    EXPECT_FALSE(anyFileHolds(dataDir(), SandboxProcess::kDemoPassword)) << "the password is kept nowhere";

    const QString uploadToken = defaults().stringForKey(kit::keys::kQiniuToken);
    // The test expects the restored upload token to be exactly 40 characters long.
    EXPECT_EQ(uploadToken.size(), 40);
    EXPECT_EQ(uploadStatus(uploadToken), 200) << "the restored upload token is the object store's";

    const auto &push = services::PushClient::shared();
    EXPECT_EQ(push.alias(), defaults().stringForKey(kit::keys::kAlias));
    EXPECT_FALSE(push.alias().isEmpty());
    // Compared as a list, so order matters as well as content.
    EXPECT_EQ(push.tags(), QStringList({"user", "beijing"}));
}

TEST_F(LoginScreenTest, ExchangeFaultsToastTheirReasonStoreNothingAndTakeTheMaskAway)
{
    // One failure per row: the endpoint to fault (empty means no fault, and a wrong password
    // causes the failure instead), the fault, the password to type, the toast expected, and
    // whether a token request should follow.
    struct Case
    {
        const char *name;
        QString path;
        QJsonObject fault;
        QString password;
        QString toast;
        bool asksForToken;
    };
    const QString good = SandboxProcess::kDemoPassword;
    const Case cases[] = {
        {"refused", {}, {}, "wrong-password", QStringLiteral("手机号或密码错误"), false},
        {"login body empty", kLogin, {{"body", "empty"}}, good, QStringLiteral("服务器数据出错"), false},
        {"login without a code",
         kLogin,
         {{"body", R"({"status":true,"data":{}})"}},
         good,
         QStringLiteral("服务器数据出错"),
         false},
        {"login 500", kLogin, {{"status", 500}}, good, QStringLiteral("网络连接失败"), false},
        {"login dropped", kLogin, {{"drop", true}}, good, QStringLiteral("网络连接失败"), false},
        {"token 500", kToken, {{"status", 500}}, good, QStringLiteral("网络连接失败"), true},
        {"token without access token",
         kToken,
         {{"body", R"({"username":"13800138000","nick_name":"x"})"}},
         good,
         QStringLiteral("用户token缺失"),
         true},
        {"token body empty", kToken, {{"body", "empty"}}, good, QStringLiteral("用户token缺失"), true},
    };
    account::LoginVC *login = showLogin();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Toasts and faults from the previous row are cleared first, so each row sees only its
        // own.
        clearToasts();
        ASSERT_TRUE(sandbox().clearFaults());
        if (!c.path.isEmpty()) {
            ASSERT_TRUE(sandbox().setFault(c.path, c.fault));
        }
        const int tokenRequests = sent(kToken);
        // The same screen is reused for every row, since no failure closes it.
        logIn(login, SandboxProcess::kDemoPhone, c.password);
        ASSERT_TRUE(waitForToast(c.toast)) << lastToast().toStdString();
        EXPECT_FALSE(maskShown());
        // The token endpoint is reached only when the login stage succeeded. For example, a 500
        // from /site/login leaves the token count unchanged, and asksForToken is false.
        EXPECT_EQ(sent(kToken) > tokenRequests, c.asksForToken);
        EXPECT_FALSE(defaults().hasKey(kit::keys::kAccessToken));
        EXPECT_FALSE(defaults().hasKey(kit::keys::kPassword));
        EXPECT_FALSE(kit::KQUser::share()->isLogin());
        // A failed exchange answers the delegate neither YES nor NO.
        EXPECT_EQ(delegate.yes + delegate.no, 0);
    }
}

TEST_F(LoginScreenTest, TheTokenReplyIsStoredKeyByKey)
{
    // Each row gives a literal token reply and the defaults expected after it. A null expected
    // value means the key must be absent.
    struct Case
    {
        const char *name;
        QString body;
        QVariantMap stored; // a null value: the key is absent
        QString alias;
        QStringList tags;
    };
    // Row one: null nick_name and avatar remove those keys, and a reply without qiniuToken keeps
    // the old one. Row two: "abc" removes the upload token, a non-list tag registers no tags, and
    // the unknown key "extra" is stored. Row three: the expected stored token is each 8-character
    // half reversed, and the tags lose the repeated "x".
    const Case cases[] = {
        {"null removes, no tag registers none",
         R"({"access_token":"t1","username":"u1","alias":"a1","nick_name":null,"avatar":null,"id":7})",
         {{"nick_name", {}}, {"avatar", {}}, {"id", 7}, {"qiniuToken", "old token"}},
         "a1",
         {}},
        {"upload token too short, tag not a list",
         R"({"access_token":"t2","username":"u2","alias":"a2","qiniuToken":"abc","tag":"user","extra":"kept"})",
         {{"nick_name", "old name"}, {"qiniuToken", {}}, {"extra", "kept"}},
         "a2",
         {}},
        {"upload token restored, tags as a set",
         R"({"access_token":"t3","username":"u3","alias":"a3","qiniuToken":"0123456789abcdef","tag":["x","y","x"]})",
         {{"qiniuToken", "76543210fedcba98"}},
         "a3",
         {"x", "y"}},
    };
    account::LoginVC *login = showLogin();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Known old values are written before each case so the checks show which keys the reply
        // overwrote, removed or left alone.
        defaults().setObject(kit::keys::kNickName, "old name");
        defaults().setObject(kit::keys::kAvatar, "old.png");
        defaults().setObject(kit::keys::kQiniuToken, "old token");
        ASSERT_TRUE(sandbox().setFault(kToken, {{"body", c.body}}));
        const int before = delegate.yes;
        logIn(login, SandboxProcess::kDemoPhone, SandboxProcess::kDemoPassword);
        ASSERT_TRUE(waitFor([&] { return delegate.yes > before; }, 15000));
        for (auto it = c.stored.cbegin(); it != c.stored.cend(); ++it) {
            SCOPED_TRACE(it.key().toStdString());
            // objectForKey of a missing key must equal the null QVariant in the table.
            EXPECT_EQ(defaults().objectForKey(it.key()), it.value());
        }
        EXPECT_EQ(services::PushClient::shared().alias(), c.alias);
        EXPECT_EQ(services::PushClient::shared().tags(), c.tags);
        // A fresh screen for the next case: the delegate closed this one.
        settle();
        login = showLogin();
    }
}

TEST_F(LoginScreenTest, ASecondTapWhileTheTokenIsAwaitedSendsNothing)
{
    // Holds the token reply for 1500 ms, which leaves time to try a second exchange.
    ASSERT_TRUE(sandbox().setFault(kToken, {{"delay_ms", 1500}, {"times", 1}}));
    const int loginsBefore = sent(kLogin);
    const int tokensBefore = sent(kToken);
    account::LoginVC *login = showLogin();
    logIn(login, SandboxProcess::kDemoPhone, SandboxProcess::kDemoPassword);
    ASSERT_TRUE(waitFor(
        [] {
            const auto requests = kit::DownLoadTools::share()->manager()->requests();
            // The token request at the head of the queue shows the login stage has finished and
            // the exchange is waiting on the token.
            return !requests.isEmpty() && requests.first().url.path().contains(kToken);
        },
        15000));
    // The busy mask keeps taps off the button; the screen itself refuses a second exchange too.
    EXPECT_TRUE(account::LoginExchange::isInFlight());
    // Called directly because the busy mask keeps taps off the button.
    login->loginBtnClick();
    ASSERT_TRUE(waitFor([&] { return delegate.yes == 1; }, 15000));
    // Exactly one request to each endpoint despite the second click.
    EXPECT_EQ(sent(kLogin), loginsBefore + 1);
    EXPECT_EQ(sent(kToken), tokensBefore + 1);
}

TEST_F(LoginScreenTest, BackWhileSignedOutSaysNoOnceAndAfterALoginNothing)
{
    account::LoginVC *login = showLogin();
    tap(findView<ui::Button>(login->view(), "nvLeftBackBtn"));
    // Backing out while signed out answers NO exactly once.
    EXPECT_EQ(delegate.no, 1);
    EXPECT_EQ(delegate.yes, 0);

    // Once a login is stored, a new screen's back button adds no NO, so the count stays at 1.
    ASSERT_TRUE(storeLogin());
    login = showLogin();
    tap(findView<ui::Button>(login->view(), "nvLeftBackBtn"));
    EXPECT_EQ(delegate.no, 1);
}

TEST_F(LoginScreenTest, LooksTheSameOnBothScreenSizes)
{
    defaults().setObject(kit::keys::kMyName, SandboxProcess::kDemoPhone);
    // Both sizes run the same checks and screenshots, so any layout difference shows up side by
    // side.
    for (const QSizeF size : {QSizeF(375, 667), QSizeF(320, 568)}) {
        setScreenSize(size);
        account::LoginVC *login = showLogin();
        EXPECT_EQ(login->nameTextField()->text(), SandboxProcess::kDemoPhone)
            << "the last phone is filled in";
        typeInto(login->view(), "passWordTextField", "secret");
        EXPECT_TRUE(login->passWordTextField()->isSecureTextEntry());
        tapNamed(login->view(), "eyeBtn");
        EXPECT_FALSE(login->passWordTextField()->isSecureTextEntry()) << "the eye shows the password";
        // The whole form, without the keyboard over its lower part.
        login->passWordTextField()->resignFirstResponder();
        screenshot("login");
        tapNamed(login->view(), "eyeBtn");
        EXPECT_TRUE(login->passWordTextField()->isSecureTextEntry());
    }
}

} // namespace
} // namespace velunto::testing
