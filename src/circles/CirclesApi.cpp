#include "CirclesApi.h"

#include "CircleSearchApi.h"
#include "CircleTopicItemModel.h"
#include "CircleTopicsApi.h"

#include "kit/DefaultsKeys.h"
#include "kit/Settings.h"

namespace velunto::circles {

namespace {

const QString kListCirclePath = QStringLiteral("/Circle/ListCircle");
const QString kJoinCirclePath = QStringLiteral("/Circle/JoinCircle");
const QString kFocusCirclePath = QStringLiteral("/Circle/FocusCircle");
const QString kMsgTipPath = QStringLiteral("/Circle/MsgTip");
const QString kMsgListPath = QStringLiteral("/Circle/MsgList");
const QString kPerfectPath = QStringLiteral("/User/Perfect?");

// `data` when the reply was accepted and `data` is a list.
std::optional<QVariantList> acceptedDataList(const kit::ApiReply &reply)
{
    if (!CirclesApi::isAccepted(reply) || reply.data().typeId() != QMetaType::QVariantList)
        return std::nullopt;
    return reply.data().toList();
}

QVariantMap tokenFields()
{
    return {{kit::keys::kAccessToken, kit::storedAccessToken()}};
}

void postCircleChange(kit::DownLoadTools &tool, const QString &path, const QVariantMap &fields,
                      QObject &context, CirclesApi::ChangeDone done)
{
    kit::ApiCall::post(tool, path, fields, context, [done = std::move(done)](const kit::ApiReply &reply) {
        done(CircleChange{reply, CirclesApi::isAccepted(reply)});
    });
}

} // namespace

void CirclesApi::listCircles(kit::DownLoadTools &tool, QObject &context, ListDone done)
{
    kit::ApiCall::post(tool, kListCirclePath, kit::ApiCall::credentials(), context,
                       [done = std::move(done)](const kit::ApiReply &reply) {
                           CircleListReply result{reply, std::nullopt};
                           if (const auto records = acceptedDataList(reply)) {
                               result.circles.emplace();
                               for (const QVariant &record : *records) {
                                   if (record.typeId() == QMetaType::QVariantMap)
                                       result.circles->append(record.toMap());
                               }
                           }
                           done(result);
                       });
}

void CirclesApi::joinCircles(kit::DownLoadTools &tool, const QStringList &circleIds, QObject &context,
                             ChangeDone done)
{
    QVariantMap fields = tokenFields();
    fields.insert(QStringLiteral("circle_id"), circleIds.join('|'));
    postCircleChange(tool, kJoinCirclePath, fields, context, std::move(done));
}

void CirclesApi::focusCircle(kit::DownLoadTools &tool, const QString &circleId, QObject &context,
                             ChangeDone done)
{
    QVariantMap fields = tokenFields();
    fields.insert(QStringLiteral("circle_id"), circleId);
    postCircleChange(tool, kFocusCirclePath, fields, context, std::move(done));
}

void CirclesApi::unreadCount(kit::DownLoadTools &tool, QObject &context, UnreadDone done)
{
    kit::ApiCall::post(tool, kMsgTipPath, tokenFields(), context,
                       [done = std::move(done)](const kit::ApiReply &reply) {
                           CircleUnreadCount result{reply, 0};
                           if (const auto data = acceptedDataList(reply); data && !data->isEmpty())
                               result.count = CircleTopicItemModel::textOf(data->first()).toInt();
                           done(result);
                       });
}

void CirclesApi::messages(kit::DownLoadTools &tool, QObject &context, MessagesDone done)
{
    kit::ApiCall::post(tool, kMsgListPath, tokenFields(), context,
                       [done = std::move(done)](const kit::ApiReply &reply) {
                           CircleMessageList result{reply, std::nullopt};
                           if (const auto data = acceptedDataList(reply))
                               result.messages = MyCircleInforModel::modelsWithArray(*data);
                           done(result);
                       });
}

void CirclesApi::saveNickName(kit::DownLoadTools &tool, const QString &nickName, QObject &context,
                              ChangeDone done)
{
    QVariantMap fields = tokenFields();
    fields.insert(kit::keys::kNickName, nickName);
    postCircleChange(tool, kPerfectPath, fields, context, std::move(done));
}

bool CirclesApi::isAccepted(const kit::ApiReply &reply)
{
    return reply.isAnswered() && reply.isStatusTrue();
}

QStringList CirclesApi::paths()
{
    return QStringList{kListCirclePath, kJoinCirclePath, kFocusCirclePath,
                       kMsgTipPath,     kMsgListPath,    kPerfectPath} +
           CircleTopicsApi::paths() + CircleSearchApi::paths();
}

} // namespace velunto::circles
