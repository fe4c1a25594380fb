/*
 * Answers the task detail API and serves a task's HTML pages. taskRecord loads a task's JSON
 * record and fills its address placeholders with the base m_apiBase gives for the request's
 * connection; taskDetail, stepPage and actionPage all build on it. taskDetail joins the task's
 * steps with the caller's user_steps rows. reportStep moves one of those rows to 'wait'. Nothing
 * is served until registerRoutes has added the routes to a Router.
 */
#include "server/TaskDetailHandlers.h"

#include "server/ApiReply.h"
#include "server/ApiRequest.h"
#include "server/ClientCredentials.h"
#include "server/Database.h"
#include "server/Router.h"
#include "server/SandboxClock.h"
#include "server/TokenStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>

namespace velunto::sandbox {

namespace {

// Registered as a prefix; stepPage reads the task id from the last path segment after it.
const QString kStepPagePrefix = QStringLiteral("/Task/Step/id/");

// Empty text, invalid JSON and a top-level array all give a null value, so a caller's toObject()
// yields an empty object.
QJsonValue parseRecordValue(const QString &text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    return document.isObject() ? QJsonValue(document.object()) : QJsonValue();
}

// The seed's "{api}" and "{cdn}" filled with the server's own bases.
QJsonValue fillBases(const QJsonValue &value, const QString &api)
{
    if (value.isString()) {
        QString text = value.toString();
        text.replace(QLatin1String("{api}"), api);
        text.replace(QLatin1String("{cdn}"), api + QStringLiteral("/cdn"));
        return text;
    }
    if (value.isObject()) {
        QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            it.value() = fillBases(it.value(), api);
        return object;
    }
    if (value.isArray()) {
        QJsonArray array = value.toArray();
        for (auto it = array.begin(); it != array.end(); ++it)
            *it = fillBases(*it, api);
        return array;
    }
    return value;
}

// The id at the end of a page address, e.g. "/pages/register/1001".
std::optional<qint64> trailingId(const QString &path)
{
    bool ok = false;
    // Takes the text after the last slash: "/Task/Step/id/7" gives 7, while "/Task/Step/id/7/"
    // gives an empty section and so nullopt, as do 0 and negatives.
    const qint64 id = path.section(QLatin1Char('/'), -1).toLongLong(&ok);
    return ok && id > 0 ? std::optional<qint64>(id) : std::nullopt;
}

ApiReply htmlPage(const QString &title, const QString &body)
{
    // Only the title is escaped here, so callers escape what they put into body. Both placeholders
    // are filled in one arg call, so a "%2" inside the title is not replaced by the body.
    const QString html =
        QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                       "<title>%1</title><style>body{margin:0;font-family:sans-serif;color:#303030}"
                       "h1{font-size:18px;margin:12px}p,li{font-size:14px;line-height:1.6}"
                       "p{margin:8px 12px}img{display:block}</style></head><body>%2</body></html>")
            .arg(title.toHtmlEscaped(), body);
    return ApiReply::bytes(html.toUtf8(), "text/html; charset=utf-8");
}

} // namespace

TaskDetailHandlers::TaskDetailHandlers(Database &db, TokenStore &tokens, const ClientCredentials &credentials,
                                       std::function<QString(bool secure)> apiBase)
    : m_db(db), m_tokens(tokens), m_credentials(credentials), m_apiBase(std::move(apiBase))
{
}

void TaskDetailHandlers::registerRoutes(Router &router)
{
    // Openurl accepts steps with either of two actions, Dowload only download_app; both go through
    // reportStep.
    router.add("/Task/taskDetail", {"POST"}, [this](const ApiRequest &r) { return taskDetail(r); });
    router.add("/Task/Openurl", {"POST"}, [this](const ApiRequest &r) {
        return reportStep(r, {QStringLiteral("open_url_web_reg"), QStringLiteral("open_url_question")});
    });
    router.add("/Task/Dowload", {"POST"},
               [this](const ApiRequest &r) { return reportStep(r, {QStringLiteral("download_app")}); });
    router.addPrefix(kStepPagePrefix, {"GET"}, [this](const ApiRequest &r) { return stepPage(r); });
    // Each lambda captures its own copy of kind, so the three prefixes keep their kinds after the
    // loop ends.
    for (const QString &kind :
         {QStringLiteral("register"), QStringLiteral("question"), QStringLiteral("download")}) {
        router.addPrefix(QStringLiteral("/pages/%1/").arg(kind), {"GET"},
                         [this, kind](const ApiRequest &r) { return actionPage(r, kind); });
    }
}

