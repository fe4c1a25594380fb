#pragma once

#include <QImage>
#include <QObject>
#include <QSslConfiguration>
#include <QUrl>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace velunto::net {

// One download of a picture, shared by every load waiting for the same address: the request (answered
// from the disk cache when it holds the picture), then the decoding on the thread pool. Deleting the fetch
// aborts the request and drops a decoding in progress, so nothing is delivered afterwards.
class ImageFetch : public QObject
{
    Q_OBJECT
public:
    ImageFetch(QNetworkAccessManager &network, const QUrl &url, const std::optional<QSslConfiguration> &tls,
               QObject *parent = nullptr);
    ~ImageFetch() override;

    QUrl url() const { return m_url; }

signals:
    // The decoded picture, or a null image when the request failed or the bytes are not a picture.
    void finished(const QImage &image);

private:
    void replyFinished();
    void decode(const QByteArray &bytes);

    QUrl m_url;
    QNetworkReply *m_reply = nullptr;
};

} // namespace velunto::net
