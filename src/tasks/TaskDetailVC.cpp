#include "TaskDetailVC.h"

namespace velunto::tasks {

TaskDetailVC::TaskDetailVC(QObject *parent) : kit::KQBaseViewContrller(parent)
{
    setTitle(QStringLiteral("任务详情"));
}

} // namespace velunto::tasks
