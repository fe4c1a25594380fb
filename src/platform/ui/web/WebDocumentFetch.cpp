/*
 * Fetches a page's document from a disk cache of its own or from the network, and hands one Result
 * to the Done callback. start() reads the store synchronously; otherwise it sends a GET through
 * the shared guarded manager, m_content gathers the body on each readyRead, and replyFinished
 * sorts the outcome and stores 200 answers through keep. finish() hands over m_done and empties
 * it, so the result goes out at most once. The destructor disconnects and aborts an open reply, so
 * no callback follows deletion.
 */
#include "WebDocumentFetch.h"

#include "platform/foundation/Paths.h"
#include "platform/net/GuardedNetworkAccessManager.h"
#include "platform/net/ReplySizeLimit.h"
#include "platform/net/TrustStore.h"

#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <memory>
#include <utility>

namespace velunto::ui {

namespace {

// Where a stored document came from (its address after redirects), kept with it.
constexpr auto kDocumentBaseAttribute = QNetworkRequest::Attribute(QNetworkRequest::User + 1);

// The document's type as a data address can carry it: no blanks, no comma; a page when none is named.
QString documentMimeType(const QByteArray &contentType)
{
    QString type = QString::fromLatin1(contentType);
    // Blanks are removed: "text/html; charset=utf-8" becomes "text/html;charset=utf-8". A comma
    // would end the type early in a data address, so such a type falls back to text/html.
    type.remove(QRegularExpression(QStringLiteral("\\s")));
    if (type.isEmpty() || type.contains(u','))
        return QStringLiteral("text/html");
    return type;
}

QByteArray headerValue(const QList<QNetworkCacheMetaData::RawHeader> &headers, const QByteArray &name)
{
    for (const auto &header : headers) {
        // Header names are compared without regard to case, and the first match wins.
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return header.second;
    }
    return {};
}

QNetworkDiskCache *openStore(QObject *parent)
{
    // Parented to the fetch, so it is deleted along with it.
    auto *store = new QNetworkDiskCache(parent);
    store->setCacheDirectory(WebDocumentFetch::storeDirectory());
    return store;
}

} // namespace

WebDocumentFetch::WebDocumentFetch(const QUrl &url, Done done, QObject *parent)
    : QObject(parent), m_url(url), m_done(std::move(done)), m_store(openStore(this))
{
}

WebDocumentFetch::~WebDocumentFetch()
{
    if (m_reply) {
        // Disconnected first, so the finished signal from abort does not reach replyFinished while
        // the fetch is being destroyed.
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

void WebDocumentFetch::start()
{
    // A stored copy is taken whatever its age.
    const QNetworkCacheMetaData stored = m_store->metaData(m_url);
    if (stored.isValid()) {
        // The caller owns the device that data() returns, and unique_ptr deletes it; a valid entry
        // with no data falls through to the network.
        if (const std::unique_ptr<QIODevice> body{m_store->data(m_url)}) {
            // The base is saved by keep; an entry without one resolves against the requested
            // address.
            const QUrl base = stored.attributes().value(kDocumentBaseAttribute).toUrl();
            Result result;
            result.ok = true;
            result.content = body->readAll();
            result.mimeType = documentMimeType(headerValue(stored.rawHeaders(), "Content-Type"));
            result.baseUrl = base.isValid() ? base : m_url;
            result.fromStore = true;
            finish(result);
            return;
        }
    }
    QNetworkRequest request(m_url);
    // Asks for HTML first, with any other type at lower weight.
    request.setRawHeader("Accept", "text/html,application/xhtml+xml,*/*;q=0.8");
    net::TrustStore::applyTo(request);
    m_reply = net::GuardedNetworkAccessManager::shared().get(request);
    // Read as the bytes come: the connection manager reads only a little ahead of its client.
    connect(m_reply, &QNetworkReply::readyRead, this,
            [this] { net::GuardedNetworkAccessManager::readBody(m_reply, m_content); });
    connect(m_reply, &QNetworkReply::finished, this, &WebDocumentFetch::replyFinished);
}

QString WebDocumentFetch::storeDirectory()
{
    return foundation::Paths::cachesDir() + QStringLiteral("/web/documents");
}

void WebDocumentFetch::clearStore()
{
    QNetworkDiskCache store;
    store.setCacheDirectory(storeDirectory());
    store.clear();
}

bool WebDocumentFetch::isStored(const QUrl &url)
{
    QNetworkDiskCache store;
    store.setCacheDirectory(storeDirectory());
    return store.metaData(url).isValid();
}

void WebDocumentFetch::replyFinished()
{
    // Cleared, so the destructor no longer touches this reply; deleteLater keeps it readable for
    // the rest of this method.
    QNetworkReply *reply = std::exchange(m_reply, nullptr);
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    QByteArray content = std::exchange(m_content, {});
    Result result;
    // readBody takes what is left into `content` and returns false over the size limit, which is
    // reported before any network error or status.
    if (!net::GuardedNetworkAccessManager::readBody(reply, content)) {
        result.error =
            QStringLiteral("The document is larger than %1 bytes").arg(net::ReplySizeLimit::maxBytes());
    } else if (reply->error() != QNetworkReply::NoError) {
        result.error = reply->errorString();
    } else if (status < 200 || status > 299) {
        result.error = QStringLiteral("HTTP %1").arg(status);
    } else {
        result.ok = true;
        result.content = std::move(content);
        result.mimeType = documentMimeType(reply->rawHeader("Content-Type"));
        result.baseUrl = reply->url();
        // Only a 200 answer is stored; other 2xx answers are delivered but not kept.
        if (status == 200)
            keep(*reply, result.content);
    }
    finish(result);
}

void WebDocumentFetch::keep(const QNetworkReply &reply, const QByteArray &bytes)
{
    // Matched on the lower-cased header, so "No-Store" counts too.
    if (reply.rawHeader("Cache-Control").toLower().contains("no-store"))
        return;
    QNetworkCacheMetaData metaData;
    metaData.setUrl(m_url);
    metaData.setSaveToDisk(true);
    metaData.setRawHeaders(reply.rawHeaderPairs());
    // The address after redirects, so a later start() from the store resolves links as the network
    // answer did.
    metaData.setAttributes({{kDocumentBaseAttribute, reply.url()}});
    QIODevice *device = m_store->prepare(metaData);
    // prepare gives null when the cache does not take the entry, and nothing is stored.
    if (!device)
        return;
    // A short write removes the entry, so a partial document is never stored.
    if (device->write(bytes) == bytes.size())
        m_store->insert(device);
    else
        m_store->remove(m_url);
}

void WebDocumentFetch::finish(const Result &result)
{
    // The callback may delete this fetch.
    const Done done = std::exchange(m_done, {});
    if (done)
        done(result);
}

} // namespace velunto::ui
