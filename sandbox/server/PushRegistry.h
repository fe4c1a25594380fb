#pragma once

#include "server/PushLimits.h"

#include <QJsonArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace velunto::sandbox {

class Database;

// What the push channel keeps in the database: the device tokens bound to a user's alias, with their tags
// (table push_devices, one row per device), and the notices that found none of their alias's devices
// connected (table push_pending), kept for a while and handed over when one comes back. Only a device bound
// by its user is stored: a registration without a sign-in lives with its connection alone.
class PushRegistry
{
public:
    struct Binding
    {
        QString alias;
        QJsonArray tags;
    };

    PushRegistry(Database &db, const PushLimits &limits);

    std::optional<Binding> binding(const QString &deviceToken);
    // Binds (or binds again) the device; a user past the device cap loses the device bound longest ago.
    void bind(const QString &deviceToken, const QString &alias, const QJsonArray &tags);
    void unbind(const QString &deviceToken);

    // The alias of a user, or an empty string.
    QString aliasOfUser(qint64 userId);
    bool isUserAlias(const QString &alias);

    // Keeps a notice frame for alias; past the count the oldest goes.
    void keepPending(const QString &alias, const QString &frame);
    // The alias's notices still in their time, oldest first; they are no longer kept.
    QStringList takePending(const QString &alias);

private:
    void forgetExpired();

    Database &m_db;
    const PushLimits &m_limits;
};

} // namespace velunto::sandbox
