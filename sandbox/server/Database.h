#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

namespace velunto::sandbox {

// The sandbox's SQLite database. Every statement goes through run() with bound parameters: outside input
// never becomes part of SQL text.
class Database
{
public:
    Database();
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    bool open(const QString &filePath);
    bool isEmpty();

    // Prepares sql, binds params in order and runs it. On failure the error goes to stderr and the
    // returned query is inactive.
    QSqlQuery run(const QString &sql, const QVariantList &params = {});
    // The first column of the first row, or an invalid QVariant.
    QVariant value(const QString &sql, const QVariantList &params = {});
    bool transaction();
    bool commit();

private:
    bool createSchema();

    QString m_connectionName;
    QSqlDatabase m_db;
};

} // namespace velunto::sandbox
