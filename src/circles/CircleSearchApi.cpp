#include "CircleSearchApi.h"

#include "CirclesApi.h"

namespace velunto::circles {

namespace {

const QString kHotKeyPath = QStringLiteral("/Circle/HotKey");
const QString kSearchAllPath = QStringLiteral("/Circle/SearchAll");

// A key of `data` when `data` is a record.
QVariant searchDataValue(const kit::ApiReply &reply, const QString &key)
{
    const QVariant data = reply.data();
    return data.typeId() == QMetaType::QVariantMap ? data.toMap().value(key) : QVariant();
}

void postSearch(kit::DownLoadTools &tool, const QString &key, qint32 page, bool topicsOnly, QObject &context,
                CircleSearchApi::SearchDone done)
{
    QVariantMap fields = kit::ApiCall::credentials();
    fields.insert(QStringLiteral("page"), QString::number(page));
    fields.insert(QStringLiteral("key"), key);
    if (topicsOnly)
        fields.insert(QStringLiteral("type"), QStringLiteral("topic"));
    kit::ApiCall::post(
        tool, kSearchAllPath, fields, context, [done = std::move(done)](const kit::ApiReply &reply) {
            CircleSearchPage result{reply, CirclesApi::isAccepted(reply), {}, {}};
            if (result.accepted) {
                result.circles = CIrcleSearchResultTopItemModel::modelsWithArray(
                    searchDataValue(reply, QStringLiteral("circle")));
                result.topics =
                    CircleTopicItemModel::modelsWithArray(searchDataValue(reply, QStringLiteral("topic")));
            }
            done(result);
        });
}

} // namespace

void CircleSearchApi::hotKeys(kit::DownLoadTools &tool, QObject &context, HotKeysDone done)
{
    kit::ApiCall::post(tool, kHotKeyPath, kit::ApiCall::credentials(), context,
                       [done = std::move(done)](const kit::ApiReply &reply) {
                           CircleHotKeys result{reply, CirclesApi::isAccepted(reply), {}};
                           if (result.accepted) {
                               for (const QVariant &word : reply.dataList()) {
                                   if (word.typeId() == QMetaType::QString && !word.toString().isEmpty())
                                       result.keys << word.toString();
                               }
                           }
                           done(result);
                       });
}

void CircleSearchApi::searchAll(kit::DownLoadTools &tool, const QString &key, qint32 page, QObject &context,
                                SearchDone done)
{
    postSearch(tool, key, page, false, context, std::move(done));
}

void CircleSearchApi::searchMoreTopics(kit::DownLoadTools &tool, const QString &key, qint32 page,
                                       QObject &context, SearchDone done)
{
    postSearch(tool, key, page, true, context, std::move(done));
}

QStringList CircleSearchApi::paths()
{
    return {kHotKeyPath, kSearchAllPath};
}

} // namespace velunto::circles
