#pragma once

#include "CIrcleSearchResultTopItemModel.h"
#include "CircleTopicItemModel.h"

#include "kit/requests/ApiCall.h"
#include "kit/requests/ApiResult.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QObject;

namespace velunto::kit {
class DownLoadTools;
}

namespace velunto::circles {

// What a search found: the circles and the topics of `data`.
struct CircleSearchFinds
{
    QList<CIrcleSearchResultTopItemModel> circles;
    QList<CircleTopicItemModelPtr> topics;
};

// The requests of the search. Completions run as kit::ApiCall says.
class CircleSearchApi
{
public:
    // The keywords the server suggests: its texts that are not empty.
    using HotKeysDone = std::function<void(const kit::ApiResult<QStringList> &)>;
    // A page of search results.
    using SearchDone = std::function<void(const kit::ApiResult<CircleSearchFinds> &)>;

    static void hotKeys(kit::DownLoadTools &tool, QObject &context, HotKeysDone done);
    // Page `page` of what `key` finds: circles and topics on the first page, topics alone on later ones.
    static void searchAll(kit::DownLoadTools &tool, const QString &key, qint32 page, QObject &context,
                          SearchDone done);
    static void searchMoreTopics(kit::DownLoadTools &tool, const QString &key, qint32 page, QObject &context,
                                 SearchDone done);

    static QStringList paths();
};

} // namespace velunto::circles
