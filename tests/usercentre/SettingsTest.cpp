/*
 * Tests the settings screen, the about page and the Mine screen's service row against the sandbox.
 * The fixture logs in, makes the image cache folder and swaps the QQ hooks for lambdas. These
 * lambdas report QQ as installed only while qqInstalled holds, and record each link in opened
 * instead of opening it; TearDown puts the hooks back on the shared URL opener. Helpers write
 * sized files, read a row's right-hand text by its title and list what lies under a folder. The
 * tests cover cache sizes and clearing, logout and login, the about record's contacts and the QQ
 * links.
 */
#include "UserCentreTest.h"

#include "account/KQModifyPassword.h"
#include "account/LoginVC.h"
#include "account/ModifyUserInforVC.h"
#include "kit/browsing/KQWebViewVC.h"
#include "kit/screens/ShellHooks.h"
#include "kit/settings/ConfigKeys.h"
#include "kit/settings/DefaultsKeys.h"
#include "kit/settings/Settings.h"
#include "kit/user/KQUser.h"
#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/ImageLoader.h"
#include "platform/services/RecordingUrlOpener.h"
#include "platform/services/UrlOpener.h"
#include "platform/ui/scrolling/TableView.h"
#include "platform/ui/views/AlertView.h"
#include "support/UserInput.h"
#include "usercentre/ImageCacheFolder.h"
#include "usercentre/KQTalkFieldController.h"
#include "usercentre/MRVSettingVC.h"
#include "usercentre/MineNewVc.h"
#include "usercentre/QqChat.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QUrlQuery>

namespace velunto::testing {
namespace {

using usercentre::KQTalkFieldController;
using usercentre::MRVSettingVC;

class SettingsTest : public UserCentreTest
{
protected:
    void SetUp() override
    {
        UserCentreTest::SetUp();
        ASSERT_TRUE(storeLogin());
        QDir().mkpath(usercentre::ImageCacheFolder::path());
        // Only links with the mqq scheme count as openable, so any other link behaves as if QQ
        // were missing.
        usercentre::QqChat::canOpen() = [this](const QUrl &url) {
            return qqInstalled && url.scheme() == "mqq";
        };
        usercentre::QqChat::openUrl() = [this](const QUrl &url) {
            opened << url;
            return true;
        };
    }
    void TearDown() override
    {
        // The swapped hooks capture this fixture's pointer, so they are replaced before the
        // fixture goes away.
        useSharedOpener();
        UserCentreTest::TearDown();
    }
    // The QQ link as the app asks about and opens it: through the shared URL opener.
    static void useSharedOpener()
    {
        usercentre::QqChat::canOpen() = [](const QUrl &url) {
            return services::UrlOpener::shared().canOpen(url);
        };
        usercentre::QqChat::openUrl() = [](const QUrl &url) {
            return services::UrlOpener::shared().openUrl(url);
        };
    }

    static void writeFile(const QString &path, qint64 bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(bytes, 'x'));
    }

    // The settings as the root of a stack (nothing else loads pictures into the cache meanwhile).
    MRVSettingVC *openSettings()
    {
        auto *settings = new MRVSettingVC;
        show(settings);
        return settings;
    }

    QString cacheRowText()
    {
        // An empty string means the cache row is not on screen at all.
        return findByText(&window(), "清除缓存") ? rightTextOfRow("清除缓存") : QString();
    }
    QString rightTextOfRow(const QString &title)
    {
        QWidget *titleLabel = findByText(&window(), title);
        // The value is the label named rightLabel, found within the title label's parent.
        return titleLabel ? findView<ui::Label>(titleLabel->parentWidget(), "rightLabel")->text() : QString();
    }

    // The files and links under `folder`, followed into no link.
    static QStringList filesAndLinksUnder(const QString &folder)
    {
        QStringList found;
        // Without the FollowSymlinks flag the iterator does not descend into a linked folder,
        // while the condition below still lists such a link itself.
        QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            if (it.fileInfo().isSymLink() || !it.fileInfo().isDir())
                found << it.filePath();
        }
        return found;
    }

