/*
 * Tests UserDefaults, a key-value store kept in a property-list file. setObject and
 * removeObjectForKey change an in-memory map. A burst of changes is written once from the event
 * loop, and synchronize writes at once; so does destruction. Opening reads the file and moves an
 * unreadable one aside under a corrupt- name, keeping the entries that read alone. Writes leave
 * the previous file whole when interrupted, replace a symbolic link, set owner-only mode, and warn
 * once while failing. A fixture gives each test a fresh folder.
 */
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <memory>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace velunto::foundation;

namespace {

// Each test gets a new QTemporaryDir, so no store file, corrupt copy or leftover reaches another
// test.
class UserDefaultsTest : public ::testing::Test
{
protected:
    QString path() const { return m_dir.filePath("UserDefaults.plist"); }

    // Plants bytes at the store's path without UserDefaults. Its ASSERT returns only from this
    // helper.
    void writeRaw(const QByteArray &bytes) const
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    std::optional<QVariant> onDisk() const { return PropertyList::readFile(path()); }

    QTemporaryDir m_dir;
};

// Makes every write of this process beyond `bytes` fail, as a full disk or a crash mid-write would.
class FileSizeLimit
{
public:
    // Past RLIMIT_FSIZE a write fails. SIGXFSZ is ignored first, since its default action ends the
    // process, so the write returns an error instead.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_savedHandler = signal(SIGXFSZ, SIG_IGN);
        rlimit limited = m_saved;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    // Restores the saved limit and handler, so later tests in the binary write normally.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        signal(SIGXFSZ, m_savedHandler);
    }

private:
    rlimit m_saved{};
    sighandler_t m_savedHandler;
};

} // namespace

TEST_F(UserDefaultsTest, ValuesSurviveARestart)
{
    const QVariantList identities{QVariantMap{{"titlekey", "学生"}, {"idKey", "1"}},
                                  QVariantMap{{"titlekey", "上班族"}, {"idKey", "2"}}};
    const QDateTime updated(QDate(2026, 12, 31), QTime(23, 59, 58), QTimeZone::utc());
    {
        UserDefaults defaults(path());
        defaults.setObject("access_token", "tok-1");
        defaults.setObject("remoteBusinessId", 1234);
        defaults.setObject("isFirst", true);
        defaults.setObject("identities", identities);
        defaults.setObject("PullDownHeaderLastUpdatedTimeKey", updated);
        defaults.setObject("password", "marker");
        // Removing a key and setting it to a null QVariant both leave it out, as the password and
        // username checks show.
        defaults.removeObjectForKey("password");
        defaults.setObject("username", "someone");
        defaults.setObject("username", QVariant());
        // A burst of changes is written once, from the event loop.
        EXPECT_FALSE(QFile::exists(path()));
        // Runs the write queued by the changes above.
        QCoreApplication::processEvents();
        ASSERT_TRUE(onDisk().has_value());
        EXPECT_EQ(onDisk()->toMap().value("access_token"), "tok-1");

        // Destruction writes what the event loop has not yet written.
        defaults.setObject("myName", "张三");
    }
    // Reopening reads what the destructor wrote. Six keys remain: the five set first, plus myName.
    UserDefaults reopened(path());
    EXPECT_EQ(reopened.stringForKey("access_token"), "tok-1");
    // stringForKey converts, so the integer 1234 reads as "1234".
    EXPECT_EQ(reopened.stringForKey("remoteBusinessId"), "1234");
    EXPECT_TRUE(reopened.boolForKey("isFirst"));
    EXPECT_EQ(reopened.objectForKey("identities"), QVariant(identities));
    EXPECT_EQ(reopened.objectForKey("PullDownHeaderLastUpdatedTimeKey").toDateTime(), updated);
    EXPECT_EQ(reopened.stringForKey("myName"), "张三");
    EXPECT_FALSE(reopened.hasKey("password"));
    EXPECT_FALSE(reopened.hasKey("username"));
    EXPECT_EQ(reopened.dictionaryRepresentation().size(), 6);
}

