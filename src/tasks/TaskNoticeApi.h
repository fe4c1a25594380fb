#pragma once

#include "MsgItemModel.h"
#include "kit/requests/ApiResult.h"
#include "kit/requests/RequestHandle.h"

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

// One page of the user's notices: the notices of `data` (records only). A 2xx reply that is not JSON comes
// as an unreadable one.
using NoticePage = kit::ApiResult<QList<MsgItemModel>>;
// What is new in the user's tasks: `data` as a record.
using TaskPromptReply = kit::ApiResult<QVariantMap>;

// The user's notices and the news of their tasks.
class TaskNoticeApi
{
public:
    static kit::RequestHandle noticePage(kit::DownLoadTools &tool, int page, QObject &context,
                                         std::function<void(const NoticePage &)> done);
    static void taskPrompt(kit::DownLoadTools &tool, QObject &context,
                           std::function<void(const TaskPromptReply &)> done);

    // A record came back (not a network failure nor an unreadable reply).
    static bool isReadable(const kit::ApiReply &reply);

    static QStringList paths();
};

} // namespace velunto::tasks
