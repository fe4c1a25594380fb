/*
 * Sends the circle requests, registering each path in kCirclesPaths; paths() joins these with the
 * topic and search paths. The list replies go through circleDataList, which yields nothing when
 * data is not a list, so the result then carries no value. The changes go through postCircleChange
 * and report only the server's outcome.
 */
#include "CirclesApi.h"

#include "CircleSearchApi.h"
#include "CircleTopicItemModel.h"
#include "CircleTopicsApi.h"

#include "kit/requests/ApiPathList.h"
#include "kit/settings/DefaultsKeys.h"
#include "kit/settings/Settings.h"

namespace velunto::circles {

namespace {

kit::ApiPathList kCirclesPaths;
const QString kListCirclePath = kCirclesPaths.add(QStringLiteral("/Circle/ListCircle"));
const QString kJoinCirclePath = kCirclesPaths.add(QStringLiteral("/Circle/JoinCircle"));
const QString kFocusCirclePath = kCirclesPaths.add(QStringLiteral("/Circle/FocusCircle"));
const QString kMsgTipPath = kCirclesPaths.add(QStringLiteral("/Circle/MsgTip"));
const QString kMsgListPath = kCirclesPaths.add(QStringLiteral("/Circle/MsgList"));

// `data` when it is a list.
std::optional<QVariantList> circleDataList(const kit::ApiReply &reply)
{
    // Anything other than a list, a map or null included, gives nullopt.
    if (reply.data().typeId() != QMetaType::QVariantList)
        return std::nullopt;
    return reply.data().toList();
}

void postCircleChange(kit::DownLoadTools &tool, const QString &path, const QVariantMap &fields,
                      QObject &context, CirclesApi::ChangeDone done)
{
    kit::ApiCall::post(tool, path, fields, context, [done = std::move(done)](const kit::ApiReply &reply) {
        done(kit::apiOutcomeOf(reply));
    });
}

} // namespace

void CirclesApi::listCircles(kit::DownLoadTools &tool, QObject &context, ListDone done)
{
    // Listing uses the credentials, not the token.
    kit::ApiCall::post(tool, kListCirclePath, kit::ApiCall::credentials(), context,
                       [done = std::move(done)](const kit::ApiReply &reply) {
                           done(kit::ApiResult<QList<QVariantMap>>::of(
                               reply, [](const kit::ApiReply &accepted) -> std::optional<QList<QVariantMap>> {
                                   const auto records = circleDataList(accepted);
                                   if (!records)
                                       return std::nullopt;
                                   QList<QVariantMap> circles;
                                   // Records that are not maps are skipped without failing: a map,
                                   // "x", a map give two circles.
                                   for (const QVariant &record : *records) {
                                       if (record.typeId() == QMetaType::QVariantMap)
                                           circles.append(record.toMap());
                                   }
                                   return circles;
                               }));
                       });
}

void CirclesApi::joinCircles(kit::DownLoadTools &tool, const QStringList &circleIds, QObject &context,
                             ChangeDone done)
{
    QVariantMap fields = kit::ApiCall::withToken();
    // The ids go as one field joined by '|': 3 and 7 become "3|7". An empty list sends an empty
    // string.
    fields.insert(QStringLiteral("circle_id"), circleIds.join('|'));
    postCircleChange(tool, kJoinCirclePath, fields, context, std::move(done));
}

void CirclesApi::focusCircle(kit::DownLoadTools &tool, const QString &circleId, QObject &context,
                             ChangeDone done)
{
    QVariantMap fields = kit::ApiCall::withToken();
    fields.insert(QStringLiteral("circle_id"), circleId);
    postCircleChange(tool, kFocusCirclePath, fields, context, std::move(done));
}

void CirclesApi::unreadCount(kit::DownLoadTools &tool, QObject &context, UnreadDone done)
{
    kit::ApiCall::post(
        tool, kMsgTipPath, kit::ApiCall::withToken(), context,
        [done = std::move(done)](const kit::ApiReply &reply) {
            // The count is the first element read as text, then as an integer. ["5"] gives 5, an
            // empty list gives 0, and text that is not a number gives 0 through QString::toInt.
            done(kit::ApiResult<int>::of(reply, [](const kit::ApiReply &accepted) -> std::optional<int> {
                const auto data = circleDataList(accepted);
                if (!data)
                    return std::nullopt;
                return data->isEmpty() ? 0 : CircleTopicItemModel::textOf(data->first()).toInt();
            }));
        });
}

void CirclesApi::messages(kit::DownLoadTools &tool, QObject &context, MessagesDone done)
{
    kit::ApiCall::post(
        tool, kMsgListPath, kit::ApiCall::withToken(), context,
        [done = std::move(done)](const kit::ApiReply &reply) {
            done(kit::ApiResult<QList<MyCircleInforModel>>::of(
                reply, [](const kit::ApiReply &accepted) -> std::optional<QList<MyCircleInforModel>> {
                    const auto data = circleDataList(accepted);
                    if (!data)
                        return std::nullopt;
                    // Each element of the list becomes a message model.
                    return MyCircleInforModel::modelsWithArray(*data);
                }));
        });
}

QStringList CirclesApi::paths()
{
    // The order is circles, then topics, then search; repeated paths are not merged.
    return kCirclesPaths.paths() + CircleTopicsApi::paths() + CircleSearchApi::paths();
}

} // namespace velunto::circles
