#include "ImageAddress.h"

#include "Config.h"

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

} // namespace

bool ImageAddress::isSafeKey(const QString &key)
{
    if (key.isEmpty() || key.startsWith(u'/') || key.contains(u'\\') || startsWithScheme(key))
        return false;
    if (std::any_of(key.cbegin(), key.cend(), isControl))
        return false;
    const QStringList segments = key.split(u'/');
    return std::none_of(segments.cbegin(), segments.cend(),
                        [](const QString &segment) { return segment == u"." || segment == u".."; });
}

QUrl ImageAddress::url(const QString &cdnBase, const QString &key)
{
    const QUrl base(cdnBase, QUrl::StrictMode);
    const bool webScheme = base.scheme() == u"http" || base.scheme() == u"https";
    if (!base.isValid() || !webScheme || base.host().isEmpty() || base.hasQuery() || base.hasFragment())
        return QUrl();
    if (!isSafeKey(key))
        return QUrl();

    QByteArrayList encodedSegments;
    for (const QString &segment : key.split(u'/'))
        encodedSegments << QUrl::toPercentEncoding(segment);

    QByteArray address = base.toEncoded();
    while (address.endsWith('/'))
        address.chop(1);
    return QUrl::fromEncoded(address + '/' + encodedSegments.join('/'), QUrl::StrictMode);
}

QUrl ImageAddress::url(const QString &key)
{
    return url(Config::shared().value(QStringLiteral("cdn_base")), key);
}

} // namespace velunto::foundation
