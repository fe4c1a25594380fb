/*
 * Percent-encoding helpers. encodeQueryValue and formBody pass each value through
 * QUrl::toPercentEncoding. escapeUrl walks the UTF-8 bytes of a whole address, keeps characters
 * allowed in an address and existing "%XX" escapes, and writes every other byte as uppercase
 * "%XX".
 */
#include "UrlCoding.h"

#include <QUrl>

namespace velunto::foundation {

namespace {

// Characters that may stand in an address as they are: unreserved and reserved ones (RFC 3986).
bool isUrlCharacter(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    // Bytes of 0x80 and above are negative as char and match nothing here, so they are escaped.
    return QByteArrayView("-._~:/?#[]@!$&'()*+,;=").contains(c);
}

} // namespace

bool UrlCoding::isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

QString UrlCoding::encodeQueryValue(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QString UrlCoding::escapeUrl(const QString &url)
{
    static const char hexDigits[] = "0123456789ABCDEF";
    const QByteArray bytes = url.toUtf8();
    QByteArray escaped;
    escaped.reserve(bytes.size());
    for (qsizetype index = 0; index < bytes.size(); ++index) {
        const char c = bytes.at(index);
        // A '%' is kept only before two hex digits: "%2F" stays as it is, while "%zz" becomes
        // "%25zz".
        const bool startsEscape = c == '%' && index + 2 < bytes.size() && isHexDigit(bytes.at(index + 1)) &&
                                  isHexDigit(bytes.at(index + 2));
        if (isUrlCharacter(c) || startsEscape) {
            escaped.append(c);
        } else {
            const auto byte = static_cast<unsigned char>(c);
            // High nibble, then low: 'é' (UTF-8 C3 A9) becomes "%C3%A9" and a space becomes "%20".
            escaped.append('%').append(hexDigits[byte >> 4]).append(hexDigits[byte & 0xF]);
        }
    }
    return QString::fromLatin1(escaped);
}

QByteArray UrlCoding::formBody(const QList<QPair<QString, QString>> &fields)
{
    QByteArray body;
    for (const auto &[name, value] : fields) {
        // '&' goes only between pairs; no fields give an empty body.
        if (!body.isEmpty())
            body.append('&');
        body.append(QUrl::toPercentEncoding(name)).append('=').append(QUrl::toPercentEncoding(value));
    }
    return body;
}

} // namespace velunto::foundation
