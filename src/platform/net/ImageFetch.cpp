/*
 * Gets one picture's bytes from the disk cache or by a GET, then decodes them off the main thread
 * and emits finished() once. The GET's chunks pile up in m_bytes until replyFinished() checks the
 * reply, stores a 200 body with keep() and hands it to decode(). m_reply is set only while the
 * request runs.
 */
#include "ImageFetch.h"

#include "GuardedNetworkAccessManager.h"
#include "TrustStore.h"
#include "platform/foundation/PictureReader.h"

#include <QAbstractNetworkCache>
#include <QFutureWatcher>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QtConcurrent/QtConcurrentRun>
#include <memory>

namespace velunto::net {

ImageFetch::ImageFetch(QNetworkAccessManager &network, QAbstractNetworkCache &disk, const QUrl &url,
                       const std::optional<QSslConfiguration> &tls, DecodeBox decodeBox, QObject *parent)
    : QObject(parent), m_url(url), m_askDecodeBox(std::move(decodeBox)), m_disk(disk)
{
    // A stored picture never changes under its key: whatever the disk cache holds for it is good.
    if (const std::unique_ptr<QIODevice> stored{disk.data(url)}) {
        // decode() is queued, so even a cache hit emits finished() after the caller has connected
        // to it.
        decode(stored->readAll());
        return;
    }
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "image/*");
    TrustStore::applyTo(request, tls);
    m_reply = network.get(request);
    // Read as the bytes come: the connection manager reads only a little ahead of its client.
    connect(m_reply, &QNetworkReply::readyRead, this,
            [this] { GuardedNetworkAccessManager::readBody(m_reply, m_bytes); });
    connect(m_reply, &QNetworkReply::finished, this, &ImageFetch::replyFinished);
}

ImageFetch::~ImageFetch()
{
    if (m_reply) {
        // Disconnected first, since abort() emits finished, which must not reach replyFinished()
        // here.
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

void ImageFetch::replyFinished()
{
    QNetworkReply *reply = std::exchange(m_reply, nullptr);
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    QByteArray bytes = std::exchange(m_bytes, {});
    // An error, a status outside 200-299 or a false readBody of the last chunk gives a null image.
    if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299 ||
        !GuardedNetworkAccessManager::readBody(reply, bytes)) {
        emit finished(QImage());
        return;
    }
    // Other 2xx replies, such as 204 or 206, are decoded but not stored.
    if (status == 200)
        keep(*reply, bytes);
    decode(bytes);
}

void ImageFetch::keep(const QNetworkReply &reply, const QByteArray &bytes)
{
    QNetworkCacheMetaData metaData;
    metaData.setUrl(m_url);
    metaData.setSaveToDisk(true);
    metaData.setRawHeaders(reply.rawHeaderPairs());
    QIODevice *device = m_disk.prepare(metaData);
    if (!device)
        return;
    // A short write would leave a partial entry, so it is removed.
    if (device->write(bytes) == bytes.size())
        m_disk.insert(device);
    else
        m_disk.remove(m_url);
}

void ImageFetch::decode(const QByteArray &bytes)
{
    QMetaObject::invokeMethod(
        this,
        [this, bytes] {
            // Asked a turn after the bytes arrive; once m_decodeBox is set, isDecoding() is true.
            const QSize box = m_askDecodeBox(*this);
            m_decodeBox = box;
            // A child of the fetch, so deleting the fetch drops the result.
            auto *watcher = new QFutureWatcher<QImage>(this);
            connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher] {
                watcher->deleteLater();
                emit finished(watcher->result());
            });
            watcher->setFuture(
                QtConcurrent::run([bytes, box] { return foundation::PictureReader::read(bytes, box); }));
        },
        Qt::QueuedConnection);
}

} // namespace velunto::net