    bool qqInstalled = true;
    QList<QUrl> opened;
};

TEST_F(SettingsTest, CacheSizeTexts)
{
    struct Case
    {
        qint64 bytes;
        const char *text;
    };
    for (const Case c : {Case{0, "0B"}, Case{1023, "1023B"}, Case{1024, "1.00KB"}, Case{1536, "1.50KB"},
                         Case{1048576, "1.00M"}}) {
        // Each case starts from an empty folder with a subfolder, so sizes from earlier cases
        // never add up.
        QDir(usercentre::ImageCacheFolder::path()).removeRecursively();
        QDir().mkpath(usercentre::ImageCacheFolder::path() + "/sub");
        if (c.bytes > 0) {
            // The bytes are split between the top folder and the subfolder, so nested files must
            // be counted; 1536 bytes become 768 and 768, shown as 1.50KB.
            writeFile(usercentre::ImageCacheFolder::path() + "/a", c.bytes / 2);
            writeFile(usercentre::ImageCacheFolder::path() + "/sub/b", c.bytes - c.bytes / 2);
        }
        openSettings();
        EXPECT_EQ(cacheRowText(), c.text);
    }
}

// Clearing empties the folder but follows no link out of it; cancelling changes nothing.
TEST_F(SettingsTest, ClearingTheCache)
{
    const QString folder = usercentre::ImageCacheFolder::path();
    writeFile(folder + "/logo", 2048);
    QDir().mkpath(folder + "/nested");
    writeFile(folder + "/nested/more", 10);
    const QString outside = dataDir() + "/keep-me";
    QDir().mkpath(outside);
    writeFile(outside + "/precious", 100);
    // Two links lead out of the cache folder, one to a file and one to a folder, to check that
    // neither the size nor the clearing follows them.
    ASSERT_TRUE(QFile::link(outside + "/precious", folder + "/linked-file"));
    ASSERT_TRUE(QFile::link(outside, folder + "/linked-dir"));
    openSettings();
    // 2048 plus 10 bytes is 2058, about 2.01 KB; the 100-byte file behind the links would have
    // made it 2158, about 2.11 KB, so links are not counted.
    EXPECT_EQ(cacheRowText(), "2.01KB");

    tap(findByText(&window(), "清除缓存"));
    ASSERT_TRUE(waitForText("确认清除缓存？"));
    screenshot("clear_alert");
    tap(findByText(&window(), "取消"));
    // Runs events so that any change the cancel made would already show in the row.
    processEvents();
    EXPECT_EQ(cacheRowText(), "2.01KB");
    EXPECT_TRUE(QFile::exists(folder + "/logo"));

    tap(findByText(&window(), "清除缓存"));
    ASSERT_TRUE(waitForText("确认清除缓存？"));
    tap(findByText(&window(), "确定"));
    // The row is polled because it may not read 0B right after the tap.
    ASSERT_TRUE(waitFor([&] { return cacheRowText() == "0B"; }));
    // Nothing remains under the folder, not even the links themselves, while the file they pointed
    // at survives.
    EXPECT_EQ(filesAndLinksUnder(folder), QStringList());
    EXPECT_TRUE(QFile::exists(outside + "/precious"));
}

