#pragma once

#include <QDateTime>
#include <QString>

namespace velunto::foundation {

// Dates as text with the platform's pattern letters, in local time: "yyyy-MM-dd HH:mm", "MM-dd HH:mm",
// "YYYY-MM-dd_HH-mm-ss". Letters: y and Y (year; "yy" two digits), M (month; "MMM"/"MMMM" its name),
// d (day), H (hour 0-23), h (hour 1-12), m, s, S (fraction of a second), a (AM/PM), E (weekday name).
// Text in single quotes is literal ('' is a quote); other characters stand for themselves.
//
// Y on the platform is the year of the ISO week, which differs from the calendar year in the last days of
// December and the first days of January (2026-12-31 belongs to week 1 of 2027). Every pattern in this app
// that says YYYY means the calendar year, so Y is read as y here.
class DateFormat
{
public:
    // Empty for an invalid date.
    static QString format(const QDateTime &dateTime, const QString &pattern);
    // Reads text written with a numeric pattern (y, Y, M, MM, d, H, m, s, S and literals); missing date
    // parts default to 2000-01-01 and missing time parts to 0. Invalid when the text does not match or
    // the pattern holds a name field.
    static QDateTime parse(const QString &text, const QString &pattern);
    // The local date and time of a Unix time in seconds, as the server sends them.
    static QDateTime fromUnixTime(qint64 seconds);
};

} // namespace velunto::foundation
