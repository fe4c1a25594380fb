/*
 * Tests PropertyList, which writes QVariant trees as XML property lists and reads them back. The
 * checks cover round trips, values skipped on write or refused on read, and agreement with
 * Python's plistlib in both directions. They also cover a nesting-depth limit, recovery of
 * readable entries from a broken dictionary, and owner-only modes for written files and folders.
 * The plistlib tests run python3 as a child process.
 */
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Json.h"

#include <QDateTime>
#include <QFile>
#include <QPointF>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <limits>
#include <sys/stat.h>

using namespace velunto::foundation;

namespace {

// Runs a Python snippet (with plistlib) and returns what it printed.
QByteArray runPython(const QString &script, const QStringList &arguments)
{
    QProcess python;
    python.start(QStringLiteral("python3"), QStringList{QStringLiteral("-c"), script} + arguments);
    // On a 30-second timeout or a non-zero exit, a failure is recorded and empty bytes come back.
    // parseJson gives no value for those, so the comparison that follows fails too.
    if (!python.waitForFinished(30000) || python.exitCode() != 0) {
        ADD_FAILURE() << "python3 failed: " << python.readAllStandardError().toStdString();
        return QByteArray();
    }
    return python.readAllStandardOutput();
}

// One of each kind the format holds: text with XML-special characters, a negative and an
// over-32-bit integer, fractions, both booleans, a UTC date, bytes with a NUL, and nested
// dictionaries and arrays, including empty ones.
QVariantMap sampleRecord()
{
    return QVariantMap{
        {"title", "任务 & <标签> \"引号\""},
        {"count", qlonglong(-42)},
        {"big", qlonglong(1) << 40},
        {"price", 12.75},
        {"ratio", 0.1234567890123},
        {"on", true},
        {"off", false},
        {"when", QDateTime(QDate(2026, 12, 31), QTime(23, 59, 58), QTimeZone::utc())},
        {"bytes", QByteArray("\x00\x01\xfe", 3)},
        {"rows",
         QVariantList{QVariantMap{{"titlekey", "学生"}, {"idKey", "1"}}, QVariantMap{}, QVariantList{}}},
    };
}

} // namespace

TEST(PropertyList, NestedValueRoundTrips)
{
    QVariantMap value = sampleRecord();
    const std::optional<QVariant> read = PropertyList::fromXml(PropertyList::toXml(value));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, QVariant(value));
    // The date comes back as local time although it was written as UTC. The equality above still
    // holds because QDateTime compares instants.
    EXPECT_EQ(read->toMap().value("when").toDateTime().timeSpec(), Qt::LocalTime);
}

TEST(PropertyList, SkipsWhatItCannotWriteAndRejectsWhatItCannotRead)
{
    // A QPointF and a null QVariant have no plist form. In a map they are dropped and the rest is
    // kept; as the top-level value they make toXml write nothing.
    const QVariantMap withUnsupported{{"kept", 1}, {"point", QPointF(1, 2)}, {"null", QVariant()}};
    EXPECT_EQ(PropertyList::fromXml(PropertyList::toXml(withUnsupported)),
              QVariant(QVariantMap{{"kept", 1}}));
    EXPECT_TRUE(PropertyList::toXml(QPointF(1, 2)).isEmpty());

    const QByteArray whole = PropertyList::toXml(sampleRecord());
    // Refused: empty input, non-XML text, a file cut in half, and a dictionary whose key has no
    // value.
    for (const QByteArray &bad : {QByteArray(), QByteArray("garbage"), whole.left(whole.size() / 2),
                                  QByteArray("<?xml version=\"1.0\"?><plist><dict><key>a</key></plist>")})
        EXPECT_FALSE(PropertyList::fromXml(bad).has_value()) << bad.constData();

    QTemporaryDir dir;
    EXPECT_FALSE(PropertyList::readFile(dir.filePath("missing.plist")).has_value());
    // writeFile fails for a value with no plist form and leaves no file behind.
    EXPECT_FALSE(PropertyList::writeFile(dir.filePath("point.plist"), QPointF(1, 2)));
    EXPECT_FALSE(QFile::exists(dir.filePath("point.plist")));
}

