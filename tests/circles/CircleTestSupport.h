#pragma once

#include "kit/DownLoadTools.h"
#include "platform/net/HttpClient.h"
#include "support/EventWait.h"
#include "support/screen/ScreenTest.h"

#include <QApplication>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>

namespace velunto::testing {

// Form fields of the logged requests of one path, oldest first.
inline QList<QJsonObject> loggedFields(const QString &path)
{
    QList<QJsonObject> fields;
    for (const QJsonObject &entry : ScreenTest::sandbox().requests(path))
        fields << entry.value("fields").toObject();
    return fields;
}

// True while a request tool of the app (the shared one or a screen's in a window) still waits for the
// answer to a request of `path`.
inline bool inFlight(const QString &path)
{
    QList<net::HttpClient *> clients{kit::DownLoadTools::share()->manager()};
    for (QWidget *top : QApplication::topLevelWidgets())
        clients += top->findChildren<net::HttpClient *>();
    for (const net::HttpClient *client : clients) {
        for (const net::HttpRequestInfo &request : client->requests()) {
            if (request.url.path() == path)
                return true;
        }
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
