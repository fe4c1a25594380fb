#pragma once

#include "MyCircleInforModel.h"

#include "kit/ApiCall.h"
#include "kit/ApiReply.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>

class QObject;

namespace velunto::kit {
class DownLoadTools;
}

namespace velunto::circles {

// The circles one can join: the records of `data`, set when `status` was true and `data` a list.
struct CircleListReply
{
    kit::ApiReply reply;
    std::optional<QList<QVariantMap>> circles;
};

// How many messages the signed-in user has not read: the first element of `data` (0 when there is none).
struct CircleUnreadCount
{
    kit::ApiReply reply;
    int count = 0;
};

// The signed-in user's messages, set when `status` was true and `data` a list.
struct CircleMessageList
{
    kit::ApiReply reply;
    std::optional<QList<MyCircleInforModel>> messages;
};

// What the server says of a change (circles joined or followed, a nickname, a topic written or deleted, a
// comment, a like).
struct CircleChange
{
    kit::ApiReply reply;
    bool accepted = false;
};

// How the circle screens talk to the API: the circles, the user's messages and nickname here; the topics in
// CircleTopicsApi and the search in CircleSearchApi. Completions run as kit::ApiCall says.
class CirclesApi
{
public:
    using ListDone = std::function<void(const CircleListReply &)>;
    using UnreadDone = std::function<void(const CircleUnreadCount &)>;
    using MessagesDone = std::function<void(const CircleMessageList &)>;
    using ChangeDone = std::function<void(const CircleChange &)>;

    // The circles one can join, asked with the credentials.
    static void listCircles(kit::DownLoadTools &tool, QObject &context, ListDone done);
    // Joins the circles `circleIds` (in that order) for the signed-in user.
    static void joinCircles(kit::DownLoadTools &tool, const QStringList &circleIds, QObject &context,
                            ChangeDone done);
    // Follows one circle for the signed-in user.
    static void focusCircle(kit::DownLoadTools &tool, const QString &circleId, QObject &context,
                            ChangeDone done);
    static void unreadCount(kit::DownLoadTools &tool, QObject &context, UnreadDone done);
    static void messages(kit::DownLoadTools &tool, QObject &context, MessagesDone done);
    // Gives the signed-in user the nickname `nickName`.
    static void saveNickName(kit::DownLoadTools &tool, const QString &nickName, QObject &context,
                             ChangeDone done);

    // Whether the server answered and said yes (`status` true).
    static bool isAccepted(const kit::ApiReply &reply);

    // Every path the circle screens send.
    static QStringList paths();
};

} // namespace velunto::circles