TEST_F(UserDefaultsTest, UnreadableFileIsMovedAsideAndTheStoreStartsEmpty)
{
    const QByteArray whole = PropertyList::toXml(QVariantMap{{"access_token", "tok"}});
    const QByteArray deep = "<?xml version=\"1.0\"?><plist version=\"1.0\">" +
                            QByteArray("<array>").repeated(10000) + QByteArray("</array>").repeated(10000) +
                            "</plist>";
    // An empty file, binary garbage, a file missing its last 20 bytes, a well-formed plist whose
    // top is an array, and 10000 nested arrays with no entries to recover.
    const QList<QByteArray> unreadable{QByteArray(), QByteArray("\x00\xff garbage", 10),
                                       whole.left(whole.size() - 20),
                                       PropertyList::toXml(QVariantList{"not", "a", "dictionary"}), deep};
    for (const QByteArray &corrupt : unreadable) {
        writeRaw(corrupt);
        UserDefaults defaults(path());
        EXPECT_TRUE(defaults.dictionaryRepresentation().isEmpty()) << corrupt.left(40).constData();
        // The unreadable file is kept aside, byte for byte, before anything replaces it.
        const QStringList aside =
            QDir(m_dir.path()).entryList({"UserDefaults.plist.corrupt-*"}, QDir::Files, QDir::Name);
        ASSERT_FALSE(aside.isEmpty());
        QFile kept(m_dir.filePath(aside.last()));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), corrupt);
        defaults.setObject("access_token", "fresh");
        EXPECT_TRUE(defaults.synchronize());
        // The store that started empty writes over the unreadable file.
        EXPECT_EQ(onDisk(), QVariant(QVariantMap{{"access_token", "fresh"}}));
    }
    // Only the last few are kept.
    EXPECT_EQ(QDir(m_dir.path()).entryList({"UserDefaults.plist.corrupt-*"}, QDir::Files).size(),
              UserDefaults::keptCorruptFiles);
}

TEST_F(UserDefaultsTest, AnUnreadableValueCostsThatValueOnly)
{
    const QByteArray whole =
        PropertyList::toXml(QVariantMap{{"access_token", "tok"}, {"id", 7}, {"z", "last"}});
    // An extra key holding 250000 nested arrays, or a string with a NUL character reference,
    // breaks the whole dictionary. The store must keep the three good entries, set the raw file
    // aside, and rewrite the file with just them.
    const QByteArray deepValue =
        QByteArray("<array>").repeated(250000) + QByteArray("</array>").repeated(250000);
    const QList<QByteArray> broken{
        QByteArray(whole).replace("<key>id</key>", "<key>deep</key>" + deepValue + "<key>id</key>"),
        QByteArray(whole).replace("<key>id</key>", "<key>nul</key><string>&#0;</string><key>id</key>"),
    };
    for (const QByteArray &corrupt : broken) {
        writeRaw(corrupt);
        {
            UserDefaults defaults(path());
            EXPECT_EQ(defaults.dictionaryRepresentation(),
                      QVariantMap({{"access_token", "tok"}, {"id", 7}, {"z", "last"}}));
        }
        const QStringList aside =
            QDir(m_dir.path()).entryList({"UserDefaults.plist.corrupt-*"}, QDir::Files, QDir::Name);
        ASSERT_FALSE(aside.isEmpty());
        QFile kept(m_dir.filePath(aside.last()));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), corrupt);
        EXPECT_EQ(onDisk(), QVariant(QVariantMap({{"access_token", "tok"}, {"id", 7}, {"z", "last"}})));
        // Removing this round's copy makes aside.last() the next round's copy.
        QFile::remove(m_dir.filePath(aside.last()));
    }
}

