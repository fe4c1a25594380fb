#pragma once

#include <QString>
#include <QVariantMap>

namespace velunto::app {

// What a remote notification asks the app to show: the fields of its payload that the app stores and acts
// on, "" for those missing.
struct RemoteNotification
{
    QString content;    // the "alert" text of "aps"
    QString type;       // "businessType": "task_spread" or "msg"
    QString stepUrl;    // "stepUrl"
    QString businessId; // "businessId"
    QString messageId;  // the text form of "_j_msgid"; "" when the payload has none
    bool hasAps = false;

    static RemoteNotification fromPayload(const QVariantMap &payload);
};

} // namespace velunto::app