// The cache goes on keeping pictures after it was cleared.
TEST_F(SettingsTest, PicturesAreKeptAgainAfterClearing)
{
    net::ImageLoader &loader = net::ImageLoader::shared();
    // The loader outlives the test's data folder: it keeps this one's.
    loader.setDiskCacheDirectory(usercentre::ImageCacheFolder::path());
    const QUrl picture(sandbox().cdnBase() + "/seed_banner_1.jpg");
    const auto loadPicture = [&] {
        // The wait below keeps target and the captured locals alive until the completion callback
        // has set done.
        QObject target;
        QImage image;
        bool done = false;
        loader.load(
            picture, &target, QImage(), [](const QImage &) {},
            [&](const QImage &loaded, const QUrl &) {
                image = loaded;
                done = true;
            });
        EXPECT_TRUE(waitFor([&] { return done; }));
        return image;
    };
    EXPECT_FALSE(loadPicture().isNull());
    EXPECT_GT(loader.diskCacheSize(), 0);

    openSettings();
    tap(findByText(&window(), "清除缓存"));
    ASSERT_TRUE(waitForText("确认清除缓存？"));
    tap(findByText(&window(), "确定"));
    ASSERT_TRUE(waitFor([&] { return cacheRowText() == "0B"; }));
    // Clearing through the settings screen also empties what the loader counts as its disk cache,
    // since both use the same folder.
    EXPECT_EQ(loader.diskCacheSize(), 0);

    EXPECT_FALSE(loadPicture().isNull());
    EXPECT_GT(loader.diskCacheSize(), 0) << "the picture is kept on disk again";
    // The loader writes into the folder again after it was cleared.
    EXPECT_NE(filesAndLinksUnder(usercentre::ImageCacheFolder::path()), QStringList());
}

TEST_F(SettingsTest, LogoutRemovesTheLiveTokensAndAskForALogin)
{
    auto &defaults = foundation::UserDefaults::standard();
    defaults.setObject(kit::keys::kAlipayUser, "xiaowei@example.com");
    MRVSettingVC *settings = openSettings();
    screenshot("settings");
    tap(findByText(settings->view(), "注销"));
    // The logout leads to a presented login stack; one transition's time lets it appear.
    advance(kTransitionMs);
    for (const QString &key : {kit::keys::kPassword, kit::keys::kAccessToken, kit::keys::kQiniuToken})
        EXPECT_FALSE(defaults.hasKey(key)) << key.toStdString();
    EXPECT_EQ(defaults.stringForKey(kit::keys::kMyName), SandboxProcess::kDemoPhone);
    EXPECT_FALSE(kit::KQUser::share()->isLogin());
    auto *presented = qobject_cast<ui::NavigationController *>(navigation()->presentedViewController());
    ASSERT_TRUE(presented);
    auto *login = qobject_cast<account::LoginVC *>(presented->topViewController());
    ASSERT_TRUE(login);
    // Settings is the login's delegate, which is how the later login outcome reaches it.
    EXPECT_EQ(login->loginDelegate(), settings);

    // Logged in again: a fresh Mine tab screen alone in its stack, the login closed.
    ASSERT_TRUE(storeLogin());
    // The login outcome is delivered by calling the delegate directly, after the login has been
    // stored again.
    login->loginDelegate()->isLoginSucceed(true, login);
    advance(kTransitionMs);
    ASSERT_EQ(navigation()->viewControllers().size(), 1);
    EXPECT_TRUE(topAs<usercentre::MineNewVc>());
    EXPECT_FALSE(navigation()->presentedViewController());
}

TEST_F(SettingsTest, LeavingTheLoginAfterLogoutRebuildsTheTabs)
{
    int rebuilt = 0;
    // The hook counts tab rebuilds instead of doing one, so the test can see that exactly one was
    // asked for.
    kit::ShellHooks::shared().rebuildTabs = [&rebuilt] { ++rebuilt; };
    MRVSettingVC *settings = openSettings();
    settings->unLoginBtnClick();
    advance(kTransitionMs);
    auto *presented = qobject_cast<ui::NavigationController *>(navigation()->presentedViewController());
    ASSERT_TRUE(presented);
    auto *login = qobject_cast<account::LoginVC *>(presented->topViewController());
    ASSERT_TRUE(login);
    // Reporting a failed login stands for leaving the login screen without logging in.
    login->loginDelegate()->isLoginSucceed(false, login);
    advance(kTransitionMs);
    EXPECT_EQ(rebuilt, 1);
    ASSERT_EQ(navigation()->viewControllers().size(), 1);
    EXPECT_TRUE(topAs<usercentre::MineNewVc>());
}

