#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace velunto::circles {

// A like or a comment that someone left on one of the user's topics.
class MyCircleInforModel
{
public:
    // The object key of the acting user's avatar.
    QString iconUrl;
    QString nick_name;
    QString time;
    // The comment's text (comments only).
    QString content;
    // The topic's text, or the object keys of its pictures joined by "|".
    QString topic_content;
    QString topic_content_type;
    bool isSupport = false;
    QString comment_id;
    QString topicId;

    // Whether `topic_content` is the topic's text (else picture keys).
    bool isTextTopic() const { return topic_content_type == QLatin1String("text"); }

    // A record from a message dictionary; none when the value is not a dictionary.
    static std::optional<MyCircleInforModel> modelWithDictionary(const QVariant &value);
    // One record per dictionary of `value`, in order; an empty list when it is not an array.
    static QList<MyCircleInforModel> modelsWithArray(const QVariant &value);
};

} // namespace velunto::circles
