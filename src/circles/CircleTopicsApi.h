#pragma once

#include "CircleTopicItemModel.h"
#include "CirclesApi.h"
#include "TopDetailItemModel.h"

#include "kit/requests/ApiCall.h"
#include "kit/requests/ApiResult.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QObject;

namespace velunto::kit {
class DownLoadTools;
}

namespace velunto::circles {

// One topic with its comments. `topic` is set when `data` is a usable topic, `comments` when `data` holds a
// `comment` array.
struct CircleTopicWithComments
{
    CircleTopicItemModelPtr topic;
    std::optional<QList<TopDetailItemModel>> comments;
};

// The requests of the topics: the feed, a circle's topics, one topic, writing, deleting, comments and likes.
// Completions run as kit::ApiCall says.
class CircleTopicsApi
{
public:
    // A page of topics.
    using PageDone = std::function<void(const kit::ApiResult<QList<CircleTopicItemModelPtr>> &)>;
    using ViewDone = std::function<void(const kit::ApiResult<CircleTopicWithComments> &)>;
    using ChangeDone = CirclesApi::ChangeDone;

    // Page `page` (from 1) of every circle's topics, asked with the credentials.
    static kit::RequestHandle topicPage(kit::DownLoadTools &tool, qint32 page, QObject &context,
                                        PageDone done);
    // Page `page` of one circle's topics.
    static kit::RequestHandle circleTopicPage(kit::DownLoadTools &tool, const QString &circleId, qint32 page,
                                              QObject &context, PageDone done);
    // A topic and its comments; the stored token goes along when a user is signed in.
    static void viewTopic(kit::DownLoadTools &tool, const QString &topicId, QObject &context, ViewDone done);
    // Writes a topic: the text only when there is one, the circle only when one was chosen, and the usable
    // picture keys joined by "|" only when there are any.
    static void createTopic(kit::DownLoadTools &tool, const QString &text,
                            const std::optional<QString> &circleId, const QStringList &pictureKeys,
                            QObject &context, ChangeDone done);
    static void deleteTopic(kit::DownLoadTools &tool, const QString &topicId, QObject &context,
                            ChangeDone done);
    // A comment on a topic, or an answer to comment `targetId` ("0" for none).
    static void createComment(kit::DownLoadTools &tool, const QString &topicId, const QString &targetId,
                              const QString &content, QObject &context, ChangeDone done);
    // Likes the topic, or takes the like back, on the shared tool: the answer comes even after the screen is
    // gone.
    static void likeTopic(const QString &topicId, bool like, ChangeDone done);

    static QStringList paths();
};

} // namespace velunto::circles
