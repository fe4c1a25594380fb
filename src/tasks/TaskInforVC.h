#pragma once

#include "app/KQBaseViewContrller.h"

namespace velunto::tasks {

// My Tasks, the task tab (its content arrives with the task marketplace).
class TaskInforVC : public app::KQBaseViewContrller
{
    Q_OBJECT
public:
    explicit TaskInforVC(QObject *parent = nullptr);
};

} // namespace velunto::tasks
