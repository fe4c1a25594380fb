#pragma once

#include <QString>
#include <QVariantMap>

namespace velunto::tasks {

// One notice of the message centre, made from one element of "/Task/MyNotice"'s `data`.
class MsgItemModel
{
public:
    QString title;
    QString content;
    // The full address of the row's picture (task notices).
    QString logo;
    // The text of the status badge (task notices).
    QString taskStatus;
    // The task the notice is about (`business_id`).
    QString taskId;
    QString stepUrl;
    // 0 for a task notice (`business_type` "task"), 1 for any other.
    qint32 msgType = 1;

    static MsgItemModel fromRecord(const QVariantMap &record);
};

} // namespace velunto::tasks
