/*
 * Builds message records from reply data. A dictionary becomes one record, with every field read
 * as text through CircleTopicItemModel::textOf, and an array is handed to CircleRecords::listOf
 * for the per-element conversion.
 */
#include "MyCircleInforModel.h"

#include "CircleRecords.h"
#include "CircleTopicItemModel.h"

namespace velunto::circles {

std::optional<MyCircleInforModel> MyCircleInforModel::modelWithDictionary(const QVariant &value)
{
    if (value.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap dict = value.toMap();
    auto text = [&dict](const char *key) {
        return CircleTopicItemModel::textOf(dict.value(QLatin1String(key)));
    };
    MyCircleInforModel model;
    model.iconUrl = text("avatar");
    model.nick_name = text("nick_name");
    model.time = text("create_time");
    model.content = text("content");
    model.topic_content = text("topic_content");
    model.topic_content_type = text("topic_content_type");
    // A record counts as a like only when "type" is exactly "like"; any other value, or a missing
    // key, leaves it a comment.
    model.isSupport = text("type") == QLatin1String("like");
    model.comment_id = text("comment_id");
    model.topicId = text("topic_id");
    return model;
}

QList<MyCircleInforModel> MyCircleInforModel::modelsWithArray(const QVariant &value)
{
    return CircleRecords::listOf<MyCircleInforModel>(value);
}

} // namespace velunto::circles
