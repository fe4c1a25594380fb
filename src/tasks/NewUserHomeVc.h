#pragma once

#include "kit/KQBaseViewContrller.h"

namespace velunto::tasks {

// The one-time guide for a new user (its content arrives with the guide).
class NewUserHomeVc : public kit::KQBaseViewContrller
{
    Q_OBJECT
public:
    explicit NewUserHomeVc(QObject *parent = nullptr);
};

} // namespace velunto::tasks
