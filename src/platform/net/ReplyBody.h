#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <optional>

namespace velunto::net {

// What a reply's body says: whether it is blank, and its JSON value when it is JSON. A UTF-8 body goes to the
// JSON parser as its own bytes, once, and is never decoded to text; a body in another charset is decoded
// with the charset of its Content-Type first.
struct ReplyBody
{
    // True for a body of nothing but blanks.
    bool empty = true;
    // The parsed body; nothing when it is empty or not JSON.
    std::optional<QVariant> json;

    static ReplyBody read(const QByteArray &body, const QByteArray &contentType);
    // The body as text, decoded with the charset of `contentType` (UTF-8 when it names none or an unknown
    // one).
    static QString decode(const QByteArray &body, const QByteArray &contentType);
};

} // namespace velunto::net
