/*
 * Checks DateFormat's formatting, strict parsing and Unix-time conversion. Each check runs table
 * rows through one call. It streams the pattern or the input text into the failure message, so a
 * failing row can be found.
 */
#include "platform/foundation/DateFormat.h"

#include <gtest/gtest.h>

using namespace velunto::foundation;

TEST(DateFormat, FormatsWithThePlatformLetters)
{
    // The 120 milliseconds matter only to the SSS row. The patterns that stop at seconds must drop
    // them.
    const QDateTime newYearsEve(QDate(2026, 12, 31), QTime(23, 59, 58, 120));
    const QDateTime newYearsDay(QDate(2027, 1, 1), QTime(9, 7, 5));
    // The rows expect these results: a gives the am/pm marker, SSS the milliseconds, EEEE the
    // weekday and MMM the month name, the last three in Chinese. Unquoted text that is no pattern
    // letter, such as 今天, passes through unchanged. Quoted text is literal, and '' gives one
    // quote. An invalid QDateTime formats as empty text.
    const QList<std::tuple<QDateTime, QString, QString>> table{
        // YYYY is the calendar year, also in the days that belong to another year's first or last week.
        {newYearsEve, "YYYY-MM-dd_HH-mm-ss", "2026-12-31_23-59-58"},
        {newYearsDay, "YYYY-MM-dd_HH-mm-ss", "2027-01-01_09-07-05"},
        {newYearsEve, "yyyy-MM-dd HH:mm", "2026-12-31 23:59"},
        {newYearsDay, "MM-dd HH:mm", "01-01 09:07"},
        {newYearsEve, "今天 HH:mm", "今天 23:59"},
        {newYearsEve, "'at' h:mm a, SSS", "at 11:59 下午, 120"},
        {newYearsDay, "yy/M/d H:m:s EEEE", "27/1/1 9:7:5 星期五"},
        {newYearsDay, "MMM", "1月"},
        {newYearsDay, "'o''clock' ''", "o'clock '"},
        {QDateTime(), "yyyy", ""},
    };
    for (const auto &[dateTime, pattern, text] : table)
        EXPECT_EQ(DateFormat::format(dateTime, pattern), text) << pattern.toStdString();
}

// Parsing is strict. A day that does not exist, one digit where the pattern has two letters, free
// text or a month name each give an invalid QDateTime. A pattern with only a time lands on
// 2000-01-01.
TEST(DateFormat, ParsesNumericPatterns)
{
    const QList<std::tuple<QString, QString, QDateTime>> table{
        {"2026-12-31 23:59", "yyyy-MM-dd HH:mm", QDateTime(QDate(2026, 12, 31), QTime(23, 59))},
        {"1990-02-03", "yyyy-MM-dd", QDateTime(QDate(1990, 2, 3), QTime(0, 0))},
        {"08:05", "HH:mm", QDateTime(QDate(2000, 1, 1), QTime(8, 5))},
        {"2026-12-31_23-59-58", "YYYY-MM-dd_HH-mm-ss", QDateTime(QDate(2026, 12, 31), QTime(23, 59, 58))},
        {"1990-02-30", "yyyy-MM-dd", QDateTime()},
        {"1990-2-3", "yyyy-MM-dd", QDateTime()},
        {"today", "yyyy-MM-dd", QDateTime()},
        {"Jan 2026", "MMM yyyy", QDateTime()},
    };
    for (const auto &[text, pattern, expected] : table) {
        const QDateTime parsed = DateFormat::parse(text, pattern);
        EXPECT_EQ(parsed, expected) << text.toStdString();
        EXPECT_EQ(parsed.isValid(), expected.isValid()) << text.toStdString();
    }
}

TEST(DateFormat, UnixTimesAreLocalDates)
{
    // The result must be local time and still name the same instant as the given seconds, so no
    // zone offset may be added to it.
    const QDateTime dateTime = DateFormat::fromUnixTime(1798761599);
    EXPECT_EQ(dateTime.timeSpec(), Qt::LocalTime);
    EXPECT_EQ(dateTime.toSecsSinceEpoch(), 1798761599);
}
