#include "ImageAddress.h"

#include "Config.h"
#include "UrlCoding.h"

#include <QRegularExpression>

#include <algorithm>

namespace velunto::foundation {

namespace {

bool isControl(QChar c)
{
    const char16_t code = c.unicode();
    return code < 0x20 || (code >= 0x7f && code <= 0x9f) || c.category() == QChar::Other_Format ||
           c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph;
}

bool startsWithScheme(const QString &key)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.\\-]*:"));
    return scheme.match(key).hasMatch();
}

// Percent-encodes `text` as UTF-8, leaving letters, digits, "-._~", the characters in `keep` and the
// escapes already there ("%" and two hex digits); a "%" that starts no escape is encoded.
QByteArray encode(const QString &text, const QByteArray &keep)
{
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '.' || c == '_' || c == '~' || keep.contains(c);
        const bool escape = c == '%' && i + 2 < utf8.size() && UrlCoding::isHexDigit(utf8[i + 1]) &&
                            UrlCoding::isHexDigit(utf8[i + 2]);
        if (plain || escape)
            out += c;
        else
            out += '%' + QByteArray(1, c).toHex().toUpper();
    }
    return out;
}

// The path of a key: what comes before its query, without one leading "/".
QString pathOf(const QString &key)
{
    QString path = key.section(u'?', 0, 0);
    if (path.startsWith(u'/'))
        path.remove(0, 1);
    return path;
}

} // namespace

bool ImageAddress::isSafeKey(const QString &key)
{
    // What could take the address off the CDN host, or above the base: a scheme, an authority ("//"),
    // a backslash (read as "/" by some), control characters and "." or ".." segments, written out or
    // escaped. A "?" query, escapes and one leading "/" are fine.
    if (key.startsWith(u"//") || key.contains(u'\\') || startsWithScheme(key))
        return false;
    if (std::any_of(key.cbegin(), key.cend(), isControl))
        return false;
    const QString path = pathOf(key);
    if (path.isEmpty())
        return false;
    const QStringList segments = path.split(u'/');
    return std::none_of(segments.cbegin(), segments.cend(), [](const QString &segment) {
        // An escaped "/" may be read as one: every piece counts.
        const QString decoded = QUrl::fromPercentEncoding(segment.toUtf8());
        const QStringList pieces = decoded.split(u'/');
        return decoded.contains(u'\\') ||
               std::any_of(pieces.cbegin(), pieces.cend(),
                           [](const QString &piece) { return piece == u"." || piece == u".."; });
    });
}

QUrl ImageAddress::url(const QString &cdnBase, const QString &key)
{
    const QUrl base(cdnBase, QUrl::StrictMode);
    const bool webScheme = base.scheme() == u"http" || base.scheme() == u"https";
    if (!base.isValid() || !webScheme || base.host().isEmpty() || base.hasQuery() || base.hasFragment())
        return QUrl();
    if (!isSafeKey(key))
        return QUrl();

    QByteArray address = base.toEncoded();
    while (address.endsWith('/'))
        address.chop(1);
    address += '/' + encode(pathOf(key), "/");
    if (const qsizetype query = key.indexOf(u'?'); query >= 0)
        address += '?' + encode(key.mid(query + 1), "/?:@!$&'()*+,;=");
    return QUrl::fromEncoded(address, QUrl::StrictMode);
}

QUrl ImageAddress::url(const QString &key)
{
    return url(Config::shared().value(QStringLiteral("cdn_base")), key);
}

} // namespace velunto::foundation
