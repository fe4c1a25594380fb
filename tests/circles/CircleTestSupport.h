#pragma once

#include "platform/net/HttpClient.h"
#include "support/EventWait.h"
#include "support/screen/ScreenTest.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <algorithm>

namespace velunto::testing {

// Form fields of the logged requests of one path, oldest first.
inline QList<QJsonObject> loggedFields(const QString &path)
{
    QList<QJsonObject> fields;
    for (const QJsonObject &entry : ScreenTest::sandbox().requests(path))
        fields << entry.value("fields").toObject();
    return fields;
}

// Waits until the sandbox has answered `count` requests of `path` in all and the app has taken every answer
// in (the sandbox logs a request as it arrives, before its answer is on the way back).
inline bool waitForAnswered(const QString &path, qsizetype count)
{
    return waitFor([&] {
        qsizetype answered = 0;
        for (const QJsonObject &entry : ScreenTest::sandbox().requests(path))
            answered += entry.value("status").toInt() != 0 ? 1 : 0;
        const QList<net::HttpRequestInfo> inFlight = net::HttpClient::allRequests();
        return answered >= count && std::none_of(inFlight.begin(), inFlight.end(), [&](const auto &request) {
                   return request.url.path() == path;
               });
    });
}

} // namespace velunto::testing
