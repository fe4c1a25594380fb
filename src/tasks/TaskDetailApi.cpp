#include "TaskDetailApi.h"

#include "kit/ApiCall.h"
#include "kit/DefaultsKeys.h"
#include "kit/Settings.h"
#include "platform/foundation/Json.h"

namespace velunto::tasks {

namespace {

const QString kTaskDetailPath = QStringLiteral("/Task/taskDetail?");
const QString kAddressOpenedPath = QStringLiteral("/Task/Openurl?");
const QString kDownloadOpenedPath = QStringLiteral("/Task/Dowload?");
const QString kStepPagePath = QStringLiteral("/Task/Step/id/");

bool isAcceptedRecord(const kit::ApiReply &reply)
{
    return reply.body().typeId() == QMetaType::QVariantMap && reply.isStatusTrue();
}

void reportStepDone(kit::DownLoadTools &tool, const QString &path, const QString &stepId, QObject &context,
                    std::function<void(const StepReported &)> done)
{
    const QVariantMap fields{{QStringLiteral("access_token"), kit::storedAccessToken()},
                             {QStringLiteral("stepId"), stepId}};
    kit::ApiCall::post(tool, path, fields, context, [done = std::move(done)](const kit::ApiReply &reply) {
        done({reply, isAcceptedRecord(reply)});
    });
}

} // namespace

void TaskDetailApi::taskDetail(kit::DownLoadTools &tool, const QString &id, Asker asker, QObject &context,
                               std::function<void(const TaskDetailReply &)> done)
{
    QVariantMap fields;
    if (asker == Asker::AppAndUser) {
        fields = kit::clientCredentials();
        kit::addAccessTokenIfSignedIn(fields);
    } else if (const QString token = kit::storedAccessToken(); !token.isEmpty()) {
        fields.insert(kit::keys::kAccessToken, token);
    }
    fields.insert(QStringLiteral("id"), id);
    kit::ApiCall::post(tool, kTaskDetailPath, fields, context,
                       [done = std::move(done)](const kit::ApiReply &reply) {
                           TaskDetailReply result{reply, isAcceptedRecord(reply), std::nullopt, std::nullopt};
                           if (result.accepted) {
                               const QVariantMap data = foundation::mapValue(reply.data());
                               const QVariant task = data.value(QStringLiteral("taskInfo"));
                               if (task.typeId() == QMetaType::QVariantMap)
                                   result.task = task.toMap();
                               const QVariant steps = data.value(QStringLiteral("stepInfo"));
                               if (steps.typeId() == QMetaType::QVariantList)
                                   result.steps = steps.toList();
                           }
                           done(result);
                       });
}

void TaskDetailApi::reportAddressOpened(kit::DownLoadTools &tool, const QString &stepId, QObject &context,
                                        std::function<void(const StepReported &)> done)
{
    reportStepDone(tool, kAddressOpenedPath, stepId, context, std::move(done));
}

void TaskDetailApi::reportDownloadOpened(kit::DownLoadTools &tool, const QString &stepId, QObject &context,
                                         std::function<void(const StepReported &)> done)
{
    reportStepDone(tool, kDownloadOpenedPath, stepId, context, std::move(done));
}

QString TaskDetailApi::stepPageAddress(const QString &id)
{
    return kit::ApiCall::url(kStepPagePath) + id;
}

QStringList TaskDetailApi::paths()
{
    return {kTaskDetailPath, kAddressOpenedPath, kDownloadOpenedPath, kStepPagePath};
}

} // namespace velunto::tasks
