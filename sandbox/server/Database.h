#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QTimer>
#include <QVariantList>

namespace velunto::sandbox {

// The sandbox's SQLite database. Every statement goes through run() with bound parameters: outside input
// never becomes part of SQL text. Statements are prepared once per SQL text and kept: the query run()
// answers is good until the same SQL text runs again (so a loop over one result must not run its own
// statement inside) and until control returns to the event loop, where every statement run is reset so
// that none holds a read transaction open.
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
    // Moves on with every statement that may change the data (anything but a SELECT) and every
    // transaction begun or ended. An answer worked out from the data stays right while it stays the same.
    quint64 generation() const { return m_generation; }

private:
    bool createSchema();
    // Resets every statement run since the last time.
    void settle();

    static constexpr qsizetype kMaxKeptStatements = 512;

    QString m_connectionName;
    QSqlDatabase m_db;
    QHash<QString, QSqlQuery> m_statements;
    QHash<QString, QSqlQuery> m_unsettled; // run since the event loop last had control
    QTimer m_settleTimer;
    quint64 m_generation = 0;
};

} // namespace velunto::sandbox