// The about page shows the configured contacts until the about record has come, then the record's.
TEST_F(SettingsTest, AboutPageDefaultsAndServerValues)
{
    // The about record request hangs, so the page can only show its defaults.
    faultOnce("/Setup/GetVeluntoInfo", {{"hang", true}});
    openSettings();
    tap(findByText(&window(), "关于我们"));
    advance(kTransitionMs);
    ASSERT_TRUE(topAs<KQTalkFieldController>());
    EXPECT_EQ(rightTextOfRow("官方网站"), kit::setting(kit::config::kOfficialSite));
    EXPECT_EQ(rightTextOfRow("客服服务QQ"), "800012345");
    EXPECT_EQ(rightTextOfRow("新浪微博"), "@Velunto兼职");
    EXPECT_EQ(rightTextOfRow("官方讨论QQ群"), "31415926");
    EXPECT_EQ(rightTextOfRow("加入我们"), "jobs@velunto.example");
    EXPECT_TRUE(showsText(kit::setting(kit::config::kLegalNotice)));
    EXPECT_TRUE(showsText("V " + foundation::BundleInfo::version()));

    replyOnce("/Setup/GetVeluntoInfo",
              json({{"status", true},
                    {"data", QJsonArray{QJsonObject{{"customer_qq", "800054321"},
                                                    {"qq_group", "27182818"},
                                                    {"join_us", "hr@x.example"}}}}}));
    // A new settings root sends the about request again and gets the one-off reply; the wait on
    // reggustDict makes sure the reply arrived before the page opens.
    MRVSettingVC *settings = openSettings();
    ASSERT_TRUE(waitFor([&] { return !settings->reggustDict().isEmpty(); }));
    tap(findByText(&window(), "关于我们"));
    advance(kTransitionMs);
    EXPECT_EQ(rightTextOfRow("客服服务QQ"), "800054321");
    EXPECT_EQ(rightTextOfRow("官方讨论QQ群"), "27182818");
    EXPECT_EQ(rightTextOfRow("加入我们"), "hr@x.example");
    tap(findByText(&window(), "客服服务QQ"));
    ASSERT_EQ(opened.size(), 1);
    // The QQ link carries the server's number as its uin query item, and everything before the
    // query is the fixed chat address.
    EXPECT_EQ(QUrlQuery(opened.first()).queryItemValue("uin"), "800054321");
    EXPECT_EQ(opened.first().toString(QUrl::RemoveQuery), "mqq://im/chat");
}

// The sandbox's about record names the contacts the shipped settings name, so the about page (the record's
// values) and the feedback form (the settings') show one set; the web site row opens the sandbox's own
// site, wherever it listens.
TEST_F(SettingsTest, AboutPageAgreesWithTheShippedContactsAndOpensTheSandboxSite)
{
    foundation::Config shipped;
    // Reads the shipped configuration file straight from the source tree, under its velunto group,
    // to compare it with the sandbox's record.
    shipped.load(QStringLiteral(VELUNTO_SOURCE_DIR "/resources/velunto.conf"), {QStringLiteral("velunto")});
    MRVSettingVC *settings = openSettings();
    ASSERT_TRUE(waitFor([&] { return !settings->reggustDict().isEmpty(); }));
    for (const QString &key : {kit::config::kCustomerQq, kit::config::kQqGroup, kit::config::kJoinUs}) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_EQ(settings->reggustDict().value(key).toString(), shipped.value(key));
    }
    tap(findByText(&window(), "关于我们"));
    advance(kTransitionMs);
    EXPECT_EQ(rightTextOfRow("客服服务QQ"), shipped.value(kit::config::kCustomerQq));
    EXPECT_EQ(rightTextOfRow("官方讨论QQ群"), shipped.value(kit::config::kQqGroup));
    EXPECT_EQ(rightTextOfRow("官方网站"), sandbox().siteUrl());
    screenshot("about");

    tap(findByText(&window(), "官方网站"));
    advance(kTransitionMs);
    auto *page = topAs<kit::KQWebViewVC>();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->urlStr(), sandbox().siteUrl());
    net::HttpClient client;
    int status = -1;
    // Status starts at -1, so the wait below ends only once the callback has set a real status
    // code.
    client.get(page->urlStr(), &client, [&](const net::HttpResult &result) { status = result.statusCode; });
    ASSERT_TRUE(waitFor([&] { return status >= 0; }));
    EXPECT_EQ(status, 200) << "the sandbox serves the site there";
}

