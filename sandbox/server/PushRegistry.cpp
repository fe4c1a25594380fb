/*
 * Keeps device bindings in push_devices and undelivered notice frames in push_pending, all through
 * Database::run, finishing each read query before the next statement. bind writes the device's row
 * stamped with the sandbox clock, then unbinds that alias's other devices beyond the cap;
 * binding() reports nothing for an unknown token or an empty alias. keepPending and takePending
 * first delete frames older than pendingLifetimeSeconds on SandboxClock, so moving that clock
 * forward ages them too.
 */
#include "server/PushRegistry.h"

#include "server/Database.h"
#include "server/SandboxClock.h"

#include <QJsonDocument>
#include <QSqlQuery>

namespace velunto::sandbox {

PushRegistry::PushRegistry(Database &db, const PushLimits &limits) : m_db(db), m_limits(limits) {}

std::optional<PushRegistry::Binding> PushRegistry::binding(const QString &deviceToken)
{
    QSqlQuery stored = m_db.run(QStringLiteral("SELECT alias, tags FROM push_devices WHERE device_token = ?"),
                                {deviceToken});
    std::optional<Binding> found;
    if (stored.next())
        found = Binding{stored.value(0).toString(),
                        QJsonDocument::fromJson(stored.value(1).toString().toUtf8()).array()};
    // Each read ends before the next write: a statement left open would keep the write-ahead log from
    // starting over, and it would grow with every registration.
    stored.finish();
    // A stored row with an empty alias counts the same as no row.
    if (!found || found->alias.isEmpty())
        return std::nullopt;
    return found;
}

void PushRegistry::bind(const QString &deviceToken, const QString &alias, const QJsonArray &tags)
{
    m_db.run(QStringLiteral("INSERT OR REPLACE INTO push_devices (device_token, alias, tags, updated_at)"
                            " VALUES (?, ?, ?, ?)"),
             {deviceToken, alias, QString::fromUtf8(QJsonDocument(tags).toJson(QJsonDocument::Compact)),
              SandboxClock::now()});
    // The devices of the alias past the cap, the one bound longest ago first (the one just bound stays).
    QSqlQuery surplus =
        m_db.run(QStringLiteral("SELECT device_token FROM push_devices WHERE alias = ? AND device_token != ?"
                                " ORDER BY updated_at DESC, rowid DESC LIMIT -1 OFFSET ?"),
                 {alias, deviceToken, m_limits.maxDevicesPerUser - 1});
    // The tokens are collected and the query finished before any unbind, so no delete runs while
    // the read is open. With the cap at 10, OFFSET 9 skips the nine newest other devices: an alias
    // with 12 others lists its 3 oldest, leaving 10 with the new one. rowid orders devices bound
    // within the same second.
    QStringList forgotten;
    while (surplus.next())
        forgotten.append(surplus.value(0).toString());
    surplus.finish();
    for (const QString &token : forgotten)
        unbind(token);
}

void PushRegistry::unbind(const QString &deviceToken)
{
    m_db.run(QStringLiteral("DELETE FROM push_devices WHERE device_token = ?"), {deviceToken});
}

QString PushRegistry::aliasOfUser(qint64 userId)
{
    QSqlQuery query = m_db.run(QStringLiteral("SELECT alias FROM users WHERE id = ?"), {userId});
    const QString alias = query.next() ? query.value(0).toString() : QString();
    query.finish();
    return alias;
}

bool PushRegistry::isUserAlias(const QString &alias)
{
    QSqlQuery query = m_db.run(QStringLiteral("SELECT 1 FROM users WHERE alias = ?"), {alias});
    const bool found = query.next();
    query.finish();
    return found;
}

void PushRegistry::keepPending(const QString &alias, const QString &frame)
{
    forgetExpired();
    m_db.run(QStringLiteral("INSERT INTO push_pending (alias, created_at, frame) VALUES (?, ?, ?)"),
             {alias, SandboxClock::now(), frame});
    // Only the alias's maxPendingPerAlias highest ids stay: at 20, the 21st frame pushes out the
    // lowest id.
    m_db.run(QStringLiteral("DELETE FROM push_pending WHERE alias = ? AND id NOT IN"
                            " (SELECT id FROM push_pending WHERE alias = ? ORDER BY id DESC LIMIT ?)"),
             {alias, alias, m_limits.maxPendingPerAlias});
}

QStringList PushRegistry::takePending(const QString &alias)
{
    forgetExpired();
    QStringList frames;
    QSqlQuery pending =
        m_db.run(QStringLiteral("SELECT frame FROM push_pending WHERE alias = ? ORDER BY id"), {alias});
    while (pending.next())
        frames.append(pending.value(0).toString());
    pending.finish();
    // When no frame was read, the delete is skipped, sparing a write.
    if (!frames.isEmpty())
        m_db.run(QStringLiteral("DELETE FROM push_pending WHERE alias = ?"), {alias});
    return frames;
}

void PushRegistry::forgetExpired()
{
    // With a lifetime of 24 hours, a frame kept at second t is still there at t+86400 and gone
    // from t+86401 on, since the comparison is strict.
    m_db.run(QStringLiteral("DELETE FROM push_pending WHERE created_at < ?"),
             {SandboxClock::now() - m_limits.pendingLifetimeSeconds});
}

} // namespace velunto::sandbox
