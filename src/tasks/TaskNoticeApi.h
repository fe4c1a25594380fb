#pragma once

#include "MsgItemModel.h"
#include "kit/ApiReply.h"

#include <QList>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>

class QObject;

namespace velunto::kit {
class DownLoadTools;
}

namespace velunto::tasks {

// One page of the user's notices.
struct NoticePage
{
    kit::ApiReply reply;
    // A record came back (Unreadable also covers a 2xx reply that is not JSON).
    bool readable = false;
    // `status` was true.
    bool listed = false;
    // The notices of `data` (records only).
    QList<MsgItemModel> notices;
};

// What is new in the user's tasks.
struct TaskPromptReply
{
    kit::ApiReply reply;
    // `data` as a record, when `status` was true.
    std::optional<QVariantMap> flags;
};

// The user's notices and the news of their tasks.
class TaskNoticeApi
{
public:
    static void noticePage(kit::DownLoadTools &tool, int page, QObject &context,
                           std::function<void(const NoticePage &)> done);
    static void taskPrompt(kit::DownLoadTools &tool, QObject &context,
                           std::function<void(const TaskPromptReply &)> done);

    static QStringList paths();
};

} // namespace velunto::tasks
