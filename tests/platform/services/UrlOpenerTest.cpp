/*
 * Tests UrlOpener against a temporary XDG tree of scheme-handler files, with a recorder standing
 * in for the browser. Web addresses must be handed on only when they have a host and a browser is
 * registered. canOpen must report a scheme as installed only when some association file names a
 * handler for it. The shared instance must be replaceable by RecordingUrlOpener.
 */
#include "platform/services/UrlOpener.h"
#include "platform/services/RecordingUrlOpener.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using velunto::services::RecordingUrlOpener;
using velunto::services::UrlOpener;

namespace {

// Stands in for the desktop's browser while it lives, so that nothing is launched.
class BrowserRecorder : public QObject
{
    Q_OBJECT
public:
    // QDesktopServices calls the handler's method by its name, so open must stay a slot for the
    // recorder to see any URL.
    BrowserRecorder()
    {
        QDesktopServices::setUrlHandler("http", this, "open");
        QDesktopServices::setUrlHandler("https", this, "open");
    }
    // Handlers are unset here so that a later test never reaches a recorder that has already been
    // destroyed.
    ~BrowserRecorder() override
    {
        QDesktopServices::unsetUrlHandler("http");
        QDesktopServices::unsetUrlHandler("https");
    }
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened << url; }
};

// Points the XDG folders at a temporary tree for the test's lifetime.
class XdgFolders
{
public:
    XdgFolders()
    {
        // Both the value and whether each variable was set are saved, so the destructor can
        // restore an unset variable as unset rather than as empty.
        for (const char *name : {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME", "XDG_DATA_DIRS"})
            m_saved.append({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
        qputenv("XDG_CONFIG_HOME", path("config").toUtf8());
        qputenv("XDG_CONFIG_DIRS", path("etc").toUtf8());
        qputenv("XDG_DATA_HOME", path("data").toUtf8());
        qputenv("XDG_DATA_DIRS", path("share").toUtf8());
    }
    ~XdgFolders()
    {
        for (const auto &saved : m_saved) {
            if (saved.set)
                qputenv(saved.name, saved.value);
            else
                qunsetenv(saved.name);
        }
    }
    QString path(const QString &relative) const { return m_root.filePath(relative); }
    // Creates any missing parent folders first; if the file cannot be opened, ASSERT_TRUE fails
    // the test and returns from this function.
    void write(const QString &relative, const QByteArray &content) const
    {
        const QString file = path(relative);
        QDir().mkpath(QFileInfo(file).path());
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(content);
    }

private:
    struct Saved
    {
        const char *name;
        QByteArray value;
        bool set;
    };
    // The temporary tree is deleted together with this object, after the destructor has restored
    // the environment.
    QTemporaryDir m_root;
    QList<Saved> m_saved;
};

} // namespace

TEST(UrlOpener, OpensOnlyWebAddressesWithAHost)
{
    XdgFolders xdg;
    // The cache sits under XDG_DATA_DIRS ("share") and registers one desktop file for both http
    // and https.
    xdg.write("share/applications/mimeinfo.cache", "[MIME Cache]\n"
                                                   "x-scheme-handler/http=browser.desktop;\n"
                                                   "x-scheme-handler/https=browser.desktop;\n");
    BrowserRecorder browser;
    UrlOpener opener;
    const std::vector<std::pair<const char *, bool>> cases = {
        {"http://127.0.0.1:8780/pages/wap", true},
        {"HTTPS://example.com/a?b=c", true},
        {"http:///no-host", false},
        {"ftp://example.com/file", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mqq://im/chat?uin=1", false},
        {"", false},
    };
    for (const auto &[text, opens] : cases) {
        browser.opened.clear();
        const QUrl url(QString::fromLatin1(text));
        EXPECT_EQ(opener.openUrl(url), opens) << text;
        // When the opener accepts a URL, the recorder must receive exactly that URL once; when it
        // refuses, the recorder must receive nothing.
        EXPECT_EQ(browser.opened, opens ? QList<QUrl>{url} : QList<QUrl>{}) << text;
    }
}

// A desktop without a browser: no web address is handed on (the app shows it itself).
TEST(UrlOpener, WithoutABrowserNothingIsHandedOn)
{
    XdgFolders xdg;
    // Only mailto has a handler, so no browser is known for http or https.
    xdg.write("config/mimeapps.list", "[Default Applications]\nx-scheme-handler/mailto=mail.desktop\n");
    BrowserRecorder browser;
    UrlOpener opener;
    for (const char *text : {"http://127.0.0.1:8780/pages/guide", "https://example.com/a"}) {
        EXPECT_FALSE(opener.openUrl(QUrl(QString::fromLatin1(text)))) << text;
    }
    EXPECT_TRUE(browser.opened.isEmpty());
}

TEST(UrlOpener, SchemeIsInstalledOnlyWithARegisteredHandler)
{
    XdgFolders xdg;
    // Handlers come from three files: config/mimeapps.list (XDG_CONFIG_HOME),
    // share/applications/mimeinfo.cache (XDG_DATA_DIRS) and data/applications/mimeapps.list
    // (XDG_DATA_HOME).
    xdg.write("config/mimeapps.list", "[Default Applications]\n"
                                      "x-scheme-handler/yueduapp=yuedu.desktop\n"
                                      "x-scheme-handler/emptyapp=\n"
                                      "[Removed Associations]\n"
                                      "x-scheme-handler/removedapp=gone.desktop;\n");
    xdg.write("share/applications/mimeinfo.cache", "[MIME Cache]\n"
                                                   "x-scheme-handler/fkgame=fk.desktop;\n");
    xdg.write("data/applications/mimeapps.list", "[Added Associations]\n"
                                                 "x-scheme-handler/weixin=wx.desktop;\n");
    UrlOpener opener;
    // "YueduApp" matches the lower-case entry, so scheme case is ignored. emptyapp names no
    // desktop file and removedapp appears only under Removed Associations, so neither counts.
    // "1bad" is not a valid scheme.
    const std::vector<std::pair<const char *, bool>> cases = {
        {"yueduapp://open", true},   {"YueduApp://", true},   {"fkgame://level/5", true},
        {"weixin://", true},         {"emptyapp://x", false}, {"removedapp://x", false},
        {"notinstalled://x", false}, {"1bad://x", false},     {"", false},
    };
    for (const auto &[text, installed] : cases)
        EXPECT_EQ(opener.canOpen(QUrl(QString::fromLatin1(text))), installed) << text;
}

TEST(UrlOpener, SharedInstanceIsReplaceableByTheRecordingFake)
{
    RecordingUrlOpener fake;
    // The fake is installed before any call to shared(), so every call below reaches it.
    UrlOpener::setShared(&fake);
    // "YueDu" is set in mixed case, yet "yuedu" counts as installed.
    fake.setInstalledSchemes({"YueDu"});
    UrlOpener &opener = UrlOpener::shared();

    EXPECT_TRUE(opener.openUrl(QUrl("https://example.com/task")));
    // Only web addresses are opened; an installed custom scheme is still refused by openUrl.
    EXPECT_FALSE(opener.openUrl(QUrl("yuedu://open")));
    EXPECT_TRUE(opener.canOpen(QUrl("yuedu://open")));
    EXPECT_FALSE(opener.canOpen(QUrl("other://open")));
    fake.setOpenSucceeds(false);
    // A failed open is still recorded, which is why openedUrls holds both the first and the second
    // address.
    EXPECT_FALSE(opener.openUrl(QUrl("http://example.com/second")));
    EXPECT_EQ(fake.openedUrls(),
              (QList<QUrl>{QUrl("https://example.com/task"), QUrl("http://example.com/second")}));
    // A desktop without a browser takes no web address at all.
    fake.setOpenSucceeds(true);
    fake.setHasWebHandler(false);
    EXPECT_FALSE(opener.openUrl(QUrl("http://example.com/third")));
    // Without a web handler the third address is refused before it is recorded, so the count stays
    // at 2.
    EXPECT_EQ(fake.openedUrls().size(), 2);

    // Passing null drops the fake, and shared() then returns an instance other than the fake.
    UrlOpener::setShared(nullptr);
    EXPECT_NE(&UrlOpener::shared(), &fake);
}

#include "UrlOpenerTest.moc"
