#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace velunto::circles {

// A topic of the circles community, as every reply that carries topics gives it. Lists and the detail
// screen share one record, so a like toggled in one shows in the other.
class CircleTopicItemModel
{
public:
    // A topic never shows more pictures than a topic can be written with.
    static constexpr int kMaxPictures = 6;

    QString topicId;
    QString userId;
    QString userNickName;
    QString userIconUrl;
    QString textInfor;
    QStringList imageUrls;
    qint32 supportNum = 0;
    bool isSelect = false;
    QString circleName;
    QString circleId;
    QString create_time;
    bool isUserTopick = false;

    // One record from a topic dictionary; none when the value is not a dictionary or has no usable id.
    static std::shared_ptr<CircleTopicItemModel> modelWithDictionary(const QVariant &value);
    // One record per usable element of `value`; an empty list when it is not an array.
    static QList<std::shared_ptr<CircleTopicItemModel>> modelsWithArray(const QVariant &value);

    // The picture keys of a "a|b|c" value: empty parts skipped, at most kMaxPictures.
    static QStringList pictureKeys(const QVariant &value);
    // A JSON value as the server meant it as text: a string unchanged, a whole number in decimal, else "".
    static QString textOf(const QVariant &value);

    // Marks the topic as the signed-in user's own when a user is signed in and the stored `id` (not empty)
    // equals the author's id.
    void makeOwnTopicTest();
};

using CircleTopicItemModelPtr = std::shared_ptr<CircleTopicItemModel>;

} // namespace velunto::circles
