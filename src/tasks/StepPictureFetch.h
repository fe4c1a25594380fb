#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

namespace velunto::tasks {

// Fetches the picture at a page's address without blocking: http and https only, at most kMaxBytes, decoded
// only when its pixels fit kMaxPixelBytes. The completion gets the picture, or a null image for anything
// else; it never runs once the fetch is destroyed, and a fetch destroyed meanwhile stops its download.
class StepPictureFetch : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kMaxBytes = 20LL * 1024 * 1024;
    static constexpr qint64 kMaxPixelBytes = 128LL * 1024 * 1024;
    static constexpr int kTimeoutMs = 15000;

    explicit StepPictureFetch(QObject *parent = nullptr);
    ~StepPictureFetch() override;

    void fetch(const QUrl &url, std::function<void(const QImage &image)> completion);

    // Decodes `bytes` when they are a picture whose pixels fit the limit; else a null image.
    static QImage decode(const QByteArray &bytes);

private:
    void finish(QNetworkReply *reply);

    void stop();

    QNetworkAccessManager *m_network;
    QPointer<QNetworkReply> m_reply;
    // The picture's bytes read so far.
    QByteArray m_bytes;
    std::function<void(const QImage &)> m_completion;
};

} // namespace velunto::tasks
