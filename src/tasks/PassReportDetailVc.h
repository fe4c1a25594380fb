#pragma once

#include "kit/KQBaseViewContrller.h"

#include <QVariant>
#include <QVariantMap>

namespace velunto::tasks {

// The report of a passed step, read only (its content arrives with the proof and sharing screens).
class PassReportDetailVc : public kit::KQBaseViewContrller
{
    Q_OBJECT
public:
    using kit::KQBaseViewContrller::KQBaseViewContrller;

    QString stepId;
    // The fewest pictures a report needs.
    int minCount = 0;
    // The texts the step asks for.
    QVariant collectUserInfos;
    // What the user handed in before.
    QVariantMap userData;

protected:
    void viewDidLoad() override;
};

} // namespace velunto::tasks
