#pragma once

#include "platform/net/HttpClient.h"
#include "support/EventWait.h"
#include "support/screen/ScreenTest.h"

#include <QJsonObject>
#include <QList>
#include <QString>

namespace velunto::testing {

// Form fields of the logged requests of one path, oldest first.
inline QList<QJsonObject> loggedFields(const QString &path)
{
    QList<QJsonObject> fields;
    for (const QJsonObject &entry : ScreenTest::sandbox().requests(path))
        fields << entry.value("fields").toObject();
    return fields;
}

// True while a request of `path` made by the app still waits for its answer.
inline bool inFlight(const QString &path)
{
    for (const net::HttpRequestInfo &request : net::HttpClient::allRequests()) {
        if (request.url.path() == path)
            return true;
    }
    return false;
}

// Waits until the sandbox has answered `count` requests of `path` in all and the app has taken every
// answer: the sandbox logs a request before its answer leaves, so the log alone does not say that the
// screen has seen it.
inline bool waitForAnswered(const QString &path, qsizetype count)
{
    return waitFor([&] {
        qsizetype answered = 0;
        for (const QJsonObject &entry : ScreenTest::sandbox().requests(path))
            answered += entry.value("status").toInt() != 0 ? 1 : 0;
        return answered >= count && !inFlight(path);
    });
}

} // namespace velunto::testing
