#pragma once

#include "app/KQBaseViewContrller.h"

namespace velunto::tasks {

// The discover tab (its content arrives with the task marketplace).
class FindVc : public app::KQBaseViewContrller
{
    Q_OBJECT
public:
    explicit FindVc(QObject *parent = nullptr);
};

} // namespace velunto::tasks
