#include "ShareTaskDetailVC.h"

namespace velunto::tasks {

void ShareTaskDetailVC::viewDidLoad()
{
    kit::KQBaseViewContrller::viewDidLoad();
    nvTitleLabel()->setText(taskTitle);
}

} // namespace velunto::tasks
