/*
 * Sends the circle search requests. The first gets the server's suggested keywords. The other asks
 * for a page of results and reads them into circles and topics. Both post through kit::ApiCall
 * with the client's credentials and parse only an accepted reply. The API paths are registered
 * once in a list of the file's own, and paths() returns that list.
 */
#include "CircleSearchApi.h"

#include "CirclesApi.h"
#include "kit/requests/ApiPathList.h"

namespace velunto::circles {

namespace {

// Defined before the two paths below, so within this unit it is built before they are added to it.
kit::ApiPathList kCircleSearchPaths;
const QString kHotKeyPath = kCircleSearchPaths.add(QStringLiteral("/Circle/HotKey"));
const QString kSearchAllPath = kCircleSearchPaths.add(QStringLiteral("/Circle/SearchAll"));

// A key of `data` when `data` is a record.
QVariant searchDataValue(const kit::ApiReply &reply, const QString &key)
{
    const QVariant data = reply.data();
    // A missing `data`, or one that is not a record, gives an empty QVariant; modelsWithArray then
    // answers an empty list.
    return data.typeId() == QMetaType::QVariantMap ? data.toMap().value(key) : QVariant();
}

void postSearch(kit::DownLoadTools &tool, const QString &key, qint32 page, bool topicsOnly, QObject &context,
                CircleSearchApi::SearchDone done)
{
    QVariantMap fields = kit::ApiCall::credentials();
    // The page goes out as text, for example page 2 as "2".
    fields.insert(QStringLiteral("page"), QString::number(page));
    fields.insert(QStringLiteral("key"), key);
    // Later pages ask for topics alone; without "type" both circles and topics come back.
    if (topicsOnly)
        fields.insert(QStringLiteral("type"), QStringLiteral("topic"));
    kit::ApiCall::post(
        tool, kSearchAllPath, fields, context, [done = std::move(done)](const kit::ApiReply &reply) {
            // The parser runs only on the reply the result accepts, and it reads "circle" and
            // "topic" from the same `data` record.
            done(kit::ApiResult<CircleSearchFinds>::of(reply, [](const kit::ApiReply &accepted) {
                return CircleSearchFinds{CIrcleSearchResultTopItemModel::modelsWithArray(
                                             searchDataValue(accepted, QStringLiteral("circle"))),
                                         CircleTopicItemModel::modelsWithArray(
                                             searchDataValue(accepted, QStringLiteral("topic")))};
            }));
        });
}

} // namespace

void CircleSearchApi::hotKeys(kit::DownLoadTools &tool, QObject &context, HotKeysDone done)
{
    kit::ApiCall::post(tool, kHotKeyPath, kit::ApiCall::credentials(), context,
                       [done = std::move(done)](const kit::ApiReply &reply) {
                           // Only non-empty strings are kept; for instance ["a", "", 3] gives
                           // ["a"].
                           done(kit::ApiResult<QStringList>::of(reply, [](const kit::ApiReply &accepted) {
                               QStringList keys;
                               for (const QVariant &word : accepted.dataList()) {
                                   if (word.typeId() == QMetaType::QString && !word.toString().isEmpty())
                                       keys << word.toString();
                               }
                               return keys;
                           }));
                       });
}

void CircleSearchApi::searchAll(kit::DownLoadTools &tool, const QString &key, qint32 page, QObject &context,
                                SearchDone done)
{
    // A full search with circles and topics, as used for the first page.
    postSearch(tool, key, page, false, context, std::move(done));
}

void CircleSearchApi::searchMoreTopics(kit::DownLoadTools &tool, const QString &key, qint32 page,
                                       QObject &context, SearchDone done)
{
    // Same request, with "type" set to "topic".
    postSearch(tool, key, page, true, context, std::move(done));
}

QStringList CircleSearchApi::paths()
{
    return kCircleSearchPaths.paths();
}

} // namespace velunto::circles
