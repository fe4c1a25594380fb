/*
 * Serves two token-protected lists for the signed-in user: tasks sorted into tabs by their step
 * states, and stored notices. Stored records are JSON text holding {api} and {cdn} placeholders,
 * which filled() replaces with the current API base before parsing. managerList filters by tab in
 * C++ after the query, so its paging counts only tasks of the requested tab. Its first page marks
 * that tab's steps seen. myNotice pages in SQL instead.
 */
#include "server/MyTaskHandlers.h"

#include "server/ApiReply.h"
#include "server/ApiRequest.h"
#include "server/Database.h"
#include "server/PageNumber.h"
#include "server/Router.h"
#include "server/TokenStore.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QUrl>
#include <optional>

namespace velunto::sandbox {

namespace {

QJsonObject filled(const QString &text, const QString &api)
{
    QString out = text;
    out.replace(QStringLiteral("{api}"), api);
    out.replace(QStringLiteral("{cdn}"), api + QStringLiteral("/cdn"));
    // Text that is not a JSON object gives an empty object, so the fields read from it later come
    // out empty.
    return QJsonDocument::fromJson(out.toUtf8()).object();
}

// A picture name of the seed as a full CDN address; full addresses stay.
QString cdnAddress(const QString &picture, const QString &api)
{
    // An empty name stays empty rather than becoming the bare CDN prefix.
    if (picture.isEmpty() || picture.startsWith(QLatin1String("http://")) ||
        picture.startsWith(QLatin1String("https://")))
        return picture;
    return api + QStringLiteral("/cdn/") + picture;
}

} // namespace

MyTaskHandlers::MyTaskHandlers(Database &db, TokenStore &tokens, std::function<QString()> apiBase)
    : m_db(db), m_tokens(tokens), m_apiBase(std::move(apiBase))
{
}

void MyTaskHandlers::registerRoutes(Router &router)
{
    router.add("/Task/ManagerList", {"POST"}, [this](const ApiRequest &r) { return managerList(r); });
    router.add("/Task/MyNotice", {"POST"}, [this](const ApiRequest &r) { return myNotice(r); });
}

QString MyTaskHandlers::tabOf(const QStringList &statuses, int stepCount)
{
    // A task with no steps is never done. Example: statuses pass, pass, wait with stepCount 3 give
    // "wait"; with stepCount 2 they give "done". Done wins over reject, and reject over wait.
    if (stepCount > 0 && statuses.count(QStringLiteral("pass")) >= stepCount)
        return QStringLiteral("done");
    if (statuses.contains(QStringLiteral("reject")))
        return QStringLiteral("reject");
    if (statuses.contains(QStringLiteral("wait")))
        return QStringLiteral("wait");
    return QStringLiteral("in");
}

ApiReply MyTaskHandlers::managerList(const ApiRequest &request)
{
    const std::optional<qint64> userId = m_tokens.userForAccessToken(request.field("access_token"));
    if (!userId)
        return ApiReply::invalidToken();
    const std::optional<int> page = PageNumber::read(request);
    if (!page)
        return PageNumber::refusal();
    // An unknown type matches no tab, so the reply is an empty list and no step is marked seen.
    const QString type = request.field(QStringLiteral("type"));

    // Every task the user has step records for, newest record first, with its tab.
    QSqlQuery query =
        m_db.run(QStringLiteral("SELECT t.id, t.record, GROUP_CONCAT(us.status), MAX(us.updated_at),"
                                " (SELECT COUNT(*) FROM task_steps s WHERE s.task_id = t.id)"
                                " FROM user_steps us JOIN task_steps ts ON ts.id = us.step_id"
                                " JOIN tasks t ON t.id = ts.task_id WHERE us.user_id = ?"
                                " GROUP BY t.id ORDER BY MAX(us.updated_at) DESC, t.id DESC"),
                 {*userId});
    QList<qint64> tabTasks;
    QJsonArray rows;
    int index = 0;
    const qint64 first = PageNumber::offset(*page, kPageSize);
    while (query.next()) {
        // The joined statuses come back as one comma-separated text and are split into one entry
        // per step record.
        const QStringList statuses = query.value(2).toString().split(QLatin1Char(','));
        if (tabOf(statuses, query.value(4).toInt()) != type)
            continue;
        // Every task of the tab is collected, not only those on this page, so that page 1 marks
        // them all seen.
        tabTasks << query.value(0).toLongLong();
        // index counts only tasks of the tab, so a page holds the tab's tasks from first up to
        // first plus kPageSize, excluding the latter.
        if (index >= first && index < first + kPageSize) {
            QJsonObject record = filled(query.value(1).toString(), m_apiBase());
            record.insert("create_time",
                          QDateTime::fromSecsSinceEpoch(query.value(3).toLongLong()).toString("MM-dd"));
            rows.append(record);
        }
        ++index;
    }
    // The first page of a tab shows the user its news: the tab's steps are seen.
    if (*page == 1) {
        // One update per task clears unseen on all of the user's records for that task's steps.
        for (qint64 taskId : std::as_const(tabTasks))
            m_db.run(QStringLiteral("UPDATE user_steps SET unseen = 0 WHERE user_id = ? AND step_id IN"
                                    " (SELECT id FROM task_steps WHERE task_id = ?)"),
                     {*userId, taskId});
    }
    return ApiReply::success(rows);
}

ApiReply MyTaskHandlers::myNotice(const ApiRequest &request)
{
    const std::optional<qint64> userId = m_tokens.userForAccessToken(request.field("access_token"));
    if (!userId)
        return ApiReply::invalidToken();
    const std::optional<int> page = PageNumber::read(request);
    if (!page)
        return PageNumber::refusal();
    const QString api = m_apiBase();
    QSqlQuery query = m_db.run(QStringLiteral("SELECT record FROM messages WHERE user_id = ?"
                                              " ORDER BY created_at DESC, id DESC LIMIT ? OFFSET ?"),
                               {*userId, kPageSize, PageNumber::offset(*page, kPageSize)});
    QJsonArray notices;
    while (query.next()) {
        const QJsonObject stored = filled(query.value(0).toString(), api);
        QJsonObject notice{{"title", stored.value("title")},
                           {"content", stored.value("content")},
                           {"business_type", stored.value("type").toString() == QLatin1String("task")
                                                 ? QStringLiteral("task")
                                                 : QStringLiteral("system")}};
        if (stored.value("type").toString() == QLatin1String("task")) {
            const qint64 taskId = stored.value("task_id").toInteger();
            // A task id with no row gives an empty record, and so an empty logo.
            const QJsonObject task = filled(
                m_db.value(QStringLiteral("SELECT record FROM tasks WHERE id = ?"), {taskId}).toString(),
                api);
            notice.insert("business_id", QString::number(taskId));
            notice.insert("stepUrl", api + QStringLiteral("/Task/Step/id/") + QString::number(taskId));
            notice.insert("logo", cdnAddress(task.value("logo_url").toString(), api));
            QString status = stored.value("taskStatus").toString();
            // With no stored taskStatus, a title holding 驳回 gives 已驳回 and any other title gives
            // 已通过.
            if (status.isEmpty())
                status = stored.value("title").toString().contains(QStringLiteral("驳回"))
                             ? QStringLiteral("已驳回")
                             : QStringLiteral("已通过");
            notice.insert("taskStatus", status);
        }
        notices.append(notice);
    }
    return ApiReply::success(notices);
}

} // namespace velunto::sandbox
