#pragma once

#include "app/KQBaseViewContrller.h"

namespace velunto::tasks {

// The home tab (its content arrives with the task marketplace).
class HomeNewVc : public app::KQBaseViewContrller
{
    Q_OBJECT
public:
    explicit HomeNewVc(QObject *parent = nullptr);
};

} // namespace velunto::tasks
