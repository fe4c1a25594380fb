#pragma once

#include <QByteArray>
#include <optional>

namespace velunto::testing {

// Takes the first whole request (its headers and the body they announce) out of what a connection has sent so
// far: its request line and its body, joined by a space; nothing while the request is still arriving.
inline std::optional<QByteArray> takeHttpRequest(QByteArray &buffer)
{
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0)
        return std::nullopt;
    qsizetype length = 0;
    for (const QByteArray &line : buffer.left(end).split('\n')) {
        if (line.toLower().startsWith("content-length:"))
            length = line.mid(15).trimmed().toLongLong();
    }
    if (buffer.size() < end + 4 + length)
        return std::nullopt;
    QByteArray request = buffer.left(buffer.indexOf("\r\n")) + ' ' + buffer.mid(end + 4, length);
    buffer.remove(0, end + 4 + length);
    return request;
}

} // namespace velunto::testing
