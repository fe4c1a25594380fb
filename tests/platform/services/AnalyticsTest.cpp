/*
 * Checks what Analytics writes to its log under the data folder set through Paths. It writes one
 * JSON line per event with secret values masked, and keeps owner-only modes on the log and on each
 * folder it creates. It never writes through a link placed at the log's path, and it rotates into
 * a single previous file at kMaxLogBytes. Each test holds a VirtualClock so event times are fixed,
 * and points the data folder at a temporary directory. The fixture's TearDown, or the test's own
 * last line, restores the default.
 */
#include "platform/services/Analytics.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/VirtualClock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace velunto;
using velunto::services::Analytics;

namespace {
// The data folder a test points elsewhere is the default again after it, whatever the test's end.
class AnalyticsTest : public ::testing::Test
{
protected:
    void TearDown() override { foundation::Paths::setDataDir(QString()); }
};
} // namespace

TEST_F(AnalyticsTest, WritesOneJsonLinePerEventWithoutSecrets)
{
    // The clock never moves, so the event's time must equal the clock's current time in ISO format
    // with milliseconds.
    foundation::VirtualClock clock;
    QTemporaryDir dataDir;
    foundation::Paths::setDataDir(dataDir.path());

    Analytics analytics;
    // An event before start leaves no line: the file holds exactly two, the start record first and
    // the share event second.
    analytics.event("before_start");
    analytics.start("55a1f0c367e58e4d5b001c3a", 6, "1.0.0");
    analytics.setLogEnabled(true);
    analytics.event("share", {{"channel", "qq"}, {"access_token", "abc123"}, {"password", "pw"}});

    QFile file(Analytics::logFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    // Neither the key given to start nor any secret value may appear anywhere in the file;
    // access_token and password come back as ***.
    EXPECT_FALSE(content.contains("55a1f0c367e58e4d5b001c3a"));
    EXPECT_FALSE(content.contains("abc123"));
    const QByteArrayList lines = content.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2);
    const QVariantMap start = QJsonDocument::fromJson(lines[0]).object().toVariantMap();
    EXPECT_EQ(start.value("type"), "start");
    EXPECT_EQ(start.value("policy"), 6);
    EXPECT_EQ(start.value("version"), "1.0.0");
    const QVariantMap event = QJsonDocument::fromJson(lines[1]).object().toVariantMap();
    EXPECT_EQ(event.value("event"), "share");
    EXPECT_EQ(event.value("time"), clock.currentDateTime().toString(Qt::ISODateWithMs));
    EXPECT_EQ(event.value("attributes"),
              (QVariantMap{{"channel", "qq"}, {"access_token", "***"}, {"password", "***"}}));
}

// What the user did is readable by the user alone, in a data folder of theirs alone.
TEST_F(AnalyticsTest, TheLogAndTheDataFolderItMakesAreTheOwnersOnly)
{
    foundation::VirtualClock clock;
    QTemporaryDir parent;
    const QString dataDir = parent.filePath("made/by/the/app");
    foundation::Paths::setDataDir(dataDir);
    // Gives a path's permission bits, or 0777 when stat fails, so a missing file or folder fails
    // the 0600 and 0700 checks instead of passing them.
    const auto mode = [](const QString &path) {
        struct stat status
        {
        };
        return stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 0777 : 0777u;
    };

    Analytics analytics;
    analytics.start("key", 6, "1.0.0");
    EXPECT_EQ(mode(Analytics::logFilePath()), 0600u);
    // start creates all three levels below the temporary parent, and each level must be 0700, not
    // only the innermost.
    for (const QString &folder : {dataDir, parent.filePath("made/by"), parent.filePath("made")})
        EXPECT_EQ(mode(folder), 0700u) << folder.toStdString();

    // A log an older version left open to others is closed up at its next line.
    ASSERT_EQ(chmod(QFile::encodeName(Analytics::logFilePath()).constData(), 0644), 0);
    analytics.event("share");
    EXPECT_EQ(mode(Analytics::logFilePath()), 0600u);
}

// The log is never written through a link, nor is a link's target's mode changed; a plain file only.
TEST(Analytics, TheLogIsNeverWrittenThroughALink)
{
    foundation::VirtualClock clock;
    QTemporaryDir dataDir;
    QTemporaryDir elsewhere;
    foundation::Paths::setDataDir(dataDir.path());
    const QString target = elsewhere.filePath("target");
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("theirs\n");
    file.close();
    ASSERT_EQ(chmod(QFile::encodeName(target).constData(), 0644), 0);
    // The link sits where the log will go and points to a 0644 file elsewhere; after start and an
    // event, the target's content and mode must be unchanged.
    ASSERT_TRUE(QFile::link(target, Analytics::logFilePath()));

    Analytics analytics;
    analytics.start("key", 6, "1.0.0");
    analytics.event("share");

    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "theirs\n");
    struct stat status
    {
    };
    ASSERT_EQ(stat(QFile::encodeName(target).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0644u);
    foundation::Paths::setDataDir(QString());
}

// Past its size the log becomes the previous one and a new log starts: two logs at most on disk.
TEST(Analytics, TheLogRotatesAtItsSize)
{
    foundation::VirtualClock clock;
    QTemporaryDir dataDir;
    foundation::Paths::setDataDir(dataDir.path());
    Analytics analytics;
    analytics.start("key", 6, "1.0.0");
    const QVariantMap bulky{{"text", QString(1000, u'x')}};
    // Each bulky line is over 1000 bytes, so 3 × linesPerLog lines exceed three logs' worth and
    // force more than one rotation, yet only one .1 file may remain.
    const int linesPerLog = int(Analytics::kMaxLogBytes / 1000);
    for (int index = 0; index < 3 * linesPerLog; ++index)
        analytics.event("bulky", bulky);
    analytics.event("last");

    const QFileInfo current(Analytics::logFilePath());
    const QFileInfo previous(Analytics::logFilePath() + ".1");
    EXPECT_LE(current.size(), Analytics::kMaxLogBytes);
    EXPECT_LE(previous.size(), Analytics::kMaxLogBytes);
    // The previous log must be more than half the cap, so it was not rotated away while nearly
    // empty.
    EXPECT_GT(previous.size(), Analytics::kMaxLogBytes / 2);
    EXPECT_EQ(QDir(dataDir.path()).entryList({"analytics*"}, QDir::Files).size(), 2);
    QFile log(current.filePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArrayList lines = log.readAll().trimmed().split('\n');
    // The newest event, last, ends the current log.
    EXPECT_EQ(QJsonDocument::fromJson(lines.last()).object().value("event").toString(), "last");
    foundation::Paths::setDataDir(QString());
}
