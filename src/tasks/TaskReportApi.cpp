#include "TaskReportApi.h"

#include "kit/ApiCall.h"
#include "kit/Settings.h"
#include "platform/foundation/Json.h"
#include "platform/services/DeviceInfo.h"

#include <QSet>

namespace velunto::tasks {

namespace {

const QString kProofPath = QStringLiteral("/Task/UploadImageAndText?");
const QString kSharedPath = QStringLiteral("/Task/Share?");

TaskReportReply reportReply(const kit::ApiReply &reply)
{
    TaskReportReply result{reply, TaskReportReply::Verdict::Failed, {}};
    if (reply.isNetworkFailure())
        return result;
    if (reply.body().typeId() != QMetaType::QVariantMap) {
        result.verdict = TaskReportReply::Verdict::Unreadable;
    } else if (!reply.isStatusTrue()) {
        result.verdict = TaskReportReply::Verdict::Refused;
        result.message = reply.errMessage();
    } else {
        result.verdict = TaskReportReply::Verdict::Accepted;
        result.message = foundation::stringValue(foundation::mapValue(reply.dataList().value(0)),
                                                 QStringLiteral("result"));
    }
    return result;
}

} // namespace

void TaskReportApi::submitProof(kit::DownLoadTools &tool, const QString &stepId, const QVariantMap &texts,
                                const QStringList &pictureKeys, QObject &context, Done done)
{
    QVariantMap fields;
    for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
        if (!isFixedProofField(it.key()))
            fields.insert(it.key(), it.value());
    }
    if (!pictureKeys.isEmpty())
        fields.insert(QStringLiteral("imagePath"), pictureKeys.join(QLatin1Char('|')));
    fields.insert(QStringLiteral("stepId"), stepId);
    fields.insert(QStringLiteral("access_token"), kit::storedAccessToken());
    fields.insert(QStringLiteral("idfa"), services::DeviceInfo::idfa());
    kit::ApiCall::post(tool, kProofPath, fields, context,
                       [done = std::move(done)](const kit::ApiReply &reply) { done(reportReply(reply)); });
}

void TaskReportApi::reportShared(kit::KQBaseViewContrller &screen, const QString &stepId, Done done)
{
    kit::ApiCall::postForm(
        screen, kSharedPath,
        {{QStringLiteral("access_token"), kit::storedAccessToken()},
         {QStringLiteral("stepId"), stepId},
         {QStringLiteral("shareStatus"), QStringLiteral("Y")}},
        [done = std::move(done)](const kit::ApiReply &reply) { done(reportReply(reply)); });
}

bool TaskReportApi::isFixedProofField(const QString &name)
{
    static const QSet<QString> fixed{QStringLiteral("imagePath"), QStringLiteral("stepId"),
                                     QStringLiteral("access_token"), QStringLiteral("idfa")};
    return fixed.contains(name);
}

QStringList TaskReportApi::paths()
{
    return {kProofPath, kSharedPath};
}

} // namespace velunto::tasks
