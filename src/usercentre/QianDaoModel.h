#pragma once

#include "QianDaoDaysModel.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace velunto::usercentre {

// The sign-in month record: today's state, the run of signed days and one record per day of the month.
class QianDaoModel
{
public:
    // The model of a month record; nothing when the record cannot place the strip: no day records (or one
    // that is not a record), `today` outside the month, or a `continuous` that is not a whole number.
    static std::optional<QianDaoModel> fromRecord(const QVariantMap &record);

    bool registration = false;
    QString continuous;
    int today = 0;
    int todayPoint = 0;
    QList<QianDaoDaysModel> subData;

    // The ring: the run over the days of the month, within [0, 1].
    double circlePersent() const;
};

} // namespace velunto::usercentre