TEST_F(SettingsTest, AServerQqNumberThatIsNotDigitsFallsBack)
{
    replyOnce("/Setup/GetVeluntoInfo",
              json({{"status", true}, {"data", QJsonArray{QJsonObject{{"customer_qq", "1234&uin=666"}}}}}));
    MRVSettingVC *settings = openSettings();
    ASSERT_TRUE(waitFor([&] { return !settings->reggustDict().isEmpty(); }));
    tap(findByText(&window(), "关于我们"));
    advance(kTransitionMs);
    tap(findByText(&window(), "客服服务QQ"));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(QUrlQuery(opened.first()).queryItemValue("uin"), "800012345");
    EXPECT_EQ(QUrlQuery(opened.first()).allQueryItemValues("uin").size(), 1);
}

TEST_F(SettingsTest, MineServiceRowWithoutQq)
{
    show(new usercentre::MineNewVc);
    // The Mine screen's service row goes through the same QQ hooks as the about page, so its links
    // land in opened.
    tap(findByText(&window(), "联系客服"));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(QUrlQuery(opened.first()).queryItemValue("uin"), "800012345");
    // With qqInstalled false the canOpen hook refuses, so the tap shows the not-installed message
    // and opens nothing.
    qqInstalled = false;
    tap(findByText(&window(), "联系客服"));
    EXPECT_TRUE(waitForText("您未安装qq程序"));
    EXPECT_EQ(opened.size(), 1);
    EXPECT_TRUE(topAs<usercentre::MineNewVc>());
}

// The desktop opens web addresses only: the QQ link is never handed to it, installed handler or not.
TEST_F(SettingsTest, TheSharedOpenerNeverOpensTheQqLink)
{
    // For this test the fixture's lambdas give way to the shared opener, so the tap goes where the
    // app's own QQ link goes.
    useSharedOpener();
    show(new usercentre::MineNewVc);
    for (const QStringList &installed : {QStringList{}, QStringList{"mqq"}}) {
        SCOPED_TRACE(installed.join(",").toStdString());
        // Each round declares a different set of installed schemes; the outcome must be the same
        // with none and with mqq.
        urlOpener().setInstalledSchemes(installed);
        tap(findByText(&window(), "联系客服"));
        EXPECT_TRUE(waitForText("您未安装qq程序"));
        EXPECT_TRUE(urlOpener().openedUrls().isEmpty());
        advance(3000);
    }
}

TEST_F(SettingsTest, MineHeaderAndPasswordRowOpenTheirEditors)
{
    show(new usercentre::MineNewVc);
    // The header button opens the profile editor with a back button; popping it returns to the
    // Mine screen before settings is pushed.
    tap(findView<ui::Button>(&window(), "topBtn"));
    advance(kTransitionMs);
    ASSERT_TRUE(topAs<account::ModifyUserInforVC>());
    EXPECT_TRUE(topAs<account::ModifyUserInforVC>()->isSHowBack());
    pop();

    auto *settings = new MRVSettingVC;
    push(settings);
    tap(findByText(&window(), "密码设置"));
    advance(kTransitionMs);
    auto *modify = topAs<account::KQModifyPassword>();
    ASSERT_TRUE(modify);
    EXPECT_TRUE(modify->isSHowBack());
    pop();
    EXPECT_EQ(top(), settings);
}

} // namespace
} // namespace velunto::testing
