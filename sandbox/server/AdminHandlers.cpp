/*
 * Serves the operator's admin actions. registerRoutes binds each POST name under kPrefix to a
 * member that takes the parsed JSON body, after a check that the caller is on loopback and sends
 * the token; one GET lists the faults. The actions change shared state: the fault table, users,
 * SMS codes, the push channel, the database and the sandbox clock. A step review upserts the
 * user's step status, files a notice and, on a pass, may pay the task's reward once, with the
 * notice's "paid" mark as the record of payment. A withdrawal review moves money in a transaction
 * when the status crosses into or out of a refund status. Replies are {"ok": true, ...} or {"ok":
 * false, "error": ...}.
 */
#include "server/AdminHandlers.h"

#include "server/ApiReply.h"
#include "server/ApiRequest.h"
#include "server/Database.h"
#include "server/FaultTable.h"
#include "server/Money.h"
#include "server/PushChannel.h"
#include "server/Router.h"
#include "server/SandboxClock.h"
#include "server/SmsCodes.h"
#include "server/UserStore.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QSqlQuery>
#include <QTimeZone>

#include <algorithm>

namespace velunto::sandbox {

namespace {

// Every admin success carries "ok": true, merged into whatever fields the action returns; an "ok"
// key that is passed in is overwritten.
ApiReply ok(QJsonObject object = {})
{
    object.insert("ok", true);
    return ApiReply::json(object);
}

// Admin failures use their own flat shape rather than the API envelope of ApiReply; the status
// defaults to 400.
ApiReply adminError(const QString &message, int status = 400)
{
    return ApiReply::json(QJsonObject{{"ok", false}, {"error", message}}, status);
}

} // namespace

AdminHandlers::AdminHandlers(QString adminToken, Database &db, FaultTable &faults, UserStore &users,
                             SmsCodes &smsCodes, PushChannel &push, Release release)
    : m_adminToken(std::move(adminToken)), m_db(db), m_faults(faults), m_users(users), m_smsCodes(smsCodes),
      m_push(push), m_release(std::move(release))
{
}

void AdminHandlers::registerRoutes(Router &router)
{
    using Action = ApiReply (AdminHandlers::*)(const QJsonObject &);
    // Each entry becomes a POST route at kPrefix plus its name, so "clock/set" is served at
    // "/admin/clock/set". A new action needs a member with the Action signature and an entry here.
    const QList<QPair<QString, Action>> actions{
        {"fault", &AdminHandlers::setFault},       {"faults/clear", &AdminHandlers::clearFaults},
        {"release", &AdminHandlers::release},      {"step", &AdminHandlers::reviewStep},
        {"notify", &AdminHandlers::notify},        {"balance", &AdminHandlers::setBalance},
        {"sms-code", &AdminHandlers::lastSmsCode}, {"clock", &AdminHandlers::advanceClock},
        {"clock/set", &AdminHandlers::setClock},   {"withdrawal", &AdminHandlers::reviewWithdrawal},
        {"log/flush", &AdminHandlers::flushLog},
    };
    for (const auto &[name, action] : actions) {
        // The lambda captures the member pointer by value, so each route calls its own action.
        // Authorisation is checked before the body is parsed, so an unauthorised caller gets 403
        // even when the body is bad.
        router.add(QLatin1String(kPrefix) + name, {"POST"}, [this, action](const ApiRequest &request) {
            if (!isAuthorised(request))
                return adminError(QStringLiteral("forbidden"), 403);
            QJsonParseError error;
            const QJsonDocument body = QJsonDocument::fromJson(request.body(), &error);
            // An empty body fails to parse as well, so actions that read no fields, such as
            // flushLog, still need "{}".
            if (error.error != QJsonParseError::NoError || !body.isObject())
                return adminError(QStringLiteral("the body must be a JSON object"));
            return (this->*action)(body.object());
        });
    }
    // This is the only GET route; it needs the same token but reads no body.
    router.add(QLatin1String(kPrefix) + "faults", {"GET"}, [this](const ApiRequest &request) {
        if (!isAuthorised(request))
            return adminError(QStringLiteral("forbidden"), 403);
        return ok(QJsonObject{{"faults", m_faults.toJson()}});
    });
}

bool AdminHandlers::isAuthorised(const ApiRequest &request) const
{
    const QByteArray given = request.header("x-admin-token");
    const QByteArray expected = m_adminToken.toLatin1();
    // The value starts nonzero when the lengths differ, then ORs in every byte difference over the
    // shared length without leaving early, so the loop's time does not depend on where the first
    // mismatch lies. For example, "abc" against "abd" gives 0 | ('c' ^ 'd') = 7, which is refused.
    int difference = given.size() ^ expected.size();
    for (qsizetype i = 0; i < qMin(given.size(), expected.size()); ++i)
        difference |= given.at(i) ^ expected.at(i);
    // An empty configured token refuses everyone, including a request whose header is empty too.
    // The right token sent from a non-loopback address is also refused.
    return request.remoteAddress().isLoopback() && !expected.isEmpty() && difference == 0;
}

ApiReply AdminHandlers::setFault(const QJsonObject &body)
{
    const QString path = body.value("path").toString();
    const std::optional<Fault> fault = Fault::fromJson(body);
    // Both checks must pass; the fault spec is read from the same body that holds the path.
    if (!path.startsWith(QLatin1Char('/')) || !fault)
        return adminError(QStringLiteral("a fault needs a path starting with / and a valid spec"));
    m_faults.set(path, *fault);
    return ok();
}

ApiReply AdminHandlers::clearFaults(const QJsonObject &body)
{
    // When "path" is present, only that path is cleared, and a non-string value clears the empty
    // string. Without the key, every fault is cleared.
    if (body.contains("path"))
        m_faults.clear(body.value("path").toString());
    else
        m_faults.clearAll();
    return ok();
}

// {"path"}: the answers a "hold" fault keeps back for that path (every path without one) go out now.
ApiReply AdminHandlers::release(const QJsonObject &body)
{
    const QString path = body.value("path").toString();
    // Without "path", the empty string goes to the Release callback, which takes it as every path;
    // a path that is given must start with '/'. When no callback was supplied, the reply reports 0
    // released.
    if (body.contains("path") && !path.startsWith(QLatin1Char('/')))
        return adminError(QStringLiteral("a path starts with /"));
    return ok(QJsonObject{{"released", m_release ? m_release(path) : 0}});
}

ApiReply AdminHandlers::reviewStep(const QJsonObject &body)
{
    // The phone must belong to a user. step_id is read through QVariant, so it may arrive as a
    // number or as a numeric string.
    const std::optional<qint64> userId = m_users.idForPhone(body.value("phone").toString());
    const qint64 stepId = body.value("step_id").toVariant().toLongLong();
    const QString result = body.value("result").toString();
    if (!userId || stepId <= 0 || (result != QLatin1String("pass") && result != QLatin1String("reject")))
        return adminError(QStringLiteral("needs phone of a user, step_id and result pass or reject"));
    // Checking that the step exists before the upsert keeps rows for unknown steps out of
    // user_steps.
    if (!m_db.value(QStringLiteral("SELECT 1 FROM task_steps WHERE id = ?"), {stepId}).isValid())
        return adminError(QStringLiteral("no such step"), 404);
    // This is an upsert: a second review of the same user and step overwrites the status and
    // reason and sets unseen back to 1 each time.
    m_db.run(QStringLiteral("INSERT INTO user_steps (user_id, step_id, status, reason, unseen, updated_at)"
                            " VALUES (?, ?, ?, ?, 1, ?) ON CONFLICT (user_id, step_id) DO UPDATE SET"
                            " status = excluded.status, reason = excluded.reason, unseen = 1,"
                            " updated_at = excluded.updated_at"),
             {*userId, stepId, result, body.value("reason").toString(), SandboxClock::now()});
    // A notice is filed for every review, pass or reject. Payment is tried only after it, so a
    // payment notice always follows its review notice.
    fileReviewNotice(*userId, stepId, result == QLatin1String("pass"), body.value("reason").toString());
    if (result == QLatin1String("pass"))
        payRewardOnce(*userId, stepId);
    return ok();
}

// Counts one user's passed steps within one task by joining each user_steps row to its task_steps
// row.
int AdminHandlers::passedSteps(qint64 userId, qint64 taskId)
{
    return m_db
        .value(QStringLiteral(
                   "SELECT COUNT(*) FROM user_steps JOIN task_steps ON task_steps.id = user_steps.step_id"
                   " WHERE user_steps.user_id = ? AND task_steps.task_id = ? AND user_steps.status = 'pass'"),
               {userId, taskId})
        .toInt();
}

void AdminHandlers::payRewardOnce(qint64 userId, qint64 stepId)
{
    // As the operator's back office does: once the last of a task's steps has passed, the task's reward (its
    // amount to the balance, its points to the Velunto币) goes to the user, once (the payment's notice keeps
    // the mark), and the user is told. Everything here runs on the server's one thread, without a wait
    // between the check and the payment, so passes that come together pay once too.
    const qint64 taskId =
        m_db.value(QStringLiteral("SELECT task_id FROM task_steps WHERE id = ?"), {stepId}).toLongLong();
    const int steps =
        m_db.value(QStringLiteral("SELECT COUNT(*) FROM task_steps WHERE task_id = ?"), {taskId}).toInt();
    // For example, user 7 finishing task 3 gives the mark "7/3". A message whose record holds
    // "paid" equal to that mark means the reward was already paid.
    const QString mark = QStringLiteral("%1/%2").arg(userId).arg(taskId);
    // Payment goes ahead only when the task has steps, all of them have passed, and no earlier
    // notice carries the mark.
    if (steps == 0 || passedSteps(userId, taskId) < steps ||
        m_db.value(QStringLiteral(
                       "SELECT 1 FROM messages WHERE user_id = ? AND json_extract(record, '$.paid') = ?"),
                   {userId, mark})
            .isValid())
        return;
    const QJsonObject task =
        QJsonDocument::fromJson(
            m_db.value(QStringLiteral("SELECT record FROM tasks WHERE id = ?"), {taskId}).toString().toUtf8())
            .object();
    const QJsonValue amount = task.value("amount");
    // The amount may be a JSON string or number. A number is first formatted with two decimals, so
    // 12.5 becomes "12.50" before Money::parseFen reads it.
    const qint64 fen =
        Money::parseFen(amount.isString() ? amount.toString() : QString::number(amount.toDouble(), 'f', 2));
    const QJsonValue point = task.value("point");
    // Points are read the same way; the cast truncates a fractional number toward zero.
    const qint64 points = point.isString() ? point.toString().toLongLong() : qint64(point.toDouble());
    QStringList rewards;
    if (fen > 0)
        rewards.append(QStringLiteral("%1.%2元").arg(fen / 100).arg(fen % 100, 2, 10, QLatin1Char('0')));
    if (points > 0)
        rewards.append(QStringLiteral("%1Velunto币").arg(points));
    // A task with neither a positive amount nor positive points pays nothing and files no mark, so
    // a later pass checks it again.
    if (rewards.isEmpty())
        return;
    // The balance change and the marked notice commit together, so the mark is there exactly when
    // the money was added.
    m_db.transaction();
    m_db.run(QStringLiteral("UPDATE users SET balance_fen = balance_fen + ?, coins = coins + ? WHERE id = ?"),
             {std::max<qint64>(fen, 0), std::max<qint64>(points, 0), userId});
    const QJsonObject notice{
        {"title", QStringLiteral("任务奖励已发放")},
        {"content", QStringLiteral("「%1」已完成，奖励%2已发放到您的账户。")
                        .arg(task.value("title").toString(), rewards.join(QStringLiteral("和")))},
        {"type", "task"},
        {"task_id", taskId},
        {"taskStatus", QStringLiteral("已通过")},
        {"paid", mark}};
    m_db.run(QStringLiteral("INSERT INTO messages (user_id, created_at, record) VALUES (?, ?, ?)"),
             {userId, SandboxClock::now(),
              QString::fromUtf8(QJsonDocument(notice).toJson(QJsonDocument::Compact))});
    m_db.commit();
}

void AdminHandlers::fileReviewNotice(qint64 userId, qint64 stepId, bool passed, const QString &reason)
{
    // With the step missing, no notice is filed. When the task record is absent or not JSON, the
    // title is empty.
    QSqlQuery step =
        m_db.run(QStringLiteral("SELECT task_id, position FROM task_steps WHERE id = ?"), {stepId});
    if (!step.next())
        return;
    const qint64 taskId = step.value(0).toLongLong();
    const int position = step.value(1).toInt();
    const QString taskTitle =
        QJsonDocument::fromJson(
            m_db.value(QStringLiteral("SELECT record FROM tasks WHERE id = ?"), {taskId}).toString().toUtf8())
            .object()
            .value("title")
            .toString();
    const QString which = QStringLiteral("「%1」第%2步").arg(taskTitle).arg(position);
    QString content = passed ? QStringLiteral("恭喜！%1审核通过。").arg(which)
                             : QStringLiteral("您提交的%1被驳回").arg(which);
    // A rejection ends with the reason after a colon, or with a request to revise and resubmit
    // when no reason was given.
    if (!passed)
        content += reason.isEmpty() ? QStringLiteral("，请修改后重新提交。") : QStringLiteral("：") + reason;
    const QJsonObject notice{
        {"title", passed ? QStringLiteral("任务审核通过") : QStringLiteral("任务被驳回")},
        {"content", content},
        {"type", "task"},
        {"task_id", taskId},
        {"taskStatus", passed ? QStringLiteral("已通过") : QStringLiteral("已驳回")}};
    m_db.run(QStringLiteral("INSERT INTO messages (user_id, created_at, record) VALUES (?, ?, ?)"),
             {userId, SandboxClock::now(),
              QString::fromUtf8(QJsonDocument(notice).toJson(QJsonDocument::Compact))});
}

ApiReply AdminHandlers::notify(const QJsonObject &body)
{
    const QString alias = body.value("alias").toString();
    if (alias.isEmpty())
        return adminError(QStringLiteral("needs an alias"));
    // A ready "payload" object is sent as it is. Otherwise one is built from "alert" and the
    // business fields, with missing fields read as empty strings.
    const QJsonObject payload = body.value("payload").isObject()
                                    ? body.value("payload").toObject()
                                    : PushChannel::notificationPayload(body.value("alert").toString(),
                                                                       body.value("businessType").toString(),
                                                                       body.value("businessId").toString(),
                                                                       body.value("stepUrl").toString());
    // The reply's "delivered" value is whatever sendToAlias returns.
    return ok(QJsonObject{{"delivered", m_push.sendToAlias(alias, payload)}});
}

ApiReply AdminHandlers::setBalance(const QJsonObject &body)
{
    const std::optional<qint64> userId = m_users.idForPhone(body.value("phone").toString());
    // The balance is read with toString, so it must be a JSON string such as "12.50"; a JSON
    // number reads as an empty string.
    const qint64 fen = Money::parseFen(body.value("balance").toString());
    if (!userId || fen < 0)
        return adminError(QStringLiteral("needs phone of a user and balance such as \"12.50\""));
    m_users.setBalanceFen(*userId, fen);
    return ok();
}

ApiReply AdminHandlers::lastSmsCode(const QJsonObject &body)
{
    // The phone is passed through as given; when no code was recorded for it, the reply is 404.
    const std::optional<QString> code = m_smsCodes.latest(body.value("phone").toString());
    if (!code)
        return adminError(QStringLiteral("no code was sent to that phone"), 404);
    return ok(QJsonObject{{"code", *code}});
}

ApiReply AdminHandlers::advanceClock(const QJsonObject &body)
{
    // seconds may be a number or a numeric string. Zero, negative or unreadable values are
    // refused, so this action only moves the clock forward.
    const qint64 seconds = body.value("seconds").toVariant().toLongLong();
    if (seconds <= 0)
        return adminError(QStringLiteral("needs seconds > 0"));
    SandboxClock::advance(seconds);
    return ok();
}

// {"time": "2024-01-31T16:30:00Z"} (ISO 8601; without an offset it is UTC): the clock jumps there, forward
// or back, and runs on from it.
ApiReply AdminHandlers::setClock(const QJsonObject &body)
{
    QDateTime time = QDateTime::fromString(body.value("time").toString(), Qt::ISODate);
    if (!time.isValid())
        return adminError(QStringLiteral("needs time such as 2024-01-31T16:30:00Z"));
    // Qt parses a time without an offset as local time. setTimeSpec reinterprets the same
    // wall-clock time as UTC instead of converting it, so "2024-01-31T16:30:00" becomes 16:30 UTC.
    // A time with an offset or Z keeps its own zone.
    if (time.timeSpec() == Qt::LocalTime)
        time.setTimeSpec(Qt::UTC);
    SandboxClock::setNow(time.toSecsSinceEpoch());
    return ok();
}

// {"phone", "id", "status": 1-5}: moves a withdrawal of that user to the status. A refusal (3) or a failed
// payment (5) gives the amount back once.
ApiReply AdminHandlers::reviewWithdrawal(const QJsonObject &body)
{
    const std::optional<qint64> userId = m_users.idForPhone(body.value("phone").toString());
    const qint64 id = body.value("id").toVariant().toLongLong();
    const int status = body.value("status").toVariant().toInt();
    if (!userId || id <= 0 || status < 1 || status > 5)
        return adminError(QStringLiteral("needs phone of a user, id of a withdrawal and status 1-5"));
    // Statuses are stored as text, so the check compares strings; only "3" and "5" hold the
    // withdrawal's amount back on the balance.
    const auto refunds = [](const QString &s) { return s == QLatin1String("3") || s == QLatin1String("5"); };
    // Reading the old status, moving the money and writing the new status share one transaction,
    // so a status change and its money move commit together.
    m_db.transaction();
    QSqlQuery query =
        m_db.run(QStringLiteral("SELECT status, amount_fen FROM withdrawals WHERE id = ? AND user_id = ?"),
                 {id, *userId});
    if (!query.next()) {
        // Each early return first commits the transaction, which has written nothing yet, so it
        // does not stay open.
        m_db.commit();
        return adminError(QStringLiteral("no such withdrawal of that user"), 404);
    }
    const QString before = query.value(0).toString();
    const qint64 amount = query.value(1).toLongLong();
    // Ends the SELECT before the writes run in the same transaction.
    query.finish();
    const QString after = QString::number(status);
    // For example, moving from "3" to "2" takes the amount off the balance again, and moving from
    // "1" to "5" adds it. Moving from "3" to "5" or from "1" to "2" moves no money, so the amount
    // is given back once, however the status changes within the refund statuses.
    if (!refunds(after) && refunds(before)) {
        // The amount given back is taken again, and only while the balance still holds it.
        const qint64 balance =
            m_db.value(QStringLiteral("SELECT balance_fen FROM users WHERE id = ?"), {*userId}).toLongLong();
        if (balance < amount) {
            m_db.commit();
            return adminError(QStringLiteral("the balance no longer holds the amount given back"), 409);
        }
        m_db.run(QStringLiteral("UPDATE users SET balance_fen = balance_fen - ? WHERE id = ?"),
                 {amount, *userId});
    } else if (refunds(after) && !refunds(before)) {
        m_db.run(QStringLiteral("UPDATE users SET balance_fen = balance_fen + ? WHERE id = ?"),
                 {amount, *userId});
    }
    // The new status is written only after the balance step has succeeded.
    m_db.run(QStringLiteral("UPDATE withdrawals SET status = ? WHERE id = ?"), {after, id});
    m_db.commit();
    return ok();
}

// Accepts any object body and changes nothing.
ApiReply AdminHandlers::flushLog(const QJsonObject &)
{
    // The server writes out the request log before it runs any admin action: nothing is left to do.
    return ok();
}

} // namespace velunto::sandbox
