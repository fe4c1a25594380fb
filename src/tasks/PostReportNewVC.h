#pragma once

#include "kit/KQBaseViewContrller.h"

#include <QVariant>
#include <QVariantMap>

namespace velunto::tasks {

// The proof form of a step (its form and uploads arrive with the proof and sharing screens).
class PostReportNewVC : public kit::KQBaseViewContrller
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
