#include "TaskDetailVC.h"

namespace velunto::tasks {

TaskDetailVC::TaskDetailVC(QObject *parent) : app::KQBaseViewContrller(parent)
{
    setTitle(QStringLiteral("任务详情"));
}

} // namespace velunto::tasks
