/*
 * Builds one MsgItemModel from a notice record, reading each field as a string under its key.
 */
#include "MsgItemModel.h"

#include "platform/foundation/Json.h"

namespace velunto::tasks {

MsgItemModel MsgItemModel::fromRecord(const QVariantMap &record)
{
    MsgItemModel model;
    model.title = foundation::stringValue(record, QStringLiteral("title"));
    model.content = foundation::stringValue(record, QStringLiteral("content"));
    model.logo = foundation::stringValue(record, QStringLiteral("logo"));
    model.taskStatus = foundation::stringValue(record, QStringLiteral("taskStatus"));
    model.taskId = foundation::stringValue(record, QStringLiteral("business_id"));
    model.stepUrl = foundation::stringValue(record, QStringLiteral("stepUrl"));
    // Only the exact value "task" gives 0; any other value gives 1.
    model.msgType =
        foundation::stringValue(record, QStringLiteral("business_type")) == QLatin1String("task") ? 0 : 1;
    return model;
}

} // namespace velunto::tasks
