/*
 * Parses the month record strictly. A malformed day entry, a `today` outside 1 to the number of
 * days, or a run that is not all digits each give no model at all, rather than a partly filled
 * one.
 */
#include "QianDaoModel.h"

#include "platform/foundation/Json.h"

#include <QRegularExpression>

namespace velunto::usercentre {

std::optional<QianDaoModel> QianDaoModel::fromRecord(const QVariantMap &record)
{
    const QVariant monthData = record.value(QStringLiteral("monthData"));
    if (monthData.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QianDaoModel model;
    for (const QVariant &day : monthData.toList()) {
        if (day.typeId() != QMetaType::QVariantMap)
            return std::nullopt;
        model.subData.append(QianDaoDaysModel::fromRecord(day.toMap()));
    }
    model.today = int(foundation::intValue(record, QStringLiteral("today")));
    // `today` counts from 1: with 30 day records, only the values 1 to 30 are accepted.
    if (model.subData.isEmpty() || model.today < 1 || model.today > model.subData.size())
        return std::nullopt;
    // At most nine digits, so the run fits in a long long and later in a float without trouble.
    static const QRegularExpression whole(QStringLiteral("^[0-9]{1,9}$"));
    model.continuous = foundation::stringValue(record, QStringLiteral("continuous"));
    if (!whole.match(model.continuous).hasMatch())
        return std::nullopt;
    model.registration =
        foundation::stringValue(record, QStringLiteral("registration")) == QLatin1String("yes");
    model.todayPoint = int(foundation::intValue(record, QStringLiteral("todayPoint")));
    return model;
}

double QianDaoModel::circlePersent() const
{
    if (subData.isEmpty())
        return 0;
    // The run is divided by the days of the month and clamped: 12 of 30 gives 0.4, and 45 of 30
    // gives 1.
    return qBound(0.0, double(float(continuous.toLongLong()) / float(subData.size())), 1.0);
}

} // namespace velunto::usercentre
