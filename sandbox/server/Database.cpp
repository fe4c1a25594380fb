/*
 * Opens a SQLite file under a Qt connection name of its own, creates the schema, and sends every
 * statement through one cache of prepared statements keyed by SQL text. run() gives the caller a
 * copy that shares the cached statement and files another copy in m_unsettled. A single-shot timer
 * then calls settle() when control next returns to the event loop, and settle() finishes each of
 * those statements so none stays open. transaction() and commit() settle at once for the same
 * reason. A counter moves on with every non-SELECT statement and every transaction boundary.
 */
#include "server/Database.h"

#include <QFile>
#include <QSqlError>
#include <QUuid>

#include <cstdio>

namespace velunto::sandbox {

namespace {

// createSchema runs these in order on every open; IF NOT EXISTS means running them again on an
// existing file changes nothing, and each index comes after the table it is built on.
const char *const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS users (id INTEGER PRIMARY KEY, phone TEXT UNIQUE NOT NULL, salt BLOB NOT "
    "NULL,"
    " password_hash BLOB NOT NULL, nick_name TEXT, avatar TEXT, sex TEXT, age_block TEXT, identity TEXT,"
    " location TEXT, location_writing TEXT, birthday TEXT, alias TEXT UNIQUE, tags TEXT NOT NULL DEFAULT "
    "'[]',"
    " balance_fen INTEGER NOT NULL DEFAULT 0, coins INTEGER NOT NULL DEFAULT 0, alipay_name TEXT,"
    " alipay_user TEXT, created_at INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS auth_codes (code TEXT PRIMARY KEY, user_id INTEGER NOT NULL,"
    " expires_at INTEGER NOT NULL, used INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE IF NOT EXISTS access_tokens (token TEXT PRIMARY KEY, user_id INTEGER NOT NULL,"
    " expires_at INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS upload_tokens (token TEXT PRIMARY KEY, user_id INTEGER NOT NULL,"
    " expires_at INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS sms_codes (id INTEGER PRIMARY KEY, phone TEXT NOT NULL, purpose TEXT NOT "
    "NULL,"
    " code TEXT NOT NULL, expires_at INTEGER NOT NULL, attempts INTEGER NOT NULL DEFAULT 0,"
    " used INTEGER NOT NULL DEFAULT 0, created_at INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS objects (key TEXT PRIMARY KEY, content_type TEXT NOT NULL, bytes BLOB NOT "
    "NULL,"
    " hash TEXT NOT NULL, user_id INTEGER, created_at INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS regions (code TEXT PRIMARY KEY, writing TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS categories (num TEXT PRIMARY KEY, name TEXT NOT NULL, position INTEGER)",
    "CREATE TABLE IF NOT EXISTS tasks (id INTEGER PRIMARY KEY, category TEXT, property TEXT, position "
    "INTEGER,"
    " record TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS task_steps (id INTEGER PRIMARY KEY, task_id INTEGER NOT NULL,"
    " position INTEGER NOT NULL, action TEXT NOT NULL, record TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS user_steps (user_id INTEGER NOT NULL, step_id INTEGER NOT NULL,"
    " status TEXT NOT NULL, user_data TEXT, reason TEXT, unseen INTEGER NOT NULL DEFAULT 1,"
    " updated_at INTEGER NOT NULL, PRIMARY KEY (user_id, step_id))",
    "CREATE TABLE IF NOT EXISTS banners (id INTEGER PRIMARY KEY, position INTEGER, record TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS circles (id INTEGER PRIMARY KEY, record TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS circle_members (user_id INTEGER NOT NULL, circle_id INTEGER NOT NULL,"
    " PRIMARY KEY (user_id, circle_id))",
    // Topics and comments can be deleted: their ids are never given again, so a request that names an old
    // one cannot land on a newer one.
    "CREATE TABLE IF NOT EXISTS topics (id INTEGER PRIMARY KEY AUTOINCREMENT, circle_id INTEGER NOT NULL,"
    " user_id INTEGER NOT NULL, created_at INTEGER NOT NULL, record TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS topic_likes (topic_id INTEGER NOT NULL, user_id INTEGER NOT NULL,"
    " PRIMARY KEY (topic_id, user_id))",
    "CREATE TABLE IF NOT EXISTS comments (id INTEGER PRIMARY KEY AUTOINCREMENT, topic_id INTEGER NOT NULL,"
    " user_id INTEGER NOT NULL, created_at INTEGER NOT NULL, content TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS messages (id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL,"
    " created_at INTEGER NOT NULL, record TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS withdrawals (id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL,"
    " amount_fen INTEGER NOT NULL, status TEXT NOT NULL, created_at INTEGER NOT NULL, record TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS push_devices (device_token TEXT PRIMARY KEY, alias TEXT, tags TEXT,"
    " updated_at INTEGER NOT NULL)",
    "CREATE INDEX IF NOT EXISTS push_devices_alias ON push_devices (alias)",
    "CREATE TABLE IF NOT EXISTS push_pending (id INTEGER PRIMARY KEY AUTOINCREMENT, alias TEXT NOT NULL,"
    " created_at INTEGER NOT NULL, frame TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS comment_targets (comment_id INTEGER PRIMARY KEY, target_id INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS circle_events (id INTEGER PRIMARY KEY, owner_id INTEGER NOT NULL,"
    " actor_id INTEGER NOT NULL, topic_id INTEGER NOT NULL, kind TEXT NOT NULL, comment_id INTEGER,"
    " created_at INTEGER NOT NULL, unseen INTEGER NOT NULL DEFAULT 1)",
    "CREATE TABLE IF NOT EXISTS sign_ins (user_id INTEGER NOT NULL, day TEXT NOT NULL, points INTEGER NOT "
    "NULL,"
    " created_at INTEGER NOT NULL, PRIMARY KEY (user_id, day))",
    "CREATE TABLE IF NOT EXISTS about_info (id INTEGER PRIMARY KEY, record TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS feedback (id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL, phone_model TEXT,"
    " content TEXT NOT NULL, desc_image TEXT, created_at INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS hot_keys (position INTEGER PRIMARY KEY, word TEXT NOT NULL)",
    "CREATE INDEX IF NOT EXISTS access_tokens_by_user ON access_tokens (user_id)",
};

// Another handle on the same prepared statement. Copies of a query share it: the one way to hand out a
// statement that stays prepared after the caller's handle goes.
QSqlQuery sharedQuery(const QSqlQuery &query)
{
    // QSqlQuery's copy constructor is deprecated in Qt 6, so the warning is silenced around this
    // one copy only.
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    return QSqlQuery(query);
    QT_WARNING_POP
}

} // namespace

// A fresh UUID as the connection name keeps each instance's connection apart in Qt's global
// registry, so one Database never removes another's connection.
Database::Database() : m_connectionName(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    // Single-shot with interval 0, it fires once, on the event loop's next pass after run() starts
    // it.
    m_settleTimer.setSingleShot(true);
    m_settleTimer.setInterval(0);
    // The timer is the context object, so this connection goes away with the member and the lambda
    // never reaches a destroyed Database.
    QObject::connect(&m_settleTimer, &QTimer::timeout, &m_settleTimer, [this] { settle(); });
}

Database::~Database()
{
    // Every query handle and m_db itself are dropped before removeDatabase, which warns if any
    // handle on the connection is still alive.
    m_unsettled.clear();
    m_statements.clear();
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

bool Database::open(const QString &filePath)
{
    // It holds password hashes and live tokens: readable by its owner only, created so from the start.
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // Only a missing file is created, empty and owner-only; an existing file keeps its content and
    // is given the same mode just below.
    if (!QFile::exists(filePath)) {
        QFile created(filePath);
        if (!created.open(QIODevice::WriteOnly, ownerOnly))
            return false;
    }
    // Its journal files take the database file's mode.
    QFile::setPermissions(filePath, ownerOnly);
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    m_db.setDatabaseName(filePath);
    if (!m_db.open()) {
        std::fprintf(stderr, "database: %s\n", qPrintable(m_db.lastError().text()));
        return false;
    }
    run(QStringLiteral("PRAGMA journal_mode=WAL"));
    // The log is synced at checkpoints, which is as safe as WAL needs. The file stays open to readers
    // (an operator or a test looking at what was stored while the sandbox runs).
    run(QStringLiteral("PRAGMA synchronous=NORMAL"));
    // SQLite keeps foreign_keys per connection, so it has to be set on every open.
    run(QStringLiteral("PRAGMA foreign_keys=ON"));
    return createSchema();
}

bool Database::createSchema()
{
    // Stops at the first statement that fails, keeping the tables created before it, and open()
    // then answers false.
    for (const char *statement : kSchema) {
        if (!run(QString::fromLatin1(statement)).isActive())
            return false;
    }
    return true;
}

bool Database::isEmpty()
{
    // A failed count yields an invalid QVariant, whose toInt() is 0, so an unreadable table also
    // reads as empty.
    return value(QStringLiteral("SELECT COUNT(*) FROM users")).toInt() == 0;
}

QSqlQuery Database::run(const QString &sql, const QVariantList &params)
{
    // The key is the exact SQL text, so the same statement written with other spacing is prepared
    // and kept separately.
    auto kept = m_statements.find(sql);
    if (kept == m_statements.end()) {
        QSqlQuery prepared(m_db);
        // Rows are read front to back: none is kept for going back.
        prepared.setForwardOnly(true);
        // A statement that fails to prepare is returned inactive and is not kept, so the next run
        // of the same text tries to prepare it again.
        if (!prepared.prepare(sql)) {
            std::fprintf(stderr, "database: %s\n", qPrintable(prepared.lastError().text()));
            return prepared;
        }
        // At 512 the whole cache is emptied rather than one entry evicted; handles already given
        // out still share their statement.
        if (m_statements.size() >= kMaxKeptStatements)
            m_statements.clear();
        kept = m_statements.insert(sql, std::move(prepared));
    }
    // Finishing resets the statement so it can run again, which is why a query returned earlier
    // for the same text stops being good.
    if (kept->isActive())
        kept->finish();
    // Both copies share the kept statement: the caller reads rows from one, and settle() resets
    // the other, which replaces any earlier entry for this text.
    QSqlQuery query = sharedQuery(*kept);
    m_unsettled.insert(sql, sharedQuery(*kept));
    if (!m_settleTimer.isActive())
        m_settleTimer.start();
    if (!QStringView(sql).trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive))
        ++m_generation;
    // Parameters bind by position, params[0] to the first placeholder; binding on the copy binds
    // the shared statement.
    for (qsizetype index = 0; index < params.size(); ++index)
        query.bindValue(int(index), params.at(index));
    if (!query.exec())
        std::fprintf(stderr, "database: %s\n", qPrintable(query.lastError().text()));
    return query;
}

QVariant Database::value(const QString &sql, const QVariantList &params)
{
    QSqlQuery query = run(sql, params);
    if (query.isActive() && query.next())
        return query.value(0);
    return {};
}

void Database::settle()
{
    // Stopping the timer keeps a settle() called directly from transaction() or commit() from
    // running a second time on the next pass.
    m_settleTimer.stop();
    for (QSqlQuery &query : m_unsettled)
        query.finish();
    m_unsettled.clear();
}

bool Database::transaction()
{
    // Every statement still outstanding is reset first, as in commit(), so none carries into the
    // new transaction.
    settle();
    ++m_generation;
    return m_db.transaction();
}

bool Database::commit()
{
    // A statement that is not reset keeps the transaction from ending.
    settle();
    ++m_generation;
    return m_db.commit();
}

} // namespace velunto::sandbox
