#pragma once

#include "kit/KQBaseViewContrller.h"

namespace velunto::tasks {

// The home tab (its content arrives with the task marketplace).
class HomeNewVc : public kit::KQBaseViewContrller
{
    Q_OBJECT
public:
    explicit HomeNewVc(QObject *parent = nullptr);

    bool keepsTabsWhenLoginLeft() const override { return true; }
};

} // namespace velunto::tasks
