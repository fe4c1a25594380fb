#include "PostReportNewVC.h"

namespace velunto::tasks {

void PostReportNewVC::viewDidLoad()
{
    kit::KQBaseViewContrller::viewDidLoad();
    nvTitleLabel()->setText(QStringLiteral("提交报告"));
}

} // namespace velunto::tasks