TEST(PropertyList, WhatWeWritePlistlibReads)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("nested/2.plist");
    ASSERT_TRUE(PropertyList::writeFile(path, sampleRecord()));

    // plistlib's view of the file, as JSON with data and dates spelled out.
    const QByteArray printed = runPython(QStringLiteral(R"(
import datetime, json, plistlib, sys
def plain(x):
    if isinstance(x, dict): return {k: plain(v) for k, v in x.items()}
    if isinstance(x, list): return [plain(v) for v in x]
    if isinstance(x, bytes): return 'data:' + x.hex()
    if isinstance(x, datetime.datetime): return 'date:' + x.isoformat()
    return x
with open(sys.argv[1], 'rb') as f:
    print(json.dumps(plain(plistlib.load(f)), ensure_ascii=False))
)"),
                                         {path});
    QVariantMap expected = sampleRecord();
    expected["bytes"] = "data:0001fe";
    // plistlib reads dates as naive UTC. Matching the UTC clock time shows the file holds the
    // instant in UTC.
    expected["when"] = "date:2026-12-31T23:59:58";
    EXPECT_EQ(parseJson(printed), QVariant(expected)) << printed.constData();
}

TEST(PropertyList, WhatPlistlibWritesWeRead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("UserIdentity.plist");
    runPython(QStringLiteral(R"(
import datetime, plistlib, sys
value = {'name': '张三', 'age': 30, 'neg': -5, 'score': 98.5, 'ok': True, 'no': False,
         'born': datetime.datetime(2026, 12, 31, 23, 59, 58), 'blob': b'\x00\x01\xfe',
         'rows': [{'titlekey': '学生', 'idKey': '1'}], 'empty': []}
with open(sys.argv[1], 'wb') as f:
    plistlib.dump(value, f)
)"),
              {path});
    const std::optional<QVariant> read = PropertyList::readFile(path);
    ASSERT_TRUE(read.has_value());
    // The naive datetime plistlib wrote is read as that UTC time. Integers come back as LongLong
    // and bytes as QByteArray.
    const QVariantMap expected{
        {"name", "张三"},
        {"age", qlonglong(30)},
        {"neg", qlonglong(-5)},
        {"score", 98.5},
        {"ok", true},
        {"no", false},
        {"born", QDateTime(QDate(2026, 12, 31), QTime(23, 59, 58), QTimeZone::utc())},
        {"blob", QByteArray("\x00\x01\xfe", 3)},
        {"rows", QVariantList{QVariantMap{{"titlekey", "学生"}, {"idKey", "1"}}}},
        {"empty", QVariantList{}},
    };
    EXPECT_EQ(*read, QVariant(expected));
}

TEST(PropertyList, NestingDeeperThanTheLimitIsUnreadable)
{
    // Wraps a single true in depth nested arrays.
    const auto nested = [](int depth) {
        return "<?xml version=\"1.0\"?><plist version=\"1.0\">" + QByteArray("<array>").repeated(depth) +
               "<true/>" + QByteArray("</array>").repeated(depth) + "</plist>";
    };
    EXPECT_FALSE(PropertyList::fromXml(nested(10000)).has_value());
    // Refused before a tree is built: freeing one this deep would overflow the stack.
    EXPECT_FALSE(PropertyList::fromXml(nested(1000000)).has_value());
    // Dictionaries nest through key and value pairs and must be refused the same way.
    const QByteArray deepDictionaries = "<?xml version=\"1.0\"?><plist version=\"1.0\">" +
                                        QByteArray("<dict><key>k</key>").repeated(300000) + "<true/>" +
                                        QByteArray("</dict>").repeated(300000) + "</plist>";
    EXPECT_FALSE(PropertyList::fromXml(deepDictionaries).has_value());
    // maxDepth levels are the most accepted; one more is refused.
    EXPECT_FALSE(PropertyList::fromXml(nested(PropertyList::maxDepth + 1)).has_value());
    EXPECT_TRUE(PropertyList::fromXml(nested(PropertyList::maxDepth)).has_value());
}