std::optional<QJsonObject> TaskDetailHandlers::taskRecord(qint64 taskId, const ApiRequest &request)
{
    // An invalid value means no row, and then nullopt.
    const QVariant text = m_db.value(QStringLiteral("SELECT record FROM tasks WHERE id = ?"), {taskId});
    if (!text.isValid())
        return std::nullopt;
    // The base follows the request's secure flag. The record's own "id" is overwritten by taskId,
    // and a record that does not parse leaves an object holding only id.
    QJsonObject record =
        fillBases(parseRecordValue(text.toString()), m_apiBase(request.isSecure())).toObject();
    record.insert("id", taskId);
    return record;
}

ApiReply TaskDetailHandlers::taskDetail(const ApiRequest &request)
{
    // A token that is sent must be valid, and so must client credentials that are sent. A request with
    // neither (the new user's guided task) is answered as a guest's: the task without progress.
    std::optional<qint64> userId;
    // When a token is present the client credentials are not checked at all.
    if (request.hasField("access_token")) {
        userId = m_tokens.userForAccessToken(request.field("access_token"));
        if (!userId)
            return ApiReply::invalidToken();
    } else if ((request.hasField("client_id") || request.hasField("client_secret")) &&
               !m_credentials.accepts(request)) {
        return ApiReply::invalidClient();
    }
    bool ok = false;
    // A non-numeric id leaves ok false and ends in the same refusal as a missing task.
    const qint64 taskId = request.field("id").toLongLong(&ok);
    const std::optional<QJsonObject> task = ok ? taskRecord(taskId, request) : std::nullopt;
    if (!task)
        return ApiReply::refusal(QStringLiteral("任务不存在"));

    const QString api = m_apiBase(request.isSecure());
    QJsonArray steps;
    // The LEFT JOIN keeps every step of the task even without a progress row. A guest passes -1 in
    // place of a user id.
    QSqlQuery query = m_db.run(QStringLiteral("SELECT s.id, s.record, u.status, u.user_data FROM task_steps s"
                                              " LEFT JOIN user_steps u ON u.step_id = s.id AND u.user_id = ?"
                                              " WHERE s.task_id = ? ORDER BY s.position"),
                               {userId ? QVariant(*userId) : QVariant(qint64(-1)), taskId});
    while (query.next()) {
        QJsonObject step = fillBases(parseRecordValue(query.value(1).toString()), api).toObject();
        step.insert("id", query.value(0).toLongLong());
        // A step without a progress row gets NULL here, which becomes an empty string, and
        // user_data becomes {}.
        step.insert("user_step_status", query.value(2).toString());
        const QJsonValue userData = parseRecordValue(query.value(3).toString());
        step.insert("user_data", userData.isObject() ? userData : QJsonValue(QJsonObject()));
        steps.append(step);
    }
    return ApiReply::success(QJsonObject{{"taskInfo", *task}, {"stepInfo", steps}});
}

ApiReply TaskDetailHandlers::reportStep(const ApiRequest &request, const QStringList &actions)
{
    // Unlike taskDetail there is no guest path: a valid token is required.
    const std::optional<qint64> userId = m_tokens.userForAccessToken(request.field("access_token"));
    if (!userId)
        return ApiReply::invalidToken();
    bool ok = false;
    const qint64 stepId = request.field("stepId").toLongLong(&ok);
    // A non-numeric stepId or an unknown step gives an empty action, which is in no list. A step
    // whose action belongs to the other route is refused the same way.
    const QString action =
        ok ? m_db.value(QStringLiteral("SELECT action FROM task_steps WHERE id = ?"), {stepId}).toString()
           : QString();
    if (!actions.contains(action))
        return ApiReply::refusal(QStringLiteral("步骤不存在"));
    // A step not done or rejected now waits for review, as news for the user's task prompt; a step that
    // waits or has passed stays as it is.
    m_db.run(QStringLiteral("INSERT INTO user_steps (user_id, step_id, status, unseen, updated_at)"
                            " VALUES (?, ?, 'wait', 1, ?) ON CONFLICT (user_id, step_id) DO UPDATE SET"
                            " status = 'wait', unseen = 1, updated_at = excluded.updated_at"
                            " WHERE status NOT IN ('wait', 'pass')"),
             {*userId, stepId, SandboxClock::now()});
    return ApiReply::successResult(QStringLiteral("已记录"));
}

