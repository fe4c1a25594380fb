/*
 * Hands in finished task steps. submitProof posts a step's texts, picture keys, token and
 * advertising id, and reportShared posts a share through the screen's form call. Both replies go
 * through reportReply, which reads `result` from the first element of `data`. isFixedProofField
 * names the fields the code fills itself, so a step's texts cannot overwrite them.
 */
#include "TaskReportApi.h"

#include "kit/requests/ApiCall.h"
#include "kit/requests/ApiPathList.h"
#include "kit/settings/Settings.h"
#include "platform/foundation/Json.h"
#include "platform/services/DeviceInfo.h"

#include <QSet>

namespace velunto::tasks {

namespace {

kit::ApiPathList kTaskReportPaths;
const QString kProofPath = kTaskReportPaths.add(QStringLiteral("/Task/UploadImageAndText?"));
const QString kSharedPath = kTaskReportPaths.add(QStringLiteral("/Task/Share?"));

TaskReportReply reportReply(const kit::ApiReply &reply)
{
    return TaskReportReply::of(reply, [](const kit::ApiReply &accepted) {
        return foundation::stringValue(foundation::mapValue(accepted.dataList().value(0)),
                                       QStringLiteral("result"));
    });
}

} // namespace

void TaskReportApi::submitProof(kit::DownLoadTools &tool, const QString &stepId, const QVariantMap &texts,
                                const QStringList &pictureKeys, QObject &context, Done done)
{
    QVariantMap fields;
    // Texts named imagePath, stepId, the token field or idfa are skipped here, and the code's own
    // values for those are added below.
    for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
        if (!isFixedProofField(it.key()))
            fields.insert(it.key(), it.value());
    }
    if (!pictureKeys.isEmpty())
        fields.insert(QStringLiteral("imagePath"), pictureKeys.join(QLatin1Char('|')));
    fields.insert(QStringLiteral("stepId"), stepId);
    fields = kit::ApiCall::withToken(fields);
    fields.insert(QStringLiteral("idfa"), services::DeviceInfo::idfa());
    kit::ApiCall::post(tool, kProofPath, fields, context,
                       [done = std::move(done)](const kit::ApiReply &reply) { done(reportReply(reply)); });
}

void TaskReportApi::reportShared(kit::KQBaseViewContrller &screen, const QString &stepId, Done done)
{
    kit::ApiCall::postForm(
        screen, kSharedPath,
        kit::ApiCall::withToken(
            {{QStringLiteral("stepId"), stepId}, {QStringLiteral("shareStatus"), QStringLiteral("Y")}}),
        [done = std::move(done)](const kit::ApiReply &reply) { done(reportReply(reply)); });
}

bool TaskReportApi::isFixedProofField(const QString &name)
{
    // Built once, on the first call; the token field's name comes from ApiCall and is not a
    // literal here.
    static const QSet<QString> fixed{QStringLiteral("imagePath"), QStringLiteral("stepId"),
                                     kit::ApiCall::tokenField(), QStringLiteral("idfa")};
    return fixed.contains(name);
}

QStringList TaskReportApi::paths()
{
    return kTaskReportPaths.paths();
}

} // namespace velunto::tasks
