#include "ImageFetch.h"

#include "TrustStore.h"

#include <QFutureWatcher>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QtConcurrent/QtConcurrentRun>

namespace velunto::net {

ImageFetch::ImageFetch(QNetworkAccessManager &network, const QUrl &url,
                       const std::optional<QSslConfiguration> &tls, QObject *parent)
    : QObject(parent), m_url(url)
{
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "image/*");
    // A stored picture never changes under its key: whatever the disk cache holds for it is good.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, true);
    TrustStore::applyTo(request, tls);
    m_reply = network.get(request);
    connect(m_reply, &QNetworkReply::finished, this, &ImageFetch::replyFinished);
}

ImageFetch::~ImageFetch()
{
    if (m_reply) {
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
    if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299) {
        emit finished(QImage());
        return;
    }
    decode(reply->readAll());
}

void ImageFetch::decode(const QByteArray &bytes)
{
    auto *watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher] {
        watcher->deleteLater();
        emit finished(watcher->result());
    });
    watcher->setFuture(QtConcurrent::run([bytes] { return QImage::fromData(bytes); }));
}

} // namespace velunto::net
