#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <optional>

namespace velunto::net {

// What a reply's body says: its text, decoded with the charset of its Content-Type (UTF-8 by default),
// and its JSON value when it is JSON. A UTF-8 body goes to the JSON parser as its own bytes, once.
struct ReplyBody
{
    QString text;
    // True for a body of nothing but blanks.
    bool empty = true;
    // The parsed body; nothing when it is empty or not JSON.
    std::optional<QVariant> json;

    static ReplyBody read(const QByteArray &body, const QByteArray &contentType);
};

} // namespace velunto::net