TEST_F(UserDefaultsTest, WritingReplacesASymbolicLinkInsteadOfWritingThroughIt)
{
    const QString other = m_dir.filePath("precious.txt");
    QFile precious(other);
    ASSERT_TRUE(precious.open(QIODevice::WriteOnly));
    precious.write("keep me");
    precious.close();
    // precious is world-readable, so the last check shows the write left its mode alone.
    ASSERT_TRUE(
        precious.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
    // The store's path becomes a symbolic link to precious.txt.
    ASSERT_TRUE(QFile::link(other, path()));

    UserDefaults defaults(path());
    defaults.setObject("access_token", "tok");
    ASSERT_TRUE(defaults.synchronize());

    // The path is a regular file now, and the link target keeps its contents and mode.
    EXPECT_FALSE(QFileInfo(path()).isSymLink());
    EXPECT_EQ(onDisk(), QVariant(QVariantMap{{"access_token", "tok"}}));
    ASSERT_TRUE(precious.open(QIODevice::ReadOnly));
    EXPECT_EQ(precious.readAll(), "keep me");
    EXPECT_TRUE(precious.permissions() & QFileDevice::ReadOther);
}

TEST_F(UserDefaultsTest, TemporariesLeftByAHardKillAreRemovedAtOpen)
{
    writeRaw(PropertyList::toXml(QVariantMap{{"access_token", "tok"}}));
    // A temporary beside this store is removed at open. A corrupt- copy of this store and a
    // temporary of another file are kept.
    for (const char *name : {"UserDefaults.plist.Ab3xYz", "UserDefaults.plist.corrupt-20260101T000000000",
                             "Other.plist.Ab3xYz"}) {
        QFile file(m_dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    UserDefaults defaults(path());
    EXPECT_EQ(defaults.stringForKey("access_token"), "tok");
    EXPECT_FALSE(QFile::exists(m_dir.filePath("UserDefaults.plist.Ab3xYz")));
    EXPECT_TRUE(QFile::exists(m_dir.filePath("UserDefaults.plist.corrupt-20260101T000000000")));
    EXPECT_TRUE(QFile::exists(m_dir.filePath("Other.plist.Ab3xYz")));
}

TEST_F(UserDefaultsTest, InterruptedWriteLeavesThePreviousFileWhole)
{
    UserDefaults defaults(path());
    defaults.setObject("access_token", "before");
    ASSERT_TRUE(defaults.synchronize());
    // A file left behind by an earlier crash beside the real one changes nothing.
    QFile leftover(path() + ".Xa1b2c");
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.write("<?xml version=\"1.0\"?><plist><dict><key>access_tok");
    leftover.close();

    // 64 Ki characters make the next write far larger than the 4096-byte limit below, so it fails
    // partway.
    defaults.setObject("bulk", QString(64 * 1024, u'x'));
    {
        const FileSizeLimit limit(4096);
        EXPECT_FALSE(defaults.synchronize());
    }
    // Read directly or through a fresh store, the file still holds only the value synchronized
    // first.
    EXPECT_EQ(onDisk(), QVariant(QVariantMap{{"access_token", "before"}}));
    EXPECT_EQ(UserDefaults(path()).stringForKey("access_token"), "before");

    // The change stays pending and is written once writing works again.
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_EQ(onDisk()->toMap().value("bulk").toString().size(), 64 * 1024);
}

TEST_F(UserDefaultsTest, FileIsReadableByItsOwnerOnly)
{
    writeRaw(PropertyList::toXml(QVariantMap{{"a", 1}}));
    // Opens the mode to group and others from outside; the write must bring it back to 0600.
    ASSERT_EQ(chmod(path().toLocal8Bit().constData(), 0644), 0);
    UserDefaults defaults(path());
    defaults.setObject("access_token", "secret-token");
    ASSERT_TRUE(defaults.synchronize());
    struct stat status
    {
    };
    ASSERT_EQ(stat(path().toLocal8Bit().constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST_F(UserDefaultsTest, StandardStoreLivesInTheDataFolder)
{
    // The data folder is global state and is cleared at the end. The second resetStandard must
    // write the pending change, since onDisk reads it right after.
    Paths::setDataDir(m_dir.path());
    UserDefaults::resetStandard();
    EXPECT_EQ(UserDefaults::standard().filePath(), path());
    UserDefaults::standard().setObject("username", "someone");
    UserDefaults::resetStandard();
    EXPECT_EQ(onDisk(), QVariant(QVariantMap{{"username", "someone"}}));
    Paths::setDataDir(QString());
}

// A settings file or list cache past the size limit is refused unread, not parsed at start-up (seconds and
// gigabytes for a file of some hundred megabytes): the settings file is kept aside like an unreadable one.
TEST_F(UserDefaultsTest, FilesLargerThanTheLimitAreRefusedUnread)
{
    // The padding alone is maxFileBytes, so each file below is larger than the limit.
    const QByteArray padding(PropertyList::maxFileBytes, 'x');
    writeRaw(
        PropertyList::toXml(QVariantMap{{"access_token", "tok"}, {"bulk", QString::fromLatin1(padding)}}));
    const QString cache = m_dir.filePath("Caches/list.plist");
    ASSERT_TRUE(PropertyList::writeFile(cache, QVariantList{QString::fromLatin1(padding)}));
    ASSERT_FALSE(PropertyList::readFile(cache).has_value()) << "a list cache that large is not read";

    {
        // The oversized store opens empty. Its destruction writes the fresh value after the old
        // file has been set aside.
        UserDefaults defaults(path());
        EXPECT_TRUE(defaults.dictionaryRepresentation().isEmpty());
        defaults.setObject("access_token", "fresh");
    }
    EXPECT_EQ(onDisk(), QVariant(QVariantMap{{"access_token", "fresh"}}));
    const QStringList aside = QDir(m_dir.path()).entryList({"UserDefaults.plist.corrupt-*"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    // The copy set aside is the whole oversized file.
    EXPECT_GT(QFileInfo(m_dir.filePath(aside.first())).size(), PropertyList::maxFileBytes);

    // Just under the limit still reads.
    ASSERT_TRUE(PropertyList::writeFile(cache, QVariantList{QString(1024, u'y')}));
    EXPECT_TRUE(PropertyList::readFile(cache).has_value());
}

namespace {
// Warnings caught by the handler below. They live in a global because a Qt message handler is a
// plain function.
QStringList g_defaultsWarnings;
void collectDefaultsWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Only warnings in the velunto.defaults category count, so other log output cannot change the
    // total.
    if (type == QtWarningMsg && QByteArray(context.category) == "velunto.defaults")
        g_defaultsWarnings << message;
}
} // namespace

// A folder that cannot be written fails every change alike: said once, the changes kept for the next write.
TEST_F(UserDefaultsTest, AFailingWriteIsReportedOnceUntilWritingWorksAgain)
{
    UserDefaults defaults(path());
    defaults.setObject("access_token", "before");
    ASSERT_TRUE(defaults.synchronize());
    g_defaultsWarnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectDefaultsWarnings);
    {
        // A limit of 0 bytes makes every write fail.
        const FileSizeLimit limit(0);
        for (int change = 0; change < 5; ++change) {
            defaults.setObject("counter", change);
            EXPECT_FALSE(defaults.synchronize());
        }
    }
    qInstallMessageHandler(previous);
    // Five failed synchronize calls, each after a different change, give one warning.
    EXPECT_EQ(g_defaultsWarnings.size(), 1) << g_defaultsWarnings.join('\n').toStdString();
    EXPECT_EQ(onDisk(), QVariant(QVariantMap{{"access_token", "before"}}));
    // writeCount is read before the retry. The check then shows one more write, and the last
    // value, 4, was kept pending through the failures.
    const int written = defaults.writeCount();
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_EQ(defaults.writeCount(), written + 1);
    EXPECT_EQ(onDisk()->toMap().value("counter"), 4);
}
