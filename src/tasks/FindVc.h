#pragma once

#include "kit/KQBaseViewContrller.h"

namespace velunto::tasks {

// The discover tab (its content arrives with the task marketplace).
class FindVc : public kit::KQBaseViewContrller
{
    Q_OBJECT
public:
    explicit FindVc(QObject *parent = nullptr);
};

} // namespace velunto::tasks
