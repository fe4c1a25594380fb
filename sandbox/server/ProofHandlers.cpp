/*
 * Handles what a user hands in for a task step and serves a step's share page. Each step handler
 * checks the access token, loads the step through step() and checks its action, then upserts the
 * user's row in user_steps with status 'wait' and unseen set to 1, which raises that user's
 * task-prompt flag. sharePage needs no token: it reads the task and its first share step by
 * position and puts their escaped texts into a fixed HTML page.
 */
#include "server/ProofHandlers.h"

#include "server/ApiReply.h"
#include "server/ApiRequest.h"
#include "server/Database.h"
#include "server/FieldRules.h"
#include "server/ObjectStore.h"
#include "server/Router.h"
#include "server/SandboxClock.h"
#include "server/TokenStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>

namespace velunto::sandbox {

namespace {

QJsonObject parseObject(const QString &text)
{
    // Invalid JSON, or JSON that is not an object, gives an empty object, so callers read every
    // field as missing.
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// The loose integer of a JSON value: a number or a text of digits ("2").
int intOf(const QJsonValue &value)
{
    // A text that is not digits gives 0, as does a missing value, so a step without
    // image_num_limit asks for no pictures.
    if (value.isString())
        return value.toString().toInt();
    return value.toInt();
}

} // namespace

ProofHandlers::ProofHandlers(Database &db, TokenStore &tokens) : m_db(db), m_tokens(tokens) {}

void ProofHandlers::registerRoutes(Router &router)
{
    router.add("/Task/UploadImageAndText", {"POST"},
               [this](const ApiRequest &r) { return uploadImageAndText(r); });
    router.add("/Task/Share", {"POST"}, [this](const ApiRequest &r) { return share(r); });
    router.addPrefix("/pages/share/", {"GET"}, [this](const ApiRequest &r) { return sharePage(r); });
}

std::optional<std::pair<QString, QJsonObject>> ProofHandlers::step(qint64 stepId)
{
    QSqlQuery query =
        m_db.run(QStringLiteral("SELECT action, record FROM task_steps WHERE id = ?"), {stepId});
    // No row means the step does not exist.
    if (!query.next())
        return std::nullopt;
    // A record without step_data gives an empty object rather than a failure.
    const QJsonValue data = parseObject(query.value(1).toString()).value("step_data");
    return std::make_pair(query.value(0).toString(), data.toObject());
}

// The proof of an "upload_image" step that has not passed: every picture key must name an object of the
// store that the user uploaded (or a picture of the seed), at least the step's minimum of them; the texts
// the step asks for and the keys become the step's user_data, and the step waits for review.
ApiReply ProofHandlers::uploadImageAndText(const ApiRequest &request)
{
    const std::optional<qint64> userId = m_tokens.userForAccessToken(request.field("access_token"));
    if (!userId)
        return ApiReply::invalidToken();
    bool ok = false;
    const qint64 stepId = request.field("stepId").toLongLong(&ok);
    // A stepId that is not a number skips the lookup and is refused like an unknown step.
    const auto found = ok ? step(stepId) : std::nullopt;
    if (!found || found->first != QLatin1String("upload_image"))
        return ApiReply::refusal(QStringLiteral("步骤不存在"));
    const QString status = m_db.value(QStringLiteral("SELECT status FROM user_steps WHERE user_id = ? AND"
                                                     " step_id = ?"),
                                      {*userId, stepId})
                               .toString();
    // A user with no row yet gets an empty status, which is not "pass", so a first proof and a
    // resubmission after rejection both go on.
    if (status == QLatin1String("pass"))
        return ApiReply::refusal(QStringLiteral("该步骤已通过审核"));

    const QJsonObject data = found->second;
    QStringList keys;
    // The keys come as one field split on "|"; empty pieces from doubled or trailing bars are
    // skipped, and a single key the user may not use refuses the whole proof.
    for (const QString &key : request.field("imagePath").split(QLatin1Char('|'))) {
        if (key.isEmpty())
            continue;
        if (!ObjectStore::isUsableBy(m_db, key, *userId))
            return ApiReply::refusal(QStringLiteral("图片不存在，请重新上传"));
        keys << key;
    }
    const int minimum = intOf(data.value("image_num_limit"));
    // The minimum counts only the non-empty keys that passed.
    if (keys.size() < minimum)
        return ApiReply::refusal(QStringLiteral("最少上传%1张图片").arg(minimum));

    QJsonObject userData;
    // Only entries with a key and an inputType of "input" or "textarea" are collected; a field
    // absent from the request reads as empty text and is judged by the rule like any other text.
    for (const QJsonValue &entry : data.value("collect_user_info").toArray()) {
        const QString key = entry.toObject().value("key").toString();
        const QString inputType = entry.toObject().value("inputType").toString();
        if (key.isEmpty() || (inputType != QLatin1String("input") && inputType != QLatin1String("textarea")))
            continue;
        const QString text = request.field(key);
        const FieldRule &rule =
            inputType == QLatin1String("input") ? FieldRules::proofLine() : FieldRules::proofText();
        if (const std::optional<QString> reason = FieldRules::refusalFor(text, rule))
            return ApiReply::refusal(*reason);
        userData.insert(key, text);
    }
    // The keys are stored rejoined without empty pieces, e.g. "a||b|" becomes "a|b".
    userData.insert("imagePath", keys.join(QLatin1Char('|')));
    // On conflict the earlier proof is replaced and any rejection reason cleared, so the step goes
    // back to review.
    m_db.run(QStringLiteral("INSERT INTO user_steps (user_id, step_id, status, user_data, reason, unseen,"
                            " updated_at) VALUES (?, ?, 'wait', ?, NULL, 1, ?) ON CONFLICT (user_id, step_id)"
                            " DO UPDATE SET status = 'wait', user_data = excluded.user_data, reason = NULL,"
                            " unseen = 1, updated_at = excluded.updated_at"),
             {*userId, stepId, QString::fromUtf8(QJsonDocument(userData).toJson(QJsonDocument::Compact)),
              SandboxClock::now()});
    return ApiReply::successResult(QStringLiteral("提交成功，请等待审核"));
}

// A made share of an "open_url_share" step: a step not done or rejected waits for review; reporting again
// changes nothing.
ApiReply ProofHandlers::share(const ApiRequest &request)
{
    const std::optional<qint64> userId = m_tokens.userForAccessToken(request.field("access_token"));
    if (!userId)
        return ApiReply::invalidToken();
    bool ok = false;
    const qint64 stepId = request.field("stepId").toLongLong(&ok);
    const auto found = ok ? step(stepId) : std::nullopt;
    if (!found || found->first != QLatin1String("open_url_share"))
        return ApiReply::refusal(QStringLiteral("步骤不存在"));
    // Only a shareStatus of exactly "Y" counts as a made share.
    if (request.field("shareStatus") != QLatin1String("Y"))
        return ApiReply::refusal(QStringLiteral("分享未完成"));
    // The WHERE on the update leaves a row in 'wait' or 'pass' as it is, so a repeated report
    // neither refreshes updated_at nor raises unseen again; a new or rejected step moves to
    // 'wait', and the answer is the same success either way.
    m_db.run(QStringLiteral("INSERT INTO user_steps (user_id, step_id, status, unseen, updated_at)"
                            " VALUES (?, ?, 'wait', 1, ?) ON CONFLICT (user_id, step_id) DO UPDATE SET"
                            " status = 'wait', reason = NULL, unseen = 1, updated_at = excluded.updated_at"
                            " WHERE status NOT IN ('wait', 'pass')"),
             {*userId, stepId, SandboxClock::now()});
    return ApiReply::successResult(QStringLiteral("分享成功"));
}

// "/pages/share/<task id>": the page a task's share step shares, made from that step's title and text.
ApiReply ProofHandlers::sharePage(const ApiRequest &request)
{
    bool ok = false;
    // The last path segment is the task id, e.g. "/pages/share/42" gives 42; a segment that is not
    // a number is queried as -1 instead.
    const qint64 taskId = request.path().section(QLatin1Char('/'), -1).toLongLong(&ok);
    // The join takes the share step with the lowest position; a task without one also gets the 404
    // page.
    QSqlQuery query = m_db.run(QStringLiteral("SELECT t.record, s.record FROM tasks t JOIN task_steps s ON"
                                              " s.task_id = t.id AND s.action = 'open_url_share'"
                                              " WHERE t.id = ? ORDER BY s.position LIMIT 1"),
                               {ok ? taskId : qint64(-1)});
    if (!query.next())
        return ApiReply::bytes("<html><body>not here</body></html>", "text/html; charset=utf-8", 404);
    // Every text is HTML-escaped before it is placed in the page.
    const QString title = parseObject(query.value(0).toString()).value("title").toString().toHtmlEscaped();
    const QJsonObject data = parseObject(query.value(1).toString()).value("step_data").toObject();
    const QString heading = data.value("shareTitle").toString().toHtmlEscaped();
    const QString text = data.value("shareDesc").toString().toHtmlEscaped();
    // The three-argument arg substitutes in one pass, so heading fills both %1 markers and a "%2"
    // inside a share title is not replaced in turn.
    const QString html =
        QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                       "<title>%1</title><style>body{margin:0;font-family:sans-serif;color:#303030}"
                       "header{background:#30c1dc;color:#fff;padding:28px 16px}h1{font-size:20px;margin:0}"
                       "p{font-size:14px;line-height:1.6;margin:12px 16px}</style></head><body>"
                       "<header><h1 id=\"title\">%1</h1></header><p id=\"desc\">%2</p>"
                       "<p>来自任务「%3」的分享页。</p></body></html>")
            .arg(heading, text, title);
    return ApiReply::bytes(html.toUtf8(), "text/html; charset=utf-8");
}

} // namespace velunto::sandbox
