/*
 * Turns dates into text and back using pattern letters. Both directions share scanPattern, which
 * splits a pattern into runs of one letter and pieces of literal text. format expands each run
 * through formatField against the local time. parse builds an anchored regular expression with one
 * digit group per run, then reads the captured groups in the order the runs appeared. Name fields
 * and the letters h, a and E are only written, never read.
 */
#include "DateFormat.h"

#include <QLocale>
#include <QRegularExpression>
#include <functional>

namespace velunto::foundation {

namespace {

// Only ASCII letters start fields; any other character, digits included, is copied as literal
// text.
bool isPatternLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Walks a pattern: `onField(letter, count)` for each run of one pattern letter, `onLiteral(text)` for the
// text between them.
void scanPattern(const QString &pattern, const std::function<void(QChar, int)> &onField,
                 const std::function<void(const QString &)> &onLiteral)
{
    qsizetype index = 0;
    while (index < pattern.size()) {
        const QChar c = pattern.at(index);
        // A doubled quote is one literal quote; a single quote opens quoted text that runs to the
        // next lone quote, where a doubled quote again stands for one: "'o''clock'" gives o'clock.
        // An unclosed quote takes the rest of the pattern.
        if (c == u'\'') {
            if (index + 1 < pattern.size() && pattern.at(index + 1) == u'\'') {
                onLiteral(QStringLiteral("'"));
                index += 2;
                continue;
            }
            QString quoted;
            for (++index; index < pattern.size(); ++index) {
                if (pattern.at(index) != u'\'') {
                    quoted += pattern.at(index);
                } else if (index + 1 < pattern.size() && pattern.at(index + 1) == u'\'') {
                    quoted += u'\'';
                    ++index;
                } else {
                    break;
                }
            }
            onLiteral(quoted);
            // Steps past the closing quote; after an unclosed quote this only moves the index
            // beyond the end, which ends the loop.
            ++index;
        } else if (isPatternLetter(c)) {
            // A run is the longest repeat of the same letter, so "yyyy" is one field of count 4
            // and "yyMM" is two fields.
            qsizetype end = index;
            while (end < pattern.size() && pattern.at(end) == c)
                ++end;
            onField(c, int(end - index));
            index = end;
        } else {
            onLiteral(QString(c));
            ++index;
        }
    }
}

QString padded(int number, int width)
{
    // Zero-pads to at least `width` digits but never cuts a longer number: padded(2026, 2) is
    // "2026".
    return QStringLiteral("%1").arg(number, width, 10, QLatin1Char('0'));
}

QString formatField(const QDateTime &dateTime, QChar letter, int count)
{
    const QDate date = dateTime.date();
    const QTime time = dateTime.time();
    const QLocale locale;
    switch (letter.unicode()) {
    case u'y':
    case u'Y':
        // Two letters keep the last two digits (2026 gives "26"); any other count pads the full
        // year, so a single y still gives "2026".
        return count == 2 ? padded(date.year() % 100, 2) : padded(date.year(), count);
    case u'M':
        // MMM is the locale's short month name, MMMM and longer the long one; M and MM are
        // numbers.
        if (count >= 3)
            return locale.monthName(date.month(), count == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
        return padded(date.month(), count);
    case u'd':
        return padded(date.day(), count);
    case u'H':
        return padded(time.hour(), count);
    case u'h':
        // Twelve-hour clock: hour 0 reads 12 and hour 13 reads 1.
        return padded(time.hour() % 12 == 0 ? 12 : time.hour() % 12, count);
    case u'm':
        return padded(time.minute(), count);
    case u's':
        return padded(time.second(), count);
    case u'S':
        // Milliseconds as a three-digit fraction, cut or zero-extended to `count` digits: 45 ms
        // gives "0" for S, "045" for SSS and "04500" for SSSSS.
        return (padded(time.msec(), 3) + QString(qMax(0, count - 3), u'0')).left(count);
    case u'a':
        return time.hour() < 12 ? locale.amText() : locale.pmText();
    case u'E':
        // Only EEEE gives the long weekday name; every other count gives the short one.
        return locale.dayName(date.dayOfWeek(), count == 4 ? QLocale::LongFormat : QLocale::ShortFormat);
    default:
        // A letter with no meaning is repeated as often as it appeared, so the run is copied
        // unchanged.
        return QString(count, letter);
    }
}

} // namespace

QString DateFormat::format(const QDateTime &dateTime, const QString &pattern)
{
    if (!dateTime.isValid())
        return QString();
    // Fields are read from local time whatever time spec the input carries.
    const QDateTime local = dateTime.toLocalTime();
    QString text;
    scanPattern(
        pattern, [&](QChar letter, int count) { text += formatField(local, letter, count); },
        [&](const QString &literal) { text += literal; });
    return text;
}

QDateTime DateFormat::parse(const QString &text, const QString &pattern)
{
    QString expression = QStringLiteral("^");
    QList<QChar> fields;
    bool supported = true;
    scanPattern(
        pattern,
        [&](QChar letter, int count) {
            // Month names and the write-only letters mark the whole pattern unsupported. Later
            // runs are still scanned, but the result is discarded below.
            if (!QStringLiteral("yYMdHmsS").contains(letter) || (letter == u'M' && count > 2)) {
                supported = false;
                return;
            }
            const bool isYear = letter == u'y' || letter == u'Y';
            // A single letter accepts a variable width (1-4 digits for a year, 1-2 otherwise). A
            // longer run needs exactly that many digits, so "yyyyMMdd" splits eight digits as
            // 4+2+2 with no separators.
            if (count == 1)
                expression += isYear ? QStringLiteral("([0-9]{1,4})") : QStringLiteral("([0-9]{1,2})");
            else
                expression += QStringLiteral("([0-9]{%1})").arg(count);
            // Keeps each group's letter in capture order; Y is stored as y so both read the
            // calendar year.
            fields.append(letter == u'Y' ? QChar(u'y') : letter);
        },
        [&](const QString &literal) { expression += QRegularExpression::escape(literal); });
    if (!supported)
        return QDateTime();

    // Anchored at both ends, so extra or missing text fails the whole match.
    const QRegularExpressionMatch match = QRegularExpression(expression + u'$').match(text);
    if (!match.hasMatch())
        return QDateTime();
    int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0, msec = 0;
    for (qsizetype index = 0; index < fields.size(); ++index) {
        const QString digits = match.captured(int(index + 1));
        const int number = digits.toInt();
        switch (fields.at(index).unicode()) {
        case u'y':
            // Exactly two digits are taken as 20xx ("26" gives 2026); other widths are used as
            // written, so "026" gives year 26.
            year = digits.size() == 2 ? 2000 + number : number;
            break;
        case u'M':
            month = number;
            break;
        case u'd':
            day = number;
            break;
        case u'H':
            hour = number;
            break;
        case u'm':
            minute = number;
            break;
        case u's':
            second = number;
            break;
        default: // S: the digits are a decimal fraction of a second
            // Right-pads the fraction to three digits and keeps three: "5" is 500 ms, "05" is 50
            // and "1234" is 123.
            msec = (digits + QStringLiteral("00")).left(3).toInt();
            break;
        }
    }
    const QDate date(year, month, day);
    const QTime time(hour, minute, second, msec);
    // Out-of-range parts such as month 13 or minute 60 give an invalid result rather than rolling
    // over.
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time);
}

QDateTime DateFormat::fromUnixTime(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds);
}

} // namespace velunto::foundation
