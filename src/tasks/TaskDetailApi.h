#pragma once

#include "kit/requests/ApiResult.h"
#include "kit/requests/RequestHandle.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <optional>

class QObject;

namespace velunto::kit {
class DownLoadTools;
}

namespace velunto::tasks {

// A task's detail: its record and its steps.
struct TaskDetailRecord
{
    // `data.taskInfo` when it is a record.
    std::optional<QVariantMap> task;
    // `data.stepInfo` when it is a list.
    std::optional<QVariantList> steps;
};

// A task's detail, set when a record came back with `status` true.
using TaskDetailReply = kit::ApiResult<TaskDetailRecord>;
// What the server said to a step reported as done: accepted when a record came back with `status` true.
using StepReported = kit::ApiOutcome;

// A task's detail, its steps done outside the app, and its step page.
class TaskDetailApi
{
public:
    // Who asks for a detail.
    enum class Asker {
        AppAndUser,       // the app's client credentials, and the user's token when signed in
        UserWhenSignedIn, // the user's token whenever one is stored, else nobody
    };

    static kit::RequestHandle taskDetail(kit::DownLoadTools &tool, const QString &id, Asker asker,
                                         QObject &context, std::function<void(const TaskDetailReply &)> done);
    // Step `stepId` opened its web address, or the download page of its app.
    static void reportAddressOpened(kit::DownLoadTools &tool, const QString &stepId, QObject &context,
                                    std::function<void(const StepReported &)> done);
    static void reportDownloadOpened(kit::DownLoadTools &tool, const QString &stepId, QObject &context,
                                     std::function<void(const StepReported &)> done);

    // The address of the step page of task `id`.
    static QString stepPageAddress(const QString &id);

    static QStringList paths();
};

} // namespace velunto::tasks
