#pragma once

#include <QString>
#include <QVariantMap>

namespace velunto::usercentre {

// One day of the sign-in month.
class QianDaoDaysModel
{
public:
    static QianDaoDaysModel fromRecord(const QVariantMap &record);

    // Signed in on that day (the text "yes").
    bool registration = false;
    QString todayPoint;
    QString continuous;
};

} // namespace velunto::usercentre
