#pragma once

#include "platform/net/HttpResult.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

namespace velunto::kit {

// What one API request ended with, as a screen reads it. The server answers with an envelope
// {"status": bool, "data": ..., "errMessage": text}; a request that got no readable answer keeps why.
class ApiReply
{
public:
    enum class Outcome {
        Answered,      // a JSON object or array came back
        Unreadable,    // an HTTP reply came, but not a JSON object or array
        NetworkFailed, // no usable HTTP reply: refused, dropped, timed out, too large, a refused status
        NotSent,       // never sent: it needs a signed-in user's access token and none is stored
    };

    static ApiReply answered(const QVariant &body, int httpStatus = 200);
    static ApiReply unreadable(int httpStatus);
    // `body` is whatever of the failed reply was read as JSON (null when nothing was); `why` is the
    // transport's reason (a 2xx whose body is not JSON is MalformedJson, a time-out Timeout...).
    static ApiReply networkFailed(int httpStatus = 0, const QVariant &body = {},
                                  net::HttpError why = net::HttpError::Transport);
    static ApiReply notSent();

    Outcome outcome() const { return m_outcome; }
    bool isAnswered() const { return m_outcome == Outcome::Answered; }
    bool isNetworkFailure() const { return m_outcome == Outcome::NetworkFailed; }
    bool isNotSent() const { return m_outcome == Outcome::NotSent; }
    int httpStatus() const { return m_httpStatus; }
    // Why a network failure failed; None for a reply that came.
    net::HttpError failure() const { return m_failure; }
    // The reply read as JSON: an object, an array, or null.
    const QVariant &body() const { return m_body; }
    QVariantMap object() const { return m_body.toMap(); }

    // Whether the envelope's `status` reads as true (foundation::boolValue).
    bool isStatusTrue() const;
    // The envelope's `data`, as sent.
    QVariant data() const;
    // `data` as a list (foundation::listValue).
    QVariantList dataList() const;
    // The first element of `data` when it is a record; nothing otherwise.
    std::optional<QVariantMap> firstRecord() const;
    // The envelope's `errMessage` as text (foundation::stringValue).
    QString errMessage() const;

private:
    ApiReply(Outcome outcome, int httpStatus, const QVariant &body,
             net::HttpError failure = net::HttpError::None)
        : m_outcome(outcome), m_httpStatus(httpStatus), m_body(body), m_failure(failure)
    {
    }

    Outcome m_outcome;
    int m_httpStatus;
    QVariant m_body;
    net::HttpError m_failure;
};

} // namespace velunto::kit
