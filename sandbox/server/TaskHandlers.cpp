/*
 * Serves the home banners, the paged task list and a fixed activity page, each bound to one path
 * in registerRoutes. Stored records are JSON text, and served() fills their {api} and {cdn}
 * placeholders from the apiBase callback on each reply. Banners need client credentials. The task
 * list takes either credentials or an access token, checked through refusedCaller.
 */
#include "server/TaskHandlers.h"

#include "server/ApiReply.h"
#include "server/ApiRequest.h"
#include "server/ClientCredentials.h"
#include "server/Database.h"
#include "server/PageNumber.h"
#include "server/Router.h"
#include "server/TokenStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>

namespace velunto::sandbox {

TaskHandlers::TaskHandlers(Database &db, TokenStore &tokens, const ClientCredentials &credentials,
                           std::function<QString()> apiBase)
    : m_db(db), m_tokens(tokens), m_credentials(credentials), m_apiBase(std::move(apiBase))
{
}

void TaskHandlers::registerRoutes(Router &router)
{
    router.add("/Spread/BannerDataList", {"POST"}, [this](const ApiRequest &r) { return bannerDataList(r); });
    router.add("/Task/List", {"POST"}, [this](const ApiRequest &r) { return taskList(r); });
    router.add("/pages/activity/summer", {"GET"}, [this](const ApiRequest &r) { return activityPage(r); });
}

QJsonObject TaskHandlers::served(const QString &recordText) const
{
    const QString api = m_apiBase();
    QString text = recordText;
    text.replace(QStringLiteral("{api}"), api);
    text.replace(QStringLiteral("{cdn}"), api + QStringLiteral("/cdn"));
    // Text that is not a JSON object gives an empty object, not an error.
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

std::optional<ApiReply> TaskHandlers::refusedCaller(const ApiRequest &request)
{
    const std::optional<QString> token = request.findField(QStringLiteral("access_token"));
    // A non-empty token decides alone: an unknown or expired token is refused as an invalid token
    // even when the client credentials would pass.
    if (token && !token->isEmpty())
        return m_tokens.userForAccessToken(*token) ? std::nullopt : std::optional(ApiReply::invalidToken());
    return m_credentials.accepts(request) ? std::nullopt : std::optional(ApiReply::invalidClient());
}

ApiReply TaskHandlers::bannerDataList(const ApiRequest &request)
{
    if (!m_credentials.accepts(request))
        return ApiReply::invalidClient();
    const QString cdn = m_apiBase() + QStringLiteral("/cdn/");
    QJsonArray banners;
    QSqlQuery query = m_db.run(QStringLiteral("SELECT record FROM banners ORDER BY position"));
    while (query.next()) {
        const QJsonObject stored = served(query.value(0).toString());
        QJsonObject banner;
        // A task banner is the task's own record, with the banner's picture and kind.
        if (stored.value("data_type").toString() == QLatin1String("task")) {
            // A task id with no task row leaves the banner with only the fields inserted below.
            const QVariant task = m_db.value(QStringLiteral("SELECT record FROM tasks WHERE id = ?"),
                                             {stored.value("task_id").toInteger()});
            if (task.isValid())
                banner = served(task.toString());
        }
        // These inserts come after the task record is copied in, so the banner's own kind
        // overrides any data_type field of the task.
        banner.insert("data_type", stored.value("data_type"));
        banner.insert("image_url", cdn + stored.value("image").toString());
        if (stored.contains("link"))
            banner.insert("link", stored.value("link"));
        banners.append(banner);
    }
    return ApiReply::success(banners);
}

ApiReply TaskHandlers::taskList(const ApiRequest &request)
{
    if (std::optional<ApiReply> refusal = refusedCaller(request))
        return *refusal;
    const std::optional<int> page = PageNumber::read(request);
    if (!page)
        return PageNumber::refusal();

    // The category "1" (推荐) lists every task; a property narrows the list to the discover filters.
    QString sql = QStringLiteral("SELECT record FROM tasks WHERE 1 = 1");
    // The base WHERE 1 = 1 lets each filter append with AND. params grows in placeholder order, so
    // every combination of filters binds correctly.
    QVariantList params;
    const QString type = request.field(QStringLiteral("type"));
    if (!type.isEmpty() && type != QLatin1String("1")) {
        sql += QStringLiteral(" AND category = ?");
        params << type;
    }
    const QString property = request.field(QStringLiteral("property"));
    if (!property.isEmpty()) {
        sql += QStringLiteral(" AND property = ?");
        params << property;
    }
    sql += QStringLiteral(" ORDER BY id DESC LIMIT ? OFFSET ?");
    // The last two parameters fill LIMIT and OFFSET: kPageSize rows, starting at the offset
    // PageNumber gives for the requested page.
    params << kPageSize << PageNumber::offset(*page, kPageSize);
    QJsonArray tasks;
    QSqlQuery query = m_db.run(sql, params);
    while (query.next())
        tasks.append(served(query.value(0).toString()));
    return ApiReply::success(tasks);
}

ApiReply TaskHandlers::activityPage(const ApiRequest &)
{
    // Needs no credentials or token and reads nothing from the request; the page is fixed HTML.
    return ApiReply::bytes(QByteArrayLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
                                             "<meta name=\"viewport\" content=\"width=device-width\">"
                                             "<title>夏日活动</title></head><body>"
                                             "<h1>夏日活动</h1><p>活动期间做任务，Velunto币双倍发放。</p>"
                                             "</body></html>"),
                           "text/html; charset=utf-8");
}

} // namespace velunto::sandbox
