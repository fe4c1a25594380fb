#pragma once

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

// Waits until the sandbox has answered `count` requests of `path` in all.
inline bool waitForAnswered(const QString &path, qsizetype count)
{
    return waitFor([&] {
        qsizetype answered = 0;
        for (const QJsonObject &entry : ScreenTest::sandbox().requests(path))
            answered += entry.value("status").toInt() != 0 ? 1 : 0;
        return answered >= count;
    });
}

} // namespace velunto::testing
