#include "TaskNoticeApi.h"

#include "kit/ApiCall.h"
#include "kit/DefaultsKeys.h"
#include "kit/DownLoadTools.h"
#include "kit/Settings.h"
#include "platform/foundation/Json.h"
#include "platform/net/HttpResult.h"

namespace velunto::tasks {

namespace {

const QString kNoticePath = QStringLiteral("/Task/MyNotice");
const QString kTaskPromptPath = QStringLiteral("/Prompt/TaskPrompt");

NoticePage noticePageOf(const kit::ApiReply &reply)
{
    NoticePage page{reply, reply.body().typeId() == QMetaType::QVariantMap, false, {}};
    page.listed = page.readable && reply.isStatusTrue();
    if (page.listed) {
        for (const QVariant &element : reply.dataList()) {
            if (element.typeId() == QMetaType::QVariantMap)
                page.notices.append(MsgItemModel::fromRecord(element.toMap()));
        }
    }
    return page;
}

} // namespace

void TaskNoticeApi::noticePage(kit::DownLoadTools &tool, int page, QObject &context,
                               std::function<void(const NoticePage &)> done)
{
    const QVariantMap fields{{QStringLiteral("access_token"), kit::storedAccessToken()},
                             {QStringLiteral("page"), QString::number(page)}};
    // A 2xx reply that is not JSON counts as an unreadable one here, not as a network failure.
    kit::ApiCall::post(tool, kNoticePath, fields, context, [done](const kit::ApiReply &reply) {
        done(noticePageOf(reply.failure() == net::HttpError::MalformedJson
                              ? kit::ApiReply::unreadable(reply.httpStatus())
                              : reply));
    });
}

void TaskNoticeApi::taskPrompt(kit::DownLoadTools &tool, QObject &context,
                               std::function<void(const TaskPromptReply &)> done)
{
    const QVariantMap fields{{kit::keys::kAccessToken, kit::storedAccessToken()}};
    kit::ApiCall::post(tool, kTaskPromptPath, fields, context,
                       [done = std::move(done)](const kit::ApiReply &reply) {
                           TaskPromptReply result{reply, std::nullopt};
                           if (reply.isStatusTrue())
                               result.flags = foundation::mapValue(reply.data());
                           done(result);
                       });
}

QStringList TaskNoticeApi::paths()
{
    return {kNoticePath, kTaskPromptPath};
}

} // namespace velunto::tasks
