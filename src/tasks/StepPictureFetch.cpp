/*
 * Downloads one picture at a time through the app's shared network manager. fetch drops any
 * earlier download and gathers bytes as they arrive; finish decodes them and hands the picture, or
 * a null image, to the stored completion once. stop detaches and aborts the reply, so its finished
 * signal never reaches finish. decode limits both the downloaded size and the decoded pixel
 * memory.
 */
#include "StepPictureFetch.h"

#include "kit/settings/ConfigKeys.h"
#include "kit/settings/Settings.h"
#include "platform/net/GuardedNetworkAccessManager.h"
#include "platform/net/TrustStore.h"

#include <QBuffer>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <utility>

namespace velunto::tasks {

StepPictureFetch::StepPictureFetch(QObject *parent)
    : QObject(parent), m_network(&net::GuardedNetworkAccessManager::shared())
{
}

StepPictureFetch::~StepPictureFetch()
{
    stop();
}

// The download in flight ends unreported: the manager is the app's, so it would run on without its screen.
void StepPictureFetch::stop()
{
    if (!m_reply)
        return;
    // Disconnected before the abort, so a finished signal raised by the abort does not run finish
    // or the completion.
    m_reply->disconnect(this);
    m_reply->abort();
    m_reply->deleteLater();
    m_reply = nullptr;
    m_bytes.clear();
}

void StepPictureFetch::fetch(const QUrl &url, std::function<void(const QImage &image)> completion)
{
    stop();
    m_completion = std::move(completion);
    const QString scheme = url.scheme().toLower();
    if ((scheme != u"http" && scheme != u"https") || url.host().isEmpty()) {
        // Queued so that the completion never runs inside fetch itself. The call is tied to this
        // object, so it is dropped if the fetch is destroyed first.
        QMetaObject::invokeMethod(
            this, [this] { finish(nullptr); }, Qt::QueuedConnection);
        return;
    }
    QNetworkRequest request(url);
    request.setSslConfiguration(net::TrustStore::configuration(kit::setting(kit::config::kCaFile)));
    request.setTransferTimeout(kTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = m_network->get(request);
    m_reply = reply;
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
        // The abort ends in finish with an error, so an oversized picture gives a null image. A
        // declared total of 30 MB is aborted at the first progress report.
        if (received > kMaxBytes || total > kMaxBytes)
            reply->abort();
    });
    // Read as the bytes come: the connection manager reads only a little ahead of its client.
    connect(reply, &QNetworkReply::readyRead, this,
            [this, reply] { net::GuardedNetworkAccessManager::readBody(reply, m_bytes); });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finish(reply); });
}

void StepPictureFetch::finish(QNetworkReply *reply)
{
    QImage image;
    // Cleared first, so a stop() made from within the completion does not touch this reply again.
    m_reply = nullptr;
    QByteArray bytes = std::exchange(m_bytes, {});
    if (reply) {
        reply->deleteLater();
        if (net::GuardedNetworkAccessManager::readBody(reply, bytes) &&
            reply->error() == QNetworkReply::NoError)
            image = decode(bytes);
    }
    // Moved out and cleared before the call, so a completion that starts another fetch keeps the
    // new completion it installs.
    auto completion = std::move(m_completion);
    m_completion = nullptr;
    if (completion)
        completion(image);
}

QImage StepPictureFetch::decode(const QByteArray &bytes)
{
    if (bytes.isEmpty() || bytes.size() > kMaxBytes)
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    // The header's size is checked before any decoding, at 4 bytes per pixel. 8000×5000 needs
    // 160,000,000 bytes, over the 134,217,728 limit, and is refused; 4000×4000 needs 64,000,000
    // and passes.
    if (!size.isValid() || qint64(size.width()) * size.height() * 4 > kMaxPixelBytes)
        return {};
    return reader.read();
}

} // namespace velunto::tasks
