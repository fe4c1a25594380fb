/*
 * GoogleTest uses a PrintTo overload that matches the value's type. Strings and bytes go out in
 * double quotes, lists joined by commas in brackets, and dates in ISO form with milliseconds.
 * Points, sizes and rects print as coordinates and width x height, and variants as their type name
 * and text.
 */
#pragma once
// Lets GoogleTest print Qt values in failure messages. Included into every test source by the build.

#include <QByteArray>
#include <QDateTime>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <ostream>

inline void PrintTo(const QString &value, std::ostream *os)
{
    *os << '"' << value.toStdString() << '"';
}
// Bytes are written unchanged, so binary data prints as raw bytes between the quotes.
inline void PrintTo(const QByteArray &value, std::ostream *os)
{
    *os << '"' << value.toStdString() << '"';
}
inline void PrintTo(const QStringList &value, std::ostream *os)
{
    *os << '[' << value.join(QStringLiteral(", ")).toStdString() << ']';
}
inline void PrintTo(const QDateTime &value, std::ostream *os)
{
    *os << value.toString(Qt::ISODateWithMs).toStdString();
}
inline void PrintTo(const QPointF &p, std::ostream *os)
{
    *os << '(' << p.x() << ", " << p.y() << ')';
}
inline void PrintTo(const QSizeF &s, std::ostream *os)
{
    *os << s.width() << 'x' << s.height();
}
inline void PrintTo(const QRectF &r, std::ostream *os)
{
    *os << '(' << r.x() << ", " << r.y() << ' ' << r.width() << 'x' << r.height() << ')';
}
// A variant whose value has no text form prints only its type name and a colon.
inline void PrintTo(const QVariant &value, std::ostream *os)
{
    *os << value.typeName() << ':' << value.toString().toStdString();
}
