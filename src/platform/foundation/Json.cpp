/*
 * Reads loosely typed server values as a bool, integer, double, text, map or list without ever
 * failing, and parses JSON text into those QVariant shapes. Each reader checks the variant's type
 * in a fixed order (bool, integral, floating, string) and falls back to a zero or empty result.
 * The map overloads only look up the key, so a missing key reads as an invalid variant and takes
 * that fallback. Integer results saturate at the qint64 limits rather than wrapping, whether they
 * come from unsigned values, doubles or digit strings.
 */
#include "Json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <cmath>
#include <limits>

namespace velunto::foundation {

namespace {

// The char types count as integers here, so a char variant reads as its numeric value.
bool isIntegral(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

bool isFloating(const QVariant &value)
{
    return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
}

qint64 integralValue(const QVariant &value)
{
    if (value.typeId() == QMetaType::ULongLong || value.typeId() == QMetaType::ULong) {
        const quint64 unsignedValue = value.toULongLong();
        // Unsigned values above the qint64 maximum clamp to it instead of wrapping negative:
        // 2^64-1 gives 9223372036854775807.
        return unsignedValue > quint64(std::numeric_limits<qint64>::max())
                   ? std::numeric_limits<qint64>::max()
                   : qint64(unsignedValue);
    }
    return value.toLongLong();
}

qint64 truncated(double number)
{
    if (std::isnan(number))
        return 0;
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    constexpr double limit = 9223372036854775808.0;
    if (number >= limit)
        return std::numeric_limits<qint64>::max();
    if (number <= -limit)
        return std::numeric_limits<qint64>::min();
    // In range, the cast truncates toward zero: -2.7 gives -2.
    return qint64(number);
}

qsizetype skipBlanks(const QString &text, qsizetype index)
{
    while (index < text.size() && text.at(index).isSpace())
        ++index;
    return index;
}

bool textBoolValue(const QString &text)
{
    qsizetype index = skipBlanks(text, 0);
    if (index < text.size() && (text.at(index) == u'+' || text.at(index) == u'-'))
        ++index;
    // One sign and any leading zeros are skipped. "-0" and "000" are false, "+007" is true, and
    // "0.5" is false because '.' follows the zeros.
    while (index < text.size() && text.at(index) == u'0')
        ++index;
    if (index >= text.size())
        return false;
    const QChar first = text.at(index);
    return first == u'Y' || first == u'y' || first == u'T' || first == u't' ||
           (first >= u'1' && first <= u'9');
}

qint64 textIntValue(const QString &text)
{
    qsizetype index = skipBlanks(text, 0);
    bool negative = false;
    if (index < text.size() && (text.at(index) == u'+' || text.at(index) == u'-')) {
        negative = text.at(index) == u'-';
        ++index;
    }
    // Accumulate on the negative side, whose range is one larger, and clamp on overflow.
    constexpr qint64 minimum = std::numeric_limits<qint64>::min();
    qint64 accumulated = 0;
    for (; index < text.size() && text.at(index) >= u'0' && text.at(index) <= u'9'; ++index) {
        const int digit = text.at(index).unicode() - u'0';
        // Tests before computing accumulated*10-digit whether it would pass the minimum. (minimum
        // + digit) is negative, so the division rounds toward zero, up to the smallest accumulated
        // value that still fits, which makes the test exact.
        if (accumulated < (minimum + digit) / 10)
            return negative ? minimum : std::numeric_limits<qint64>::max();
        accumulated = accumulated * 10 - digit;
    }
    if (negative)
        return accumulated;
    // The magnitude 2^63 fits only on the negative side, so a positive "9223372036854775808" is
    // clamped to the maximum.
    return accumulated == minimum ? std::numeric_limits<qint64>::max() : -accumulated;
}

double textDoubleValue(const QString &text)
{
    static const QRegularExpression leadingNumber(
        QStringLiteral(R"(^\s*[+-]?(?:[0-9]+\.?[0-9]*|\.[0-9]+)(?:[eE][+-]?[0-9]+)?)"));
    // Only a leading decimal with an optional exponent is taken and the rest ignored ("1e3x" gives
    // 1000). Text with no digit, such as "." or "abc", gives 0.
    const QRegularExpressionMatch match = leadingNumber.match(text);
    return match.hasMatch() ? match.captured().trimmed().toDouble() : 0.0;
}

QString numberText(double number)
{
    // Whole numbers read as integers, the way the server's ids and counts are meant.
    if (std::isfinite(number) && std::trunc(number) == number && std::fabs(number) < 1e15)
        return QString::number(qint64(number));
    return QString::number(number, 'g', QLocale::FloatingPointShortest);
}

} // namespace

bool boolValue(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (isIntegral(value))
        return integralValue(value) != 0;
    if (isFloating(value))
        return value.toDouble() != 0.0;
    if (value.typeId() == QMetaType::QString)
        return textBoolValue(value.toString());
    return false;
}

qint64 intValue(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? 1 : 0;
    if (isIntegral(value))
        return integralValue(value);
    if (isFloating(value))
        return truncated(value.toDouble());
    if (value.typeId() == QMetaType::QString)
        return textIntValue(value.toString());
    return 0;
}

double doubleValue(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? 1.0 : 0.0;
    if (isIntegral(value) || isFloating(value))
        return value.toDouble();
    if (value.typeId() == QMetaType::QString)
        return textDoubleValue(value.toString());
    return 0.0;
}

QString stringValue(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    // Unsigned types go through toULongLong so values above the qint64 maximum print in full
    // rather than negative.
    if (value.typeId() == QMetaType::ULongLong || value.typeId() == QMetaType::ULong)
        return QString::number(value.toULongLong());
    if (isIntegral(value))
        return QString::number(value.toLongLong());
    if (isFloating(value))
        return numberText(value.toDouble());
    return QString();
}

QVariantMap mapValue(const QVariant &value)
{
    // A QVariantHash is accepted too and returned as a map.
    if (value.typeId() == QMetaType::QVariantMap || value.typeId() == QMetaType::QVariantHash)
        return value.toMap();
    return QVariantMap();
}

QVariantList listValue(const QVariant &value)
{
    // A QStringList is accepted and comes back as a list of string variants.
    if (value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList)
        return value.toList();
    return QVariantList();
}

bool boolValue(const QVariantMap &map, const QString &key)
{
    return boolValue(map.value(key));
}

qint64 intValue(const QVariantMap &map, const QString &key)
{
    return intValue(map.value(key));
}

double doubleValue(const QVariantMap &map, const QString &key)
{
    return doubleValue(map.value(key));
}

QString stringValue(const QVariantMap &map, const QString &key)
{
    return stringValue(map.value(key));
}

QVariantMap mapValue(const QVariantMap &map, const QString &key)
{
    return mapValue(map.value(key));
}

QVariantList listValue(const QVariantMap &map, const QString &key)
{
    return listValue(map.value(key));
}

namespace {

// Where the text starts after JSON's blanks.
qsizetype firstSignificant(const QByteArray &bytes)
{
    qsizetype index = 0;
    // Only these four JSON blanks are skipped. Text starting with any other character, a
    // byte-order mark included, takes the wrapped path below.
    while (index < bytes.size() &&
           (bytes[index] == ' ' || bytes[index] == '\t' || bytes[index] == '\n' || bytes[index] == '\r'))
        ++index;
    return index;
}

} // namespace

std::optional<QVariant> parseJson(const QByteArray &bytes)
{
    QJsonParseError error;
    // An object or an array (what replies are) goes to the parser as it is.
    const qsizetype first = firstSignificant(bytes);
    if (first < bytes.size() && (bytes[first] == '{' || bytes[first] == '[')) {
        const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
        if (error.error != QJsonParseError::NoError)
            return std::nullopt;
        // A parsed document that is not an object is an array here, since the first byte was { or
        // [.
        return document.isObject() ? QVariant(document.object().toVariantMap())
                                   : QVariant(document.array().toVariantList());
    }
    // The document parser takes only objects and arrays at the top, so a scalar goes inside a one-element
    // array; anything that is not exactly one JSON value then fails to parse or gives another count.
    const QJsonDocument document = QJsonDocument::fromJson('[' + bytes + ']', &error);
    // "1,2" becomes "[1,2]" with two elements and is rejected; empty input becomes "[]" with none
    // and is rejected too.
    if (error.error != QJsonParseError::NoError || !document.isArray() || document.array().size() != 1)
        return std::nullopt;
    return document.array().first().toVariant();
}

} // namespace velunto::foundation
