/*
 * Uploads one byte array as a multipart form POST to the configured upload address and reports one
 * Result through the completion. put() sets up the form, the request and a stall timer;
 * progressed() restarts the timer as bytes go out, and finished() or stalled() ends the upload
 * through complete(). m_done makes complete() act once, and cancel() sets it so nothing is
 * reported afterwards. Checks that fail inside put() report through failLater(), so the completion
 * never runs before put() returns.
 */
#include "ObjectStoreClient.h"

#include "GuardedNetworkAccessManager.h"
#include "ReplySizeLimit.h"
#include "TrustStore.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/Timer.h"

#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <zlib.h>

namespace velunto::net {

namespace {

QHttpPart textPart(const QByteArray &name, const QByteArray &value)
{
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader, "form-data; name=\"" + name + "\"");
    part.setBody(value);
    return part;
}

} // namespace

ObjectStoreClient::ObjectStoreClient(QObject *parent)
    : QObject(parent), m_uploadUrl(foundation::Config::shared().value(QStringLiteral("upload_url"))),
      m_caFile(foundation::Config::shared().value(QStringLiteral("ca_file")))
{
}

ObjectStoreClient::~ObjectStoreClient()
{
    // Aborts a running upload and stops the timer; the completion is not called.
    cancel();
}

quint32 ObjectStoreClient::crc32Of(const QByteArray &bytes)
{
    uLong crc = ::crc32(0L, Z_NULL, 0);
    const auto *data = reinterpret_cast<const Bytef *>(bytes.constData());
    qsizetype left = bytes.size();
    while (left > 0) {
        // zlib takes a uInt length, so large arrays are fed in pieces of at most 1 GiB: 3 GiB
        // gives three calls, each continuing from the previous crc.
        const uInt chunk = uInt(qMin<qsizetype>(left, 1 << 30));
        crc = ::crc32(crc, data, chunk);
        data += chunk;
        left -= chunk;
    }
    return quint32(crc);
}

void ObjectStoreClient::put(const QByteArray &bytes, const QString &key, const QString &token,
                            Progress progress, Completion completion, bool crcCheck)
{
    if (m_started) {
        // Only the first upload's completion is kept; this one is told at once (queued).
        QMetaObject::invokeMethod(
            this,
            [completion] {
                completion({false, 0, {}, {}, QStringLiteral("already started")});
            },
            Qt::QueuedConnection);
        return;
    }
    // From here the client is committed: even a failed check below completes through m_completion,
    // once.
    m_started = true;
    m_key = key;
    m_progress = std::move(progress);
    m_completion = std::move(completion);

    const QString scheme = m_uploadUrl.scheme().toLower();
    // Only an absolute http or https address with a host is accepted.
    if (!m_uploadUrl.isValid() || (scheme != u"http" && scheme != u"https") || m_uploadUrl.host().isEmpty()) {
        failLater(QStringLiteral("no upload address"));
        return;
    }
    if (key.isEmpty() || token.isEmpty()) {
        failLater(QStringLiteral("no key or token"));
        return;
    }

    auto *multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    multipart->append(textPart("token", token.toUtf8()));
    multipart->append(textPart("key", key.toUtf8()));
    if (crcCheck)
        multipart->append(textPart("crc32", QByteArray::number(crc32Of(bytes))));
    QHttpPart file;
    QByteArray fileName = key.toUtf8();
    // The key becomes the file name inside a quoted header value, so quotes are escaped and CR and
    // LF dropped to keep the header on one line.
    fileName.replace('"', "%22").replace('\r', "").replace('\n', "");
    file.setHeader(QNetworkRequest::ContentDispositionHeader,
                   "form-data; name=\"file\"; filename=\"" + fileName + "\"");
    file.setHeader(QNetworkRequest::ContentTypeHeader, "application/octet-stream");
    file.setBody(bytes);
    multipart->append(file);

    QNetworkRequest request(m_uploadUrl);
    request.setRawHeader("Accept", "application/json");
    // The app's trust shares the app's connections; another trust has connections of its own.
    const bool appTrust = m_caFile == TrustStore::appCaFile();
    if (scheme == u"https")
        request.setSslConfiguration(appTrust ? TrustStore::appConfiguration()
                                             : TrustStore::configuration(m_caFile));
    QNetworkAccessManager *separate = nullptr;
    if (!appTrust)
        GuardedNetworkAccessManager::useSeparate(separate, this);
    m_reply = (separate ? *separate : GuardedNetworkAccessManager::shared()).post(request, multipart);
    // The form data must outlive the post, so the reply owns it and deletes it with itself.
    multipart->setParent(m_reply);
    connect(m_reply, &QNetworkReply::uploadProgress, this, &ObjectStoreClient::progressed);
    // Read as the bytes come: the connection manager reads only a little ahead of its client.
    connect(m_reply, &QNetworkReply::readyRead, this,
            [this] { GuardedNetworkAccessManager::readBody(m_reply, m_replyBody); });
    connect(m_reply, &QNetworkReply::finished, this, &ObjectStoreClient::finished);

    m_stallTimer = new foundation::Timer(this);
    m_stallTimer->setInterval(kStallTimeoutMs);
    m_stallTimer->setCallback([this] { stalled(); });
    // progressed() restarts the timer, so kStallTimeoutMs bounds the wait between progress reports
    // rather than the whole upload.
    m_stallTimer->start();
}

