/*
 * Stores uploaded files in the objects table under a key the client chooses, and serves them back
 * under /cdn/. An upload needs an upload token, a valid key and a file part; if it also sends a
 * crc32 field, that must match the file. INSERT OR IGNORE leaves an existing row untouched, which
 * store() reports as a conflict, so each key is written once. isUsableBy lets other code check
 * that a key belongs to the user or to nobody.
 */
#include "server/ObjectStore.h"

#include "server/ApiReply.h"
#include "server/ApiRequest.h"
#include "server/Database.h"
#include "server/Router.h"
#include "server/SandboxClock.h"
#include "server/TokenStore.h"

#include <QCryptographicHash>
#include <QMimeDatabase>
#include <QSqlQuery>

#include <zlib.h>

namespace velunto::sandbox {

namespace {

ApiReply storeError(const QString &error, int status)
{
    return ApiReply::json(QJsonObject{{"error", error}}, status);
}

QByteArray contentTypeFor(const QByteArray &declared, const QByteArray &bytes)
{
    // Parameters after ';' are dropped; an empty or octet-stream type is replaced by one guessed
    // from the bytes.
    const QByteArray type = declared.split(';').first().trimmed().toLower();
    if (!type.isEmpty() && type != "application/octet-stream")
        return type;
    return QMimeDatabase().mimeTypeForData(bytes).name().toUtf8();
}

} // namespace

bool ObjectStore::isValidKey(const QString &key)
{
    // Printable characters only (no control characters, no NUL, no text that was not UTF-8), and nothing
    // a path could read as a way out: no "..", no leading "/", no backslash.
    if (key.isEmpty() || key.size() > kMaxKeyLength || key.startsWith(u'/') || key.contains(u'\\') ||
        key.contains(QStringLiteral("..")))
        return false;
    // The loop walks code points: a high surrogate with a unit after it is combined with that
    // unit, and index then skips the second half.
    for (qsizetype index = 0; index < key.size(); ++index) {
        const char32_t code = key.at(index).isHighSurrogate() && index + 1 < key.size()
                                  ? QChar::surrogateToUcs4(key.at(index), key.at(index + 1))
                                  : key.at(index).unicode();
        if (code > 0xffff)
            ++index;
        // A high surrogate with no unit after it stays a surrogate and is refused here.
        if (code == QChar::ReplacementCharacter || QChar::isSurrogate(code) || !QChar::isPrint(code))
            return false;
    }
    return true;
}

bool ObjectStore::isUsableBy(Database &db, const QString &key, qint64 userId)
{
    QSqlQuery object = db.run(QStringLiteral("SELECT user_id FROM objects WHERE key = ?"), {key});
    // A key with no row gives false; a row with a null owner is usable by every user.
    return object.next() && (object.value(0).isNull() || object.value(0).toLongLong() == userId);
}

ObjectStore::ObjectStore(Database &db, TokenStore &tokens) : m_db(db), m_tokens(tokens) {}

void ObjectStore::registerRoutes(Router &router)
{
    router.add("/upload", {"POST"}, [this](const ApiRequest &r) { return upload(r); });
    router.addPrefix("/cdn/", {"GET", "HEAD"}, [this](const ApiRequest &r) { return download(r); });
}

std::optional<QString> ObjectStore::store(const QString &key, const QByteArray &bytes,
                                          const QByteArray &contentType, std::optional<qint64> userId)
{
    // The hex SHA-1 of the bytes is both stored and returned as the object's hash.
    const QString hash =
        QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
    QSqlQuery query = m_db.run(QStringLiteral("INSERT OR IGNORE INTO objects (key, content_type, bytes, hash,"
                                              " user_id, created_at) VALUES (?, ?, ?, ?, ?, ?)"),
                               {key, QString::fromUtf8(contentType), bytes, hash,
                                userId ? QVariant(*userId) : QVariant(), SandboxClock::now()});
    // Both a failed query and an insert ignored because the key exists give nullopt, which upload
    // reports as 409.
    if (!query.isActive() || query.numRowsAffected() != 1)
        return std::nullopt;
    return hash;
}

ApiReply ObjectStore::upload(const ApiRequest &request)
{
    if (request.malformedBody())
        return storeError("malformed multipart body", 400);
    const std::optional<qint64> userId = m_tokens.userForUploadToken(request.field("token"));
    if (!userId)
        return storeError("bad token", 401);
    const QString key = request.field("key");
    if (!isValidKey(key))
        return storeError("invalid key", 400);
    const auto file = request.files().constFind(QStringLiteral("file"));
    if (file == request.files().constEnd())
        return storeError("file is missing", 400);
    // A present crc32 field must be a decimal number equal to the zlib CRC-32 of the file; a text
    // that is not a number fails the check as well.
    if (const auto crcText = request.findField("crc32")) {
        bool ok = false;
        const quint64 expected = crcText->toULongLong(&ok);
        const uLong actual =
            crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef *>(file->bytes.constData()),
                  static_cast<uInt>(file->bytes.size()));
        if (!ok || expected != actual)
            return storeError("crc32 not match", 406);
    }
    const std::optional<QString> hash =
        store(key, file->bytes, contentTypeFor(file->contentType, file->bytes), userId);
    if (!hash)
        return storeError("file exists", 409);
    return ApiReply::json(QJsonObject{{"key", key}, {"hash", *hash}});
}

ApiReply ObjectStore::download(const ApiRequest &request)
{
    // The key is everything after "/cdn/" and is checked by the same rule as an upload key.
    const QString key = request.path().mid(QStringLiteral("/cdn/").size());
    if (!isValidKey(key))
        return storeError("invalid key", 400);
    QSqlQuery query =
        m_db.run(QStringLiteral("SELECT content_type, bytes FROM objects WHERE key = ?"), {key});
    if (!query.next())
        return storeError("no such object", 404);
    // The object is sent with the content type that was stored with it.
    return ApiReply::bytes(query.value(1).toByteArray(), query.value(0).toString().toUtf8());
}

} // namespace velunto::sandbox
