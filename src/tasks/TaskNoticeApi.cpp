/*
 * Requests the user's notices page by page and the news of their tasks, both with the user's
 * token. noticePage swaps a 2xx reply that failed JSON parsing for an unreadable one. noticePageOf
 * then gives a value only when the body is a map, turning each map element of `data` into a
 * MsgItemModel. isReadable is that body test, and it is public.
 */
#include "TaskNoticeApi.h"

#include "kit/requests/ApiCall.h"
#include "kit/requests/ApiPathList.h"
#include "kit/requests/DownLoadTools.h"
#include "kit/settings/DefaultsKeys.h"
#include "kit/settings/Settings.h"
#include "platform/foundation/Json.h"
#include "platform/net/HttpResult.h"

namespace velunto::tasks {

namespace {

kit::ApiPathList kTaskNoticePaths;
const QString kNoticePath = kTaskNoticePaths.add(QStringLiteral("/Task/MyNotice"));
const QString kTaskPromptPath = kTaskNoticePaths.add(QStringLiteral("/Prompt/TaskPrompt"));

NoticePage noticePageOf(const kit::ApiReply &reply)
{
    // Checked before of(): a body that is not a map ends here with no value, and the reply is kept
    // for its status.
    if (!TaskNoticeApi::isReadable(reply))
        return {reply, std::nullopt};
    return NoticePage::of(reply, [](const kit::ApiReply &accepted) {
        QList<MsgItemModel> notices;
        for (const QVariant &element : accepted.dataList()) {
            // Elements that are not maps are skipped, so a page can hold fewer notices than `data`
            // has elements.
            if (element.typeId() == QMetaType::QVariantMap)
                notices.append(MsgItemModel::fromRecord(element.toMap()));
        }
        return notices;
    });
}

} // namespace

kit::RequestHandle TaskNoticeApi::noticePage(kit::DownLoadTools &tool, int page, QObject &context,
                                             std::function<void(const NoticePage &)> done)
{
    const QVariantMap fields = kit::ApiCall::withToken({{QStringLiteral("page"), QString::number(page)}});
    // A 2xx reply that is not JSON counts as an unreadable one here, not as a network failure.
    return kit::ApiCall::post(tool, kNoticePath, fields, context, [done](const kit::ApiReply &reply) {
        // The replacement reply carries only the HTTP status into noticePageOf.
        done(noticePageOf(reply.failure() == net::HttpError::MalformedJson
                              ? kit::ApiReply::unreadable(reply.httpStatus())
                              : reply));
    });
}

void TaskNoticeApi::taskPrompt(kit::DownLoadTools &tool, QObject &context,
                               std::function<void(const TaskPromptReply &)> done)
{
    kit::ApiCall::post(tool, kTaskPromptPath, kit::ApiCall::withToken(), context,
                       [done = std::move(done)](const kit::ApiReply &reply) {
                           done(TaskPromptReply::of(reply, [](const kit::ApiReply &accepted) {
                               return foundation::mapValue(accepted.data());
                           }));
                       });
}

bool TaskNoticeApi::isReadable(const kit::ApiReply &reply)
{
    return reply.body().typeId() == QMetaType::QVariantMap;
}

QStringList TaskNoticeApi::paths()
{
    return kTaskNoticePaths.paths();
}

} // namespace velunto::tasks