TEST(PropertyList, AwkwardValuesAreKeptWholeOrRefusedAndOtherReadersStillReadTheFile)
{
    // Noon UTC on a date, so years long before and after the epoch, and year 2, can be checked in
    // both readers.
    const auto utc = [](int year, int month, int day) {
        return QDateTime(QDate(year, month, day), QTime(12, 0, 1), QTimeZone::utc());
    };
    // Values that XML or the format make awkward: control characters, a NUL in a value and in a
    // key, the largest unsigned 64-bit value, and -1.
    const QVariantMap written{
        {"controls", QString("a\x01"
                             "b\x1f"
                             "c\td\ne\rf")},
        {"nul", QString("cut") + QChar(0) + "here"},
        {QString("key") + QChar(0) + "nul", "x"},
        {"old", utc(1900, 1, 1)},
        {"far", utc(2100, 6, 30)},
        {"ancient", utc(2, 3, 4)},
        {"unsigned", std::numeric_limits<qulonglong>::max()},
        {"negative", qlonglong(-1)},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("awkward.plist");
    ASSERT_TRUE(PropertyList::writeFile(path, written));

    // Control characters XML forbids are left out, CR stays CR, text holding NUL is refused whole.
    const QVariantMap expected{
        {"controls", QString("abc\td\ne\rf")},
        {"old", utc(1900, 1, 1)},
        {"far", utc(2100, 6, 30)},
        {"ancient", utc(2, 3, 4)},
        {"unsigned", std::numeric_limits<qulonglong>::max()},
        {"negative", qlonglong(-1)},
    };
    const std::optional<QVariant> read = PropertyList::readFile(path);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, QVariant(expected));

    // plain() prints dates as ISO text and integers as strings, so the unsigned maximum passes
    // through JSON exactly.
    const QByteArray printed = runPython(QStringLiteral(R"(
import json, plistlib, sys
with open(sys.argv[1], 'rb') as f:
    value = plistlib.load(f)
def plain(v):
    if hasattr(v, 'isoformat'): return v.isoformat()
    if isinstance(v, int) and not isinstance(v, bool): return str(v)
    return v
print(json.dumps({k: plain(v) for k, v in value.items()}))
)"),
                                         {path});
    const QVariantMap seenByPlistlib{
        {"controls", QString("abc\td\ne\rf")}, {"old", "1900-01-01T12:00:01"},
        {"far", "2100-06-30T12:00:01"},        {"ancient", "0002-03-04T12:00:01"},
        {"unsigned", "18446744073709551615"},  {"negative", "-1"},
    };
    EXPECT_EQ(parseJson(printed), QVariant(seenByPlistlib)) << printed.constData();
}

TEST(PropertyList, EntriesThatReadOnTheirOwnAreRecoveredFromAnUnreadableDictionary)
{
    const QByteArray head = "<?xml version=\"1.0\"?>\n<plist version=\"1.0\">\n<dict>\n";
    const QByteArray deep = QByteArray("<array>").repeated(200000) + QByteArray("</array>").repeated(200000);
    // The dictionary as a whole is unreadable. It holds a value nested 200000 arrays deep, a
    // comment holding "<dict>", a string with a NUL character reference, and a last key with no
    // value. readableEntries must still return every entry that reads on its own.
    const QByteArray xml =
        head + "<key>access_token</key><string>tok &amp; more</string>\n" + "<key>deep</key>" + deep +
        "\n<!-- a comment <dict> -->\n" + "<key>nul</key><string>a&#0;b</string>\n" +
        "<key>when</key><date>2026-12-31T23:59:58Z</date>\n" +
        "<key>rows</key><array><dict><key>idKey</key><integer>18446744073709551615</integer></dict>"
        "<array/></array>\n" +
        "<key>on</key><true/>\n<key>cut</key></dict>\n</plist>\n";
    EXPECT_FALSE(PropertyList::fromXml(xml).has_value());
    // The recovered date is compared in local time, and the unsigned maximum must stay a
    // qulonglong.
    const QVariantMap expected{
        {"access_token", "tok & more"},
        {"when", QDateTime(QDate(2026, 12, 31), QTime(23, 59, 58), QTimeZone::utc()).toLocalTime()},
        {"rows",
         QVariantList{QVariantMap{{"idKey", std::numeric_limits<qulonglong>::max()}}, QVariantList{}}},
        {"on", true},
    };
    EXPECT_EQ(PropertyList::readableEntries(xml), expected);
    // An array at the top, or a dictionary whose only entry is cut off, yields an empty map.
    EXPECT_TRUE(PropertyList::readableEntries(PropertyList::toXml(QVariantList{"a", "b"})).isEmpty());
    EXPECT_TRUE(PropertyList::readableEntries("<plist><dict><key>a</key><string>cut off").isEmpty());
}

TEST(PropertyList, WrittenFilesAndTheFoldersMadeForThemAreTheOwnersOnly)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Caches/lists/page.plist");
    ASSERT_TRUE(PropertyList::writeFile(path, QVariantList{"row"}));
    // Returns a path's permission bits, or 0777 when stat fails, so a missing path cannot pass the
    // checks.
    const auto mode = [](const QString &file) {
        struct stat status
        {
        };
        return stat(QFile::encodeName(file).constData(), &status) == 0 ? status.st_mode & 0777 : 0777u;
    };
    // writeFile makes the missing Caches and lists folders as 0700 and the file as 0600.
    EXPECT_EQ(mode(path), 0600u);
    EXPECT_EQ(mode(dir.filePath("Caches/lists")), 0700u);
    EXPECT_EQ(mode(dir.filePath("Caches")), 0700u);
}
