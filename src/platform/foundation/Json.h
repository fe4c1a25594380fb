#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

namespace velunto::foundation {

// Loose readers of server values. Server records are maps and lists of whatever the server chose to send
// ("1", 1, true, "YES"...); these read them the forgiving way the app has always read them and never fail
// on a value of the wrong type: a wrong or missing value reads as false, 0, "" or empty.

// True for true, a non-zero number, or text whose first significant character (after blanks, one sign and
// leading zeros) is one of Y y T t 1-9: "1", "true", "YES", "y".
bool boolValue(const QVariant &value);
// The leading integer of a text ("1.50" gives 1, "12abc" gives 12, "abc" gives 0); numbers truncate
// toward zero; true is 1. Out-of-range values are clamped.
qint64 intValue(const QVariant &value);
// The leading decimal number of a text ("2.5kg" gives 2.5, garbage gives 0); numbers as they are.
double doubleValue(const QVariant &value);
// Text as it is; whole numbers without a fraction (3.0 gives "3", 2.5 gives "2.5"); booleans "1"/"0";
// null, missing and containers give "".
QString stringValue(const QVariant &value);
// The map or list itself; anything else gives an empty one.
QVariantMap mapValue(const QVariant &value);
QVariantList listValue(const QVariant &value);

bool boolValue(const QVariantMap &map, const QString &key);
qint64 intValue(const QVariantMap &map, const QString &key);
double doubleValue(const QVariantMap &map, const QString &key);
QString stringValue(const QVariantMap &map, const QString &key);
QVariantMap mapValue(const QVariantMap &map, const QString &key);
QVariantList listValue(const QVariantMap &map, const QString &key);

// Parses a JSON text: an object (QVariantMap), an array (QVariantList) or a scalar (QString, bool, a null
// QVariant of type nullptr_t, qlonglong for whole numbers, double otherwise). Nothing for empty or
// malformed input.
std::optional<QVariant> parseJson(const QByteArray &bytes);

} // namespace velunto::foundation
