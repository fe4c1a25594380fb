/*
 * Gives the read-only report screen its title after the base screen's setup.
 */
#include "PassReportDetailVc.h"

namespace velunto::tasks {

void PassReportDetailVc::viewDidLoad()
{
    kit::KQBaseViewContrller::viewDidLoad();
    nvTitleLabel()->setText(QStringLiteral("提交报告"));
}

} // namespace velunto::tasks
