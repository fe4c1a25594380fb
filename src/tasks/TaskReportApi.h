#pragma once

#include "kit/requests/ApiResult.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

class QObject;

namespace velunto::kit {
class DownLoadTools;
class KQBaseViewContrller;
} // namespace velunto::kit

namespace velunto::tasks {

// What the server said to a step handed in (a proof report or a share): set when `status` was true, to the
// first `data` element's `result`. A refusal's words are its reply's `errMessage`.
using TaskReportReply = kit::ApiResult<QString>;

// Steps handed in: a proof report, a share.
class TaskReportApi
{
public:
    using Done = std::function<void(const TaskReportReply &)>;

    // The proof of step `stepId`: the step's own texts, the stored pictures' keys joined by '|' (left out
    // when there are none), the user's token and the device's advertising id.
    static void submitProof(kit::DownLoadTools &tool, const QString &stepId, const QVariantMap &texts,
                            const QStringList &pictureKeys, QObject &context, Done done);
    // Step `stepId` was shared (the screen's form path).
    static void reportShared(kit::KQBaseViewContrller &screen, const QString &stepId, Done done);

    // The fields a step's own texts may not take.
    static bool isFixedProofField(const QString &name);

    static QStringList paths();
};

} // namespace velunto::tasks
