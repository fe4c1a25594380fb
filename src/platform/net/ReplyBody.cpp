/*
 * Turns a reply's raw body into a blank flag and an optional JSON value. The charset named in the
 * Content-Type decides the path: the bytes go straight to the parser, or they are decoded to text
 * and re-encoded as UTF-8 first. decode() uses the same charset lookup and the same decoder
 * fallback.
 */
#include "ReplyBody.h"

#include "platform/foundation/Json.h"

#include <QByteArrayList>
#include <QStringDecoder>
#include <algorithm>

namespace velunto::net {

namespace {

// Takes the last `charset=` parameter after the media type, matched without regard to case, with
// blanks and quotes removed. For example, `text/json; Charset="UTF-8"` gives UTF-8, and no such
// parameter gives an empty name.
QByteArray charsetOf(const QByteArray &contentType)
{
    QByteArray charset;
    const QByteArrayList parts = contentType.split(';');
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray parameter = parts[i].trimmed();
        if (parameter.toLower().startsWith("charset="))
            charset = parameter.mid(8).trimmed().replace('"', QByteArray());
    }
    return charset;
}

// UTF-8 without a byte-order mark: what the JSON parser reads as it is.
bool isPlainUtf8(const QByteArray &body, const QByteArray &charset)
{
    const QByteArray name = charset.toLower();
    // A body that starts with a byte-order mark takes the decoding path instead, so the mark is
    // not handed to the parser as bytes.
    return (name.isEmpty() || name == "utf-8" || name == "utf8") && !body.startsWith("\xEF\xBB\xBF");
}

bool isBlank(const QByteArray &body)
{
    return std::all_of(body.begin(), body.end(),
                       [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

QString decodeBody(const QByteArray &body, const QByteArray &charset)
{
    // A charset name the decoder does not know falls back to UTF-8 instead of leaving the decoder
    // unusable.
    QStringDecoder decoder(charset.isEmpty() ? "UTF-8" : charset.constData());
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    return decoder.decode(body);
}

} // namespace

ReplyBody ReplyBody::read(const QByteArray &body, const QByteArray &contentType)
{
    ReplyBody read;
    const QByteArray charset = charsetOf(contentType);
    // A UTF-8 body is parsed from its own bytes; another charset is parsed from its decoded text.
    if (isPlainUtf8(body, charset)) {
        read.empty = isBlank(body);
        if (!read.empty)
            read.json = foundation::parseJson(body);
        return read;
    }
    const QString text = decodeBody(body, charset);
    read.empty = text.trimmed().isEmpty();
    if (!read.empty)
        read.json = foundation::parseJson(text.toUtf8());
    return read;
}

QString ReplyBody::decode(const QByteArray &body, const QByteArray &contentType)
{
    return decodeBody(body, charsetOf(contentType));
}

} // namespace velunto::net
