#pragma once

#include <QStringList>

namespace velunto::tasks {

// The requests of the task screens, by subject: TaskListApi (task lists, home banners), TaskDetailApi (a
// task's detail, its steps done outside the app, its step page), TaskReportApi (proof reports, shares) and
// TaskNoticeApi (notices, what is new in the user's tasks). Only these spell a path or read a reply's
// envelope.
class TasksApi
{
public:
    // Every path the task screens send, as sent.
    static QStringList paths();
};

} // namespace velunto::tasks
