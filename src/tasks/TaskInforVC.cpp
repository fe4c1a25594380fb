#include "TaskInforVC.h"

namespace velunto::tasks {

TaskInforVC::TaskInforVC(QObject *parent) : kit::KQBaseViewContrller(parent)
{
    setTitle(QStringLiteral("我的任务"));
}

} // namespace velunto::tasks
