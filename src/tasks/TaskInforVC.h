#pragma once

#include "kit/KQBaseViewContrller.h"

namespace velunto::tasks {

// My Tasks, the task tab (its content arrives with the task marketplace).
class TaskInforVC : public kit::KQBaseViewContrller
{
    Q_OBJECT
public:
    explicit TaskInforVC(QObject *parent = nullptr);
};

} // namespace velunto::tasks
