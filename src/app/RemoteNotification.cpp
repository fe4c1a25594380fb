/*
 * Turns a push payload into a RemoteNotification. The alert text comes from the nested "aps" map,
 * and the business fields come from the top level of the payload.
 */
#include "RemoteNotification.h"

#include "platform/foundation/Json.h"

namespace velunto::app {

RemoteNotification RemoteNotification::fromPayload(const QVariantMap &payload)
{
    using foundation::stringValue;
    RemoteNotification notification;
    // hasAps records only that the key is present, even when its value holds no "alert" and
    // content stays "".
    notification.hasAps = payload.contains(QStringLiteral("aps"));
    notification.content =
        stringValue(foundation::mapValue(payload, QStringLiteral("aps")), QStringLiteral("alert"));
    notification.type = stringValue(payload, QStringLiteral("businessType"));
    notification.stepUrl = stringValue(payload, QStringLiteral("stepUrl"));
    notification.businessId = stringValue(payload, QStringLiteral("businessId"));
    notification.messageId = stringValue(payload, QStringLiteral("_j_msgid"));
    return notification;
}

} // namespace velunto::app