ApiReply TaskDetailHandlers::stepPage(const ApiRequest &request)
{
    // A bad trailing id and a missing task both end in the 404 page.
    const std::optional<qint64> taskId = trailingId(request.path());
    const std::optional<QJsonObject> task = taskId ? taskRecord(*taskId, request) : std::nullopt;
    if (!task)
        return ApiReply::bytes("<html><body>not here</body></html>", "text/html; charset=utf-8", 404);
    // Escaped because it goes inside src attributes.
    const QString cdn = (m_apiBase(request.isSecure()) + QStringLiteral("/cdn/")).toHtmlEscaped();
    const QString title = task->value("title").toString();
    QString body = QStringLiteral("<img id=\"cover\" src=\"%1seed_banner_1.jpg\" "
                                  "style=\"width:100%;height:180px;object-fit:cover\">")
                       .arg(cdn);
    body +=
        QStringLiteral("<h1 id=\"title\">%1</h1><p id=\"intro\">按下面的步骤完成任务，每一步完成后回到本页"
                       "点击“开始任务”继续。长按图片可以保存到相册。</p><ol>")
            .arg(title.toHtmlEscaped());
    // Lists steps in position order; a step without action_desc gives an empty item.
    QSqlQuery query = m_db.run(
        QStringLiteral("SELECT record FROM task_steps WHERE task_id = ? ORDER BY position"), {*taskId});
    while (query.next()) {
        const QString desc =
            parseRecordValue(query.value(0).toString()).toObject().value("action_desc").toString();
        body += QStringLiteral("<li>%1</li>").arg(desc.toHtmlEscaped());
    }
    body += QStringLiteral("</ol><p>示例截图：</p>");
    // logo_url is appended to the cdn folder, so it is read as a file name there.
    const QString logo = task->value("logo_url").toString();
    body +=
        QStringLiteral("<img id=\"logo\" src=\"%1%2\" style=\"width:120px;height:120px;margin:8px 12px\">")
            .arg(cdn, logo.toHtmlEscaped());
    body += QStringLiteral("<img id=\"sample\" src=\"%1seed_banner_2.jpg\" "
                           "style=\"width:90%;height:120px;margin:8px 5%;object-fit:cover\">")
                .arg(cdn);
    // The page holds three img elements (cover, logo and sample), so getImages returns 3.
    body += QStringLiteral("<script>function getImages() { return document.images.length; }</script>");
    return htmlPage(title, body);
}

ApiReply TaskDetailHandlers::actionPage(const ApiRequest &request, const QString &kind)
{
    const std::optional<qint64> taskId = trailingId(request.path());
    const std::optional<QJsonObject> task = taskId ? taskRecord(*taskId, request) : std::nullopt;
    if (!task)
        return ApiReply::bytes("<html><body>not here</body></html>", "text/html; charset=utf-8", 404);
    // The title is escaped once here, and text is later inserted into the body unescaped.
    const QString title = task->value("title").toString().toHtmlEscaped();
    QString heading;
    QString text;
    if (kind == QLatin1String("register")) {
        heading = QStringLiteral("注册");
        text =
            QStringLiteral("这是「%1」的演示注册页。在真实任务里，你会在这里用手机号完成注册。").arg(title);
    } else if (kind == QLatin1String("question")) {
        heading = QStringLiteral("问卷");
        text = QStringLiteral("这是「%1」的演示问卷页。在真实任务里，你会在这里认真作答并提交。").arg(title);
    } else {
        heading = QStringLiteral("下载");
        text = QStringLiteral("这是「%1」的演示下载页。本页不会下载或安装任何文件。").arg(title);
    }
    // The heading is one of three fixed strings, so escaping it as the page title changes nothing.
    return htmlPage(heading, QStringLiteral("<h1>%1</h1><p>%2</p>").arg(heading, text));
}

} // namespace velunto::sandbox
