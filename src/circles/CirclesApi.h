#pragma once

#include "MyCircleInforModel.h"

#include "kit/requests/ApiCall.h"
#include "kit/requests/ApiResult.h"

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

// How the circle screens talk to the API: the circles and the user's messages here (the nickname is a
// profile value: account::AccountApi); the topics in
// CircleTopicsApi and the search in CircleSearchApi. Completions run as kit::ApiCall says.
class CirclesApi
{
public:
    // The circles one can join: the records of `data`, when `data` is a list.
    using ListDone = std::function<void(const kit::ApiResult<QList<QVariantMap>> &)>;
    // How many messages the signed-in user has not read: the first element of `data`, when `data` is a list
    // (0 when it is empty).
    using UnreadDone = std::function<void(const kit::ApiResult<int> &)>;
    // The signed-in user's messages, when `data` is a list.
    using MessagesDone = std::function<void(const kit::ApiResult<QList<MyCircleInforModel>> &)>;
    // What the server says of a change (circles joined or followed, a nickname, a topic written or deleted,
    // a comment, a like).
    using ChangeDone = std::function<void(const kit::ApiOutcome &)>;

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

    // Every path the circle screens send.
    static QStringList paths();
};

} // namespace velunto::circles
