#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace velunto::foundation {

// Percent-encoding for the addresses and bodies the app builds.
class UrlCoding
{
public:
    // One value for a query or form field: everything but letters, digits and "-._~" is encoded as UTF-8
    // escapes, so '+', '&', '=', '#', '/', '?' and the space (%20) can never change the address.
    static QString encodeQueryValue(const QString &value);
    // A whole address as text: escapes only what may not appear in an address (blanks, non-ASCII as UTF-8,
    // quotes, '<', '>', '\', '^', '`', '{', '|', '}', control characters, a '%' that starts no escape) and
    // keeps existing "%XX" escapes as they are.
    static QString escapeUrl(const QString &url);
    // An application/x-www-form-urlencoded body, "name=value&..." with every name and value encoded by
    // encodeQueryValue ('+' included).
    static QByteArray formBody(const QList<QPair<QString, QString>> &fields);
    // Whether c may follow a '%' in an escape ("%XX"): 0-9, a-f, A-F.
    static bool isHexDigit(char c);
};

} // namespace velunto::foundation
