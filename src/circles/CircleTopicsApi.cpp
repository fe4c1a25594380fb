#include "CircleTopicsApi.h"

#include "CirclesApi.h"

#include "kit/DefaultsKeys.h"
#include "kit/KQUser.h"
#include "kit/Settings.h"

namespace velunto::circles {

namespace {

const QString kListTopicPath = QStringLiteral("/Circle/ListTopic");
const QString kListCircleTopicPath = QStringLiteral("/Circle/ListCircleTopic");
const QString kViewTopicPath = QStringLiteral("/Circle/ViewTopic");
const QString kCreateTopicPath = QStringLiteral("/Circle/CreateTopic");
const QString kDeleteTopicPath = QStringLiteral("/Circle/DeleteTopic");
const QString kCreateCommentPath = QStringLiteral("/Circle/CreateComment");
const QString kLikeTopicPath = QStringLiteral("/Circle/LikeTopic");
const QString kUnLikeTopicPath = QStringLiteral("/Circle/UnLikeTopic");

void postTopicPage(kit::DownLoadTools &tool, const QString &path, QVariantMap fields, qint32 page,
                   QObject &context, CircleTopicsApi::PageDone done)
{
    fields.insert(QStringLiteral("page"), QString::number(page));
    kit::ApiCall::post(tool, path, fields, context, [done = std::move(done)](const kit::ApiReply &reply) {
        CircleTopicPage result{reply, CirclesApi::isAccepted(reply), {}};
        if (result.accepted)
            result.topics = CircleTopicItemModel::modelsWithArray(reply.data());
        done(result);
    });
}

void postTopicChange(kit::DownLoadTools &tool, const QString &path, const QVariantMap &fields,
                     QObject &context, CircleTopicsApi::ChangeDone done)
{
    kit::ApiCall::post(tool, path, fields, context, [done = std::move(done)](const kit::ApiReply &reply) {
        done(CircleChange{reply, CirclesApi::isAccepted(reply)});
    });
}

} // namespace

void CircleTopicsApi::topicPage(kit::DownLoadTools &tool, qint32 page, QObject &context, PageDone done)
{
    postTopicPage(tool, kListTopicPath, kit::ApiCall::credentials(), page, context, std::move(done));
}

void CircleTopicsApi::circleTopicPage(kit::DownLoadTools &tool, const QString &circleId, qint32 page,
                                      QObject &context, PageDone done)
{
    QVariantMap fields = kit::ApiCall::credentials();
    fields.insert(QStringLiteral("circle_id"), circleId);
    postTopicPage(tool, kListCircleTopicPath, fields, page, context, std::move(done));
}

void CircleTopicsApi::viewTopic(kit::DownLoadTools &tool, const QString &topicId, QObject &context,
                                ViewDone done)
{
    QVariantMap fields{{QStringLiteral("topic_id"), topicId}};
    if (kit::KQUser::share()->isLogin())
        fields.insert(kit::keys::kAccessToken, kit::storedAccessToken());
    kit::ApiCall::post(
        tool, kViewTopicPath, fields, context, [done = std::move(done)](const kit::ApiReply &reply) {
            CircleTopicView result{reply, CirclesApi::isAccepted(reply), nullptr, std::nullopt};
            if (result.accepted) {
                const QVariant data = reply.data();
                result.topic = CircleTopicItemModel::modelWithDictionary(data);
                const QVariant comments = data.toMap().value(QStringLiteral("comment"));
                if (comments.typeId() == QMetaType::QVariantList)
                    result.comments = TopDetailItemModel::modelsWithArray(comments);
            }
            done(result);
        });
}

void CircleTopicsApi::createTopic(kit::DownLoadTools &tool, const QString &text,
                                  const std::optional<QString> &circleId, const QStringList &pictureKeys,
                                  QObject &context, ChangeDone done)
{
    QVariantMap fields{{kit::keys::kAccessToken, kit::storedAccessToken()}};
    if (!text.isEmpty())
        fields.insert(QStringLiteral("content_text"), text);
    if (circleId)
        fields.insert(QStringLiteral("circle_id"), *circleId);
    QStringList keys;
    for (const QString &key : pictureKeys) {
        if (!key.isEmpty() && !key.contains('|'))
            keys << key;
    }
    if (!keys.isEmpty())
        fields.insert(QStringLiteral("content_image"), keys.join('|'));
    postTopicChange(tool, kCreateTopicPath, fields, context, std::move(done));
}

void CircleTopicsApi::deleteTopic(kit::DownLoadTools &tool, const QString &topicId, QObject &context,
                                  ChangeDone done)
{
    postTopicChange(
        tool, kDeleteTopicPath,
        {{kit::keys::kAccessToken, kit::storedAccessToken()}, {QStringLiteral("topic_id"), topicId}}, context,
        std::move(done));
}

void CircleTopicsApi::createComment(kit::DownLoadTools &tool, const QString &topicId, const QString &targetId,
                                    const QString &content, QObject &context, ChangeDone done)
{
    postTopicChange(tool, kCreateCommentPath,
                    {{kit::keys::kAccessToken, kit::storedAccessToken()},
                     {QStringLiteral("topic_id"), topicId},
                     {QStringLiteral("target_id"), targetId},
                     {QStringLiteral("content"), content}},
                    context, std::move(done));
}

void CircleTopicsApi::likeTopic(kit::DownLoadTools &tool, const QString &topicId, bool like, QObject &context,
                                ChangeDone done)
{
    postTopicChange(
        tool, like ? kLikeTopicPath : kUnLikeTopicPath,
        {{kit::keys::kAccessToken, kit::storedAccessToken()}, {QStringLiteral("topic_id"), topicId}}, context,
        std::move(done));
}

QStringList CircleTopicsApi::paths()
{
    return {kListTopicPath,   kListCircleTopicPath, kViewTopicPath, kCreateTopicPath,
            kDeleteTopicPath, kCreateCommentPath,   kLikeTopicPath, kUnLikeTopicPath};
}

} // namespace velunto::circles