void ObjectStoreClient::cancel()
{
    m_done = true;
    if (m_stallTimer)
        m_stallTimer->stop();
    if (QNetworkReply *reply = std::exchange(m_reply, nullptr)) {
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void ObjectStoreClient::progressed(qint64 sent, qint64 total)
{
    // A total of 0 or less (size unknown) neither reports progress nor restarts the timer.
    if (m_done || total <= 0)
        return;
    m_stallTimer->start();
    if (m_progress)
        m_progress(qBound(0.0, double(sent) / double(total), 1.0));
}

void ObjectStoreClient::finished()
{
    QNetworkReply *reply = std::exchange(m_reply, nullptr);
    if (!reply)
        return;
    reply->deleteLater();
    Result result;
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    QByteArray bytes = std::exchange(m_replyBody, {});
    // Picks up the bytes not yet read by the readyRead handler.
    GuardedNetworkAccessManager::readBody(reply, bytes);
    // key and hash are read whatever the outcome; a body that is not a JSON object leaves them
    // empty.
    const QJsonObject body = QJsonDocument::fromJson(bytes).object();
    result.key = body.value(QStringLiteral("key")).toString();
    result.hash = body.value(QStringLiteral("hash")).toString();
    // The checks go from the connection outwards: size and certificate host, then a transport
    // failure with no status, then the status, then the key.
    if (GuardedNetworkAccessManager::tooLarge(reply)) {
        result.error = QStringLiteral("the reply is larger than %1 bytes").arg(ReplySizeLimit::maxBytes());
    } else if (GuardedNetworkAccessManager::wrongHost(reply)) {
        result.error = QStringLiteral("the store's certificate is not for %1").arg(m_uploadUrl.host());
    } else if (reply->error() != QNetworkReply::NoError && result.status == 0) {
        result.error = reply->errorString();
    } else if (result.status != 200) {
        result.error = body.value(QStringLiteral("error")).toString();
        if (result.error.isEmpty())
            result.error = QStringLiteral("HTTP %1").arg(result.status);
    } else if (result.key != m_key) {
        result.error = QStringLiteral("the store named another key");
    } else {
        result.ok = true;
    }
    complete(result);
}

void ObjectStoreClient::stalled()
{
    if (m_done)
        return;
    if (QNetworkReply *reply = std::exchange(m_reply, nullptr)) {
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    // The reply was disconnected above, so finished() does not report a second result.
    complete({false, 0, {}, {}, QStringLiteral("timed out")});
}

void ObjectStoreClient::complete(const Result &result)
{
    if (m_done)
        return;
    m_done = true;
    if (m_stallTimer)
        m_stallTimer->stop();
    // Moved out before the call, so the completion runs once and the client holds no copy of it
    // afterwards.
    if (Completion completion = std::exchange(m_completion, {}))
        completion(result);
}

void ObjectStoreClient::failLater(const QString &error)
{
    QMetaObject::invokeMethod(
        this,
        [this, error] {
            // Runs a turn later on this client; if cancel() came in between, complete() ignores
            // it.
            complete({false, 0, {}, {}, error});
        },
        Qt::QueuedConnection);
}

} // namespace velunto::net
