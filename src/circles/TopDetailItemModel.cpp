/*
 * Turns an array of comment dictionaries into records. Every field is read as text through
 * CircleTopicItemModel::textOf, and elements that are not dictionaries are skipped.
 */
#include "TopDetailItemModel.h"

#include "CircleTopicItemModel.h"

#include <QVariantMap>

namespace velunto::circles {

QList<TopDetailItemModel> TopDetailItemModel::modelsWithArray(const QVariant &value)
{
    QList<TopDetailItemModel> models;
    // Any value other than a list gives an empty result rather than an error.
    if (value.typeId() != QMetaType::QVariantList)
        return models;
    for (const QVariant &element : value.toList()) {
        if (element.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap dict = element.toMap();
        TopDetailItemModel model;
        model.content = CircleTopicItemModel::textOf(dict.value("content"));
        model._id = CircleTopicItemModel::textOf(dict.value("id"));
        model.like_number = CircleTopicItemModel::textOf(dict.value("like_number"));
        const QString target = CircleTopicItemModel::textOf(dict.value("target_id"));
        // A missing or empty target id becomes "0", so isReply stays false for a comment on the
        // topic itself.
        model.target_id = target.isEmpty() ? QStringLiteral("0") : target;
        model.target_nick_name = CircleTopicItemModel::textOf(dict.value("target_nick_name"));
        model.topic_id = CircleTopicItemModel::textOf(dict.value("topic_id"));
        model.user_avatar = CircleTopicItemModel::textOf(dict.value("user_avatar"));
        model.user_id = CircleTopicItemModel::textOf(dict.value("user_id"));
        model.user_nick_name = CircleTopicItemModel::textOf(dict.value("user_nick_name"));
        models << model;
    }
    return models;
}

} // namespace velunto::circles
