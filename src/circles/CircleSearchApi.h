#pragma once

#include "CIrcleSearchResultTopItemModel.h"
#include "CircleTopicItemModel.h"

#include "kit/ApiCall.h"
#include "kit/ApiReply.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QObject;

namespace velunto::kit {
class DownLoadTools;
}

namespace velunto::circles {

// The keywords the server suggests: its texts that are not empty. `accepted`: `status` was true.
struct CircleHotKeys
{
    kit::ApiReply reply;
    bool accepted = false;
    QStringList keys;
};

// A page of search results: the circles and the topics of `data`.
struct CircleSearchPage
{
    kit::ApiReply reply;
    bool accepted = false;
    QList<CIrcleSearchResultTopItemModel> circles;
    QList<CircleTopicItemModelPtr> topics;
};

// The requests of the search. Completions run as kit::ApiCall says.
class CircleSearchApi
{
public:
    using HotKeysDone = std::function<void(const CircleHotKeys &)>;
    using SearchDone = std::function<void(const CircleSearchPage &)>;

    static void hotKeys(kit::DownLoadTools &tool, QObject &context, HotKeysDone done);
    // Page `page` of what `key` finds: circles and topics on the first page, topics alone on later ones.
    static void searchAll(kit::DownLoadTools &tool, const QString &key, qint32 page, QObject &context,
                          SearchDone done);
    static void searchMoreTopics(kit::DownLoadTools &tool, const QString &key, qint32 page, QObject &context,
                                 SearchDone done);

    static QStringList paths();
};

} // namespace velunto::circles
