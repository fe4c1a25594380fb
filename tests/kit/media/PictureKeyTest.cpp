/*
 * Checks the names PictureKey builds for pictures while a VirtualClock fixes the time: a prefix,
 * the clock's date and time, then a running counter or a user id, an underscore, eight lower-case
 * hex characters and an extension. The counter is shared state that next() advances and forUser()
 * leaves alone, so the tests read counter() first rather than assume a value. Keys from the same
 * second with the same counter still differ through the random hex part.
 */
#include "kit/media/PictureKey.h"
#include "platform/foundation/VirtualClock.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace velunto;
using kit::PictureKey;

TEST(PictureKey, FormatCounterRandomPartAndExtension)
{
    foundation::VirtualClock clock(QDateTime(QDate(2026, 3, 7), QTime(9, 5, 4)));
    // Read first because earlier keys in the same run have already advanced the shared counter.
    const int before = PictureKey::counter();
    const QString png = PictureKey::next(PictureKey::Encoding::Png);
    const QString jpeg = PictureKey::next(PictureKey::Encoding::Jpeg);

    // The counter digits follow the seconds with no separator, so at 09-05-04 with counter 7 the
    // key reads "...09-05-047_".
    const QRegularExpression shape(R"(^jobVC_pic_2026-03-07_09-05-04(\d+)_[0-9a-f]{8}(\.jpg|\.png)$)");
    const auto first = shape.match(png);
    const auto second = shape.match(jpeg);
    ASSERT_TRUE(first.hasMatch()) << png.toStdString();
    ASSERT_TRUE(second.hasMatch()) << jpeg.toStdString();
    // The same second, consecutive counters, and the extension the system gives each encoding.
    EXPECT_EQ(first.captured(1).toInt(), before + 1);
    EXPECT_EQ(second.captured(1).toInt(), before + 2);
    EXPECT_EQ(first.captured(2), ".jpg");
    EXPECT_EQ(second.captured(2), ".png");
    EXPECT_NE(png, jpeg);
}

TEST(PictureKey, SameSecondAndCounterStillDiffer)
{
    foundation::VirtualClock clock;
    // Two installations that both prepare their first picture in the same second.
    const QString one = PictureKey::withCounter(1, PictureKey::Encoding::Png);
    const QString other = PictureKey::withCounter(1, PictureKey::Encoding::Png);
    // The last 13 characters are the underscore, the eight hex characters and ".png" (1 + 8 + 4),
    // so everything before the random part must match.
    EXPECT_EQ(one.left(one.size() - 13), other.left(other.size() - 13));
    EXPECT_NE(one, other);
}

TEST(PictureKey, CalendarYearAroundNewYear)
{
    // 2024-12-30 falls in week 1 of 2025; 2021-01-01 in the last week of 2020.
    const std::vector<std::pair<QDate, const char *>> cases = {
        {QDate(2024, 12, 30), "jobVC_pic_2024-12-30_23-59-59"},
        {QDate(2021, 1, 1), "jobVC_pic_2021-01-01_23-59-59"},
    };
    for (const auto &[date, start] : cases) {
        foundation::VirtualClock clock(QDateTime(date, QTime(23, 59, 59)));
        // The date must come from the calendar year, so a week-based year would give 2025 for the
        // first case and fail.
        EXPECT_TRUE(PictureKey::next(PictureKey::Encoding::Png).startsWith(QLatin1String(start))) << start;
    }
}

TEST(PictureKey, AvatarKeyCarriesTheUserIdAndNoCounter)
{
    foundation::VirtualClock clock(QDateTime(QDate(2026, 1, 15), QTime(10, 0)));
    const int before = PictureKey::counter();
    // The user id stands where the counter would go, which is why "10-00-00" runs straight into
    // "10001".
    const QString key = PictureKey::forUser("10001");
    EXPECT_TRUE(
        QRegularExpression(R"(^jobVC_pic_2026-01-15_10-00-0010001_[0-9a-f]{8}\.jpg$)").match(key).hasMatch())
        << key.toStdString();
    EXPECT_EQ(PictureKey::counter(), before);
}
