#include "TaskInforVC.h"

namespace velunto::tasks {

TaskInforVC::TaskInforVC(QObject *parent) : app::KQBaseViewContrller(parent)
{
    setTitle(QStringLiteral("我的任务"));
}

} // namespace velunto::tasks
