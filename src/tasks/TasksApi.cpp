/*
 * Joins the path lists of the four task request classes, in the order list, detail, report,
 * notice.
 */
#include "TasksApi.h"

#include "TaskDetailApi.h"
#include "TaskListApi.h"
#include "TaskNoticeApi.h"
#include "TaskReportApi.h"

namespace velunto::tasks {

QStringList TasksApi::paths()
{
    return TaskListApi::paths() + TaskDetailApi::paths() + TaskReportApi::paths() + TaskNoticeApi::paths();
}

} // namespace velunto::tasks
