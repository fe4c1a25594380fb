/*
 * Builds one day of the sign-in month from its record. The day counts as signed only when
 * `registration` is exactly "yes"; the point and run values stay as text.
 */
#include "QianDaoDaysModel.h"

#include "platform/foundation/Json.h"

namespace velunto::usercentre {

QianDaoDaysModel QianDaoDaysModel::fromRecord(const QVariantMap &record)
{
    QianDaoDaysModel day;
    day.registration =
        foundation::stringValue(record, QStringLiteral("registration")) == QLatin1String("yes");
    day.todayPoint = foundation::stringValue(record, QStringLiteral("todayPoint"));
    day.continuous = foundation::stringValue(record, QStringLiteral("continuous"));
    return day;
}

} // namespace velunto::usercentre
