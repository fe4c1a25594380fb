#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <QSslConfiguration>
#include <QUrl>
#include <functional>
#include <optional>

class QAbstractNetworkCache;
class QNetworkAccessManager;
class QNetworkReply;

namespace velunto::net {

// One download of a picture, shared by every load waiting for the same address: the bytes from the disk
// cache when it holds them, else the request (whose bytes the disk cache then keeps), then the decoding on
// the thread pool. The cache is the loader's own, never the connection manager's, so no other request of the
// app is ever cached. The decoding starts a turn of the event loop after the bytes are in (so that the views
// waiting for them are laid out) and asks then for its decode box: the picture is decoded no larger than it
// takes to cover it (in pixels, aspect kept; see foundation::PictureReader). Deleting the fetch aborts the
// request and drops a decoding in progress, so nothing is delivered afterwards.
class ImageFetch : public QObject
{
    Q_OBJECT
public:
    // Asked for the decode box when the decoding starts.
    using DecodeBox = std::function<QSize(const ImageFetch &fetch)>;

    ImageFetch(QNetworkAccessManager &network, QAbstractNetworkCache &disk, const QUrl &url,
               const std::optional<QSslConfiguration> &tls, DecodeBox decodeBox, QObject *parent = nullptr);
    ~ImageFetch() override;

    QUrl url() const { return m_url; }
    // Whether the decoding has started, and the box it decodes for (empty before).
    bool isDecoding() const { return m_decodeBox.has_value(); }
    QSize decodeBox() const { return m_decodeBox.value_or(QSize()); }

signals:
    // The decoded picture, or a null image when the request failed or the bytes are not a picture.
    void finished(const QImage &image);

private:
    void replyFinished();
    void keep(const QNetworkReply &reply, const QByteArray &bytes);
    void decode(const QByteArray &bytes);

    QUrl m_url;
    DecodeBox m_askDecodeBox;
    std::optional<QSize> m_decodeBox;
    QAbstractNetworkCache &m_disk;
    QNetworkReply *m_reply = nullptr;
    // The body received so far.
    QByteArray m_bytes;
};

} // namespace velunto::net
