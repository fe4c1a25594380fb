/*
 * Sends the topic requests. Each path registers itself in kCircleTopicsPaths at static
 * initialization, which is how paths() can list them. Page requests go through postTopicPage,
 * which adds the page number and turns the reply's data into topic models. Changes go through
 * postTopicChange, which hands on only the outcome. viewTopic parses one topic plus its comments
 * when there are any, and likeTopic uses the shared tool as both sender and context.
 */
#include "CircleTopicsApi.h"

#include "CirclesApi.h"

#include "kit/requests/ApiPathList.h"
#include "kit/requests/DownLoadTools.h"
#include "kit/settings/DefaultsKeys.h"
#include "kit/settings/Settings.h"
#include "kit/user/KQUser.h"

namespace velunto::circles {

namespace {

// Defined before the path constants in this file, so it is constructed before their add calls run.
kit::ApiPathList kCircleTopicsPaths;
const QString kListTopicPath = kCircleTopicsPaths.add(QStringLiteral("/Circle/ListTopic"));
const QString kListCircleTopicPath = kCircleTopicsPaths.add(QStringLiteral("/Circle/ListCircleTopic"));
const QString kViewTopicPath = kCircleTopicsPaths.add(QStringLiteral("/Circle/ViewTopic"));
const QString kCreateTopicPath = kCircleTopicsPaths.add(QStringLiteral("/Circle/CreateTopic"));
const QString kDeleteTopicPath = kCircleTopicsPaths.add(QStringLiteral("/Circle/DeleteTopic"));
const QString kCreateCommentPath = kCircleTopicsPaths.add(QStringLiteral("/Circle/CreateComment"));
const QString kLikeTopicPath = kCircleTopicsPaths.add(QStringLiteral("/Circle/LikeTopic"));
const QString kUnLikeTopicPath = kCircleTopicsPaths.add(QStringLiteral("/Circle/UnLikeTopic"));

kit::RequestHandle postTopicPage(kit::DownLoadTools &tool, const QString &path, QVariantMap fields,
                                 qint32 page, QObject &context, CircleTopicsApi::PageDone done)
{
    // `fields` is taken by value, so the caller's map is unchanged; the page goes as decimal text,
    // with 2 sent as "2".
    fields.insert(QStringLiteral("page"), QString::number(page));
    return kit::ApiCall::post(
        tool, path, fields, context, [done = std::move(done)](const kit::ApiReply &reply) {
            // The parser turns the reply's data into the page's topic models.
            done(kit::ApiResult<QList<CircleTopicItemModelPtr>>::of(reply, [](const kit::ApiReply &accepted) {
                return CircleTopicItemModel::modelsWithArray(accepted.data());
            }));
        });
}

void postTopicChange(kit::DownLoadTools &tool, const QString &path, const QVariantMap &fields,
                     QObject &context, CircleTopicsApi::ChangeDone done)
{
    kit::ApiCall::post(tool, path, fields, context, [done = std::move(done)](const kit::ApiReply &reply) {
        // The caller hears only the outcome; no data is parsed.
        done(kit::apiOutcomeOf(reply));
    });
}

} // namespace

kit::RequestHandle CircleTopicsApi::topicPage(kit::DownLoadTools &tool, qint32 page, QObject &context,
                                              PageDone done)
{
    // The feed sends the credentials and the page, nothing else.
    return postTopicPage(tool, kListTopicPath, kit::ApiCall::credentials(), page, context, std::move(done));
}

kit::RequestHandle CircleTopicsApi::circleTopicPage(kit::DownLoadTools &tool, const QString &circleId,
                                                    qint32 page, QObject &context, PageDone done)
{
    // A circle's page is the feed's fields plus circle_id.
    QVariantMap fields = kit::ApiCall::credentials();
    fields.insert(QStringLiteral("circle_id"), circleId);
    return postTopicPage(tool, kListCircleTopicPath, fields, page, context, std::move(done));
}

void CircleTopicsApi::viewTopic(kit::DownLoadTools &tool, const QString &topicId, QObject &context,
                                ViewDone done)
{
    QVariantMap fields{{QStringLiteral("topic_id"), topicId}};
    // Without a signed-in user only topic_id is sent.
    if (kit::KQUser::share()->isLogin())
        fields = kit::ApiCall::withToken(fields);
    kit::ApiCall::post(
        tool, kViewTopicPath, fields, context, [done = std::move(done)](const kit::ApiReply &reply) {
            done(kit::ApiResult<CircleTopicWithComments>::of(reply, [](const kit::ApiReply &accepted) {
                const QVariant data = accepted.data();
                // The topic is parsed from the whole data. `comments` stays nullopt unless data's
                // "comment" entry is a list, so a missing entry is kept apart from an empty list.
                CircleTopicWithComments view{CircleTopicItemModel::modelWithDictionary(data), std::nullopt};
                const QVariant comments = data.toMap().value(QStringLiteral("comment"));
                if (comments.typeId() == QMetaType::QVariantList)
                    view.comments = TopDetailItemModel::modelsWithArray(comments);
                return view;
            }));
        });
}

void CircleTopicsApi::createTopic(kit::DownLoadTools &tool, const QString &text,
                                  const std::optional<QString> &circleId, const QStringList &pictureKeys,
                                  QObject &context, ChangeDone done)
{
    QVariantMap fields = kit::ApiCall::withToken();
    // Empty text is left out rather than sent empty.
    if (!text.isEmpty())
        fields.insert(QStringLiteral("content_text"), text);
    if (circleId)
        fields.insert(QStringLiteral("circle_id"), *circleId);
    QStringList keys;
    // Keys that are empty or contain '|' are dropped, because '|' separates keys in the joined
    // field: a, "", b|c, d becomes "a|d".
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
    // The token's fields are merged with topic_id.
    postTopicChange(tool, kDeleteTopicPath, kit::ApiCall::withToken({{QStringLiteral("topic_id"), topicId}}),
                    context, std::move(done));
}

void CircleTopicsApi::createComment(kit::DownLoadTools &tool, const QString &topicId, const QString &targetId,
                                    const QString &content, QObject &context, ChangeDone done)
{
    postTopicChange(tool, kCreateCommentPath,
                    kit::ApiCall::withToken({{QStringLiteral("topic_id"), topicId},
                                             {QStringLiteral("target_id"), targetId},
                                             {QStringLiteral("content"), content}}),
                    context, std::move(done));
}

void CircleTopicsApi::likeTopic(const QString &topicId, bool like, ChangeDone done)
{
    // The shared tool also serves as the completion's context, so the completion is tied to the
    // tool rather than to a screen.
    kit::DownLoadTools &shared = *kit::DownLoadTools::share();
    // One call serves both ways; `like` only picks the path.
    postTopicChange(shared, like ? kLikeTopicPath : kUnLikeTopicPath,
                    kit::ApiCall::withToken({{QStringLiteral("topic_id"), topicId}}), shared,
                    std::move(done));
}

QStringList CircleTopicsApi::paths()
{
    // Only this file's paths; CirclesApi::paths adds them to its own.
    return kCircleTopicsPaths.paths();
}

} // namespace velunto::circles
