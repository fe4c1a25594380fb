#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace velunto::sandbox {

// A fault switch for one path: what to do instead of (or on top of) the normal answer.
struct Fault
{
    enum class Body { Normal, Garbage, Empty, Literal };

    std::optional<int> status; // replaces the status; with no body given the body is a refusal envelope
    Body body = Body::Normal;
    QByteArray literalBody;
    QByteArray contentType; // replaces the content type when not empty
    int delayMs = 0;        // answer this much later
    bool drop = false;      // close the connection instead of answering
    bool hang = false;      // never answer
    bool hold = false;      // answer once the operator releases the path (admin "release")
    int times = -1;         // how many requests it applies to; -1 is until cleared

    bool replacesReply() const
    {
        return status.has_value() || body != Body::Normal || !contentType.isEmpty();
    }

    // From {"status": 500, "body": "garbage"|"empty"|"<literal>", "content_type": "...", "delay_ms": N,
    // "drop": true, "hang": true, "hold": true, "times": N}; nothing when a value has the wrong type.
    static std::optional<Fault> fromJson(const QJsonObject &spec);
    // From JSON text or the short form "status=500,body=empty,delay_ms=100,times=1".
    static std::optional<Fault> fromText(const QString &spec);
    QJsonObject toJson() const;
};

} // namespace velunto::sandbox
