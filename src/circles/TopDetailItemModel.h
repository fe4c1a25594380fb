#pragma once

#include <QList>
#include <QString>
#include <QVariant>

namespace velunto::circles {

// A comment of a topic, or a reply to another comment of it.
class TopDetailItemModel
{
public:
    QString content;
    QString _id;
    QString like_number;
    // "0" for a comment on the topic, else the id of the comment answered.
    QString target_id = QStringLiteral("0");
    QString target_nick_name;
    QString topic_id;
    QString user_avatar;
    QString user_id;
    QString user_nick_name;

    bool isReply() const { return target_id != QLatin1String("0"); }
    // One record per dictionary of `value` (other elements skipped); empty when it is not an array.
    static QList<TopDetailItemModel> modelsWithArray(const QVariant &value);
};

} // namespace velunto::circles
