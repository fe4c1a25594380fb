/*
 * Sends HTTP requests over the shared or a per-client connection manager and tracks each one in a
 * Pending entry keyed by an increasing id. send() builds the wire request, with the request's own
 * headers overriding the defaults and the client's trust set on it, then posts multipart, posts
 * URL-encoded, or gets. It also starts a timer owned by the reply and has watch() connect the
 * reply's signals. Each sign of life drains the reply into the entry's body under the size limit,
 * restarts an inactivity timer when asked, and feeds the progress callback. finish() removes the
 * entry and has resultOf() classify the outcome in a fixed priority order. cancel(), cancelAll()
 * and the destructor remove entries without running their completions.
 */
#include "HttpClient.h"

#include "GuardedNetworkAccessManager.h"
#include "ReplyBody.h"
#include "ReplySizeLimit.h"
#include "TrustStore.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/UrlCoding.h"

#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <algorithm>
#include <optional>

namespace velunto::net {

namespace {

QByteArray mediaType(const QByteArray &contentType)
{
    // Drops parameters and case: "Text/HTML; charset=UTF-8" gives "text/html". An empty header
    // gives an empty type.
    return contentType.split(';').first().trimmed().toLower();
}

// A name or file name inside a quoted Content-Disposition parameter: quotes and line breaks are escaped
// so that a value can never end the parameter or the header early.
QByteArray dispositionParameter(const QString &text)
{
    // For example, a"b becomes a%22b.
    return text.toUtf8().replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
}

QHttpMultiPart *multipartFormBody(const QList<QPair<QString, QString>> &values,
                                  const QList<FormFilePart> &files)
{
    // The multipart has no parent here. send() gives it to the reply, so it lives exactly as long
    // as the upload can need it.
    auto *multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (const auto &[name, value] : values) {
        QHttpPart part;
        part.setRawHeader("Content-Disposition", "form-data; name=\"" + dispositionParameter(name) + '"');
        part.setBody(value.toUtf8());
        multipart->append(part);
    }
    for (const FormFilePart &file : files) {
        QHttpPart part;
        part.setRawHeader("Content-Disposition", "form-data; name=\"" + dispositionParameter(file.fieldName) +
                                                     "\"; filename=\"" + dispositionParameter(file.fileName) +
                                                     '"');
        // A file part without a content type is sent as application/octet-stream.
        part.setRawHeader("Content-Type", file.contentType.isEmpty() ? QByteArray("application/octet-stream")
                                                                     : file.contentType.toUtf8());
        part.setBody(file.data);
        multipart->append(part);
    }
    return multipart;
}

} // namespace

HttpClient::HttpClient(QObject *parent)
    : QObject(parent), m_acceptableContentTypes(defaultAcceptableContentTypes())
{
    // Registers the client so that allRequests() can list it. The destructor unregisters it.
    liveClients().insert(this);
}

HttpClient::~HttpClient()
{
    liveClients().erase(this);
    // Cancelling on destruction means that no completion or progress callback can reach a
    // destroyed client.
    cancelAll();
}

std::set<HttpClient *> &HttpClient::liveClients()
{
    // Clients live on the main thread only.
    static std::set<HttpClient *> clients;
    return clients;
}

QList<HttpRequestInfo> HttpClient::allRequests()
{
    QList<HttpRequestInfo> all;
    for (const HttpClient *client : liveClients())
        all += client->requests();
    return all;
}

QStringList HttpClient::defaultAcceptableContentTypes()
{
    return {QStringLiteral("application/json"), QStringLiteral("text/json"),
            QStringLiteral("text/javascript"), QStringLiteral("text/html"), QStringLiteral("text/plain")};
}

void HttpClient::setDefaultHeader(const QByteArray &name, const QByteArray &value)
{
    // Only a null value removes a default header. An empty but non-null value is sent as an empty
    // header.
    if (value.isNull())
        m_defaultHeaders.remove(name);
    else
        m_defaultHeaders.insert(name, value);
}

void HttpClient::setCaFile(const QString &path)
{
    m_caFile = path;
    m_sslConfiguration = TrustStore::configuration(path);
    // Any call, even with an empty path, moves the client to its own manager. A repeated call
    // closes that manager's connections, so none opened under the old trust is reused.
    GuardedNetworkAccessManager::useSeparate(m_separateNetwork, this);
}

QNetworkAccessManager &HttpClient::network()
{
    return m_separateNetwork ? *m_separateNetwork : GuardedNetworkAccessManager::shared();
}

quint64 HttpClient::post(const QString &url, const FormFields &fields, QObject *context,
                         Completion completion)
{
    HttpRequest request;
    request.method = "POST";
    request.url = QUrl(foundation::UrlCoding::escapeUrl(url.trimmed()), QUrl::StrictMode);
    request.fields = fields;
    request.timeoutMs = m_timeoutMs;
    return send(request, context, std::move(completion));
}

quint64 HttpClient::get(const QString &url, QObject *context, Completion completion)
{
    HttpRequest request;
    request.url = QUrl(foundation::UrlCoding::escapeUrl(url.trimmed()), QUrl::StrictMode);
    request.timeoutMs = m_timeoutMs;
    return send(request, context, std::move(completion));
}

quint64 HttpClient::send(const HttpRequest &request, QObject *context, Completion completion,
                         Progress progress)
{
    QNetworkRequest wire(request.url);
    // A default header is skipped when the request sets a header of exactly the same name, so the
    // request's value wins.
    for (auto header = m_defaultHeaders.cbegin(); header != m_defaultHeaders.cend(); ++header) {
        if (!request.headers.contains(header.key()))
            wire.setRawHeader(header.key(), header.value());
    }
    for (auto header = request.headers.cbegin(); header != request.headers.cend(); ++header)
        wire.setRawHeader(header.key(), header.value());
    TrustStore::applyTo(wire, m_sslConfiguration);

    QNetworkReply *reply;
    if (request.method == "POST" && !request.files.isEmpty()) {
        QHttpMultiPart *multipart = multipartFormBody(request.fields, request.files);
        reply = network().post(wire, multipart);
        // The multipart is owned by the reply and freed with it.
        multipart->setParent(reply);
    } else if (request.method == "POST") {
        // The content type is set only for URL-encoded bodies. A multipart post carries its own
        // type, with its boundary.
        wire.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/x-www-form-urlencoded"));
        reply = network().post(wire, foundation::UrlCoding::formBody(request.fields));
    } else {
        reply = network().get(wire);
    }

    // Ids start at 1 and grow for the life of the client, so 0 never names a request; FormRequest
    // relies on this for "not sent".
    const quint64 id = m_nextId++;
    Pending &pending = m_pending[id];
    pending.info = {id, request.method, wire.url()};
    pending.replies = request.replies;
    pending.timeoutOnInactivity = request.timeoutOnInactivity;
    pending.reply = reply;
    // A null context stands for the client. Held as a QPointer, the context turns null once
    // destroyed, and then finish() skips the completion.
    pending.context = context ? context : this;
    pending.completion = std::move(completion);
    pending.progress = std::move(progress);
    // The timer is a child of the reply, so it goes when the reply is deleted.
    pending.timer = new foundation::Timer(reply);
    pending.timer->setCallback([this, id] { timeOut(id); });
    pending.timer->start(request.timeoutMs);
    watch(id);
    return id;
}

void HttpClient::watch(quint64 id)
{
    QNetworkReply *reply = m_pending.at(id).reply;
    // Every connection has this client as its receiver, so drop()'s disconnect(this) cuts them all
    // at once.
    connect(reply, &QNetworkReply::finished, this, [this, id] { finish(id); });
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, id] { noteActivity(id); });
    connect(reply, &QNetworkReply::uploadProgress, this, [this, id] { noteActivity(id); });
    connect(reply, &QNetworkReply::readyRead, this, [this, id] { noteActivity(id); });
}

void HttpClient::noteActivity(quint64 id)
{
    const auto found = m_pending.find(id);
    // Once the reply is marked too large, nothing more is read, and finish() will report TooLarge.
    if (found == m_pending.end() || GuardedNetworkAccessManager::tooLarge(found->second.reply))
        return;
    Pending &pending = found->second;
    QNetworkReply *reply = pending.reply;
    // A body above the limit ends the request before it is held in memory: at once, so that the network
    // thread stops reading it.
    if (!GuardedNetworkAccessManager::readBody(reply, pending.body)) {
        reply->abort();
        return;
    }
    // Without the inactivity rule the timer keeps running from send(), so the limit counts from
    // sending, not from the last data.
    if (pending.timeoutOnInactivity)
        pending.timer->start();
    if (pending.progress && pending.context)
        pending.progress(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), pending.body);
}

QByteArray HttpClient::received(quint64 id) const
{
    const auto found = m_pending.find(id);
    return found == m_pending.end() ? QByteArray() : found->second.body;
}

QList<HttpRequestInfo> HttpClient::requests() const
{
    QList<HttpRequestInfo> infos;
    for (const auto &[id, pending] : m_pending)
        infos << pending.info;
    return infos;
}

bool HttpClient::cancel(quint64 id)
{
    const auto found = m_pending.find(id);
    if (found == m_pending.end())
        return false;
    // The entry is moved out and erased before it is dropped.
    Pending cancelled = std::move(found->second);
    m_pending.erase(found);
    drop(cancelled);
    return true;
}

void HttpClient::cancelAll()
{
    std::map<quint64, Pending> cancelled;
    // Swapping empties m_pending before any reply is touched, so the requests in flight are
    // already gone while they are being dropped.
    cancelled.swap(m_pending);
    for (auto &[id, pending] : cancelled)
        drop(pending);
}

void HttpClient::drop(Pending &pending)
{
    // The reply (and its timer) goes later, but its time-out must not call back into this client, which may
    // be gone by then: the manager outlives its clients.
    pending.timer->stop();
    // Disconnecting must come before abort(): abort emits finished, which would otherwise run
    // finish() and the completion.
    pending.reply->disconnect(this);
    pending.reply->abort();
    pending.reply->deleteLater();
}

void HttpClient::timeOut(quint64 id)
{
    const auto found = m_pending.find(id);
    if (found == m_pending.end())
        return;
    // The flag makes resultOf() report Timeout rather than the abort's transport error.
    found->second.timedOut = true;
    found->second.reply->abort();
}

void HttpClient::finish(quint64 id)
{
    const auto found = m_pending.find(id);
    if (found == m_pending.end())
        return;
    // The entry is taken out before the completion runs, so a completion that cancels or sends
    // requests sees a consistent map.
    Pending pending = std::move(found->second);
    m_pending.erase(found);
    pending.timer->stop();
    // deleteLater() keeps the reply readable for resultOf() below.
    pending.reply->deleteLater();
    if (!pending.context || !pending.completion)
        return;
    pending.completion(resultOf(pending));
}

HttpResult HttpClient::resultOf(Pending &pending) const
{
    QNetworkReply *reply = pending.reply;
    HttpResult result;
    result.requestId = pending.info.id;
    result.method = pending.info.method;
    result.url = pending.info.url;
    result.statusCode = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool tooLarge = GuardedNetworkAccessManager::tooLarge(reply);
    if (tooLarge)
        pending.body.clear();
    else if (reply->isOpen())
        pending.body += reply->readAll();
    result.body = pending.body;
    const QByteArray contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    result.contentType = contentType;
    // Only the Json rule parses the body.
    const bool checksJson = pending.replies == HttpRequest::Replies::Json;
    ReplyBody read;
    if (checksJson) {
        read = ReplyBody::read(result.body, contentType);
        if (read.json)
            result.json = *read.json;
    }

    // The order decides what wins: too large, then timed out, then wrong host, then no HTTP
    // status. Only after these are the reply's own rules applied.
    if (tooLarge) {
        result.error = HttpError::TooLarge;
        result.errorString =
            QStringLiteral("The reply is larger than %1 bytes").arg(ReplySizeLimit::maxBytes());
    } else if (pending.timedOut) {
        result.error = HttpError::Timeout;
        result.errorString = QStringLiteral("The request timed out");
    } else if (GuardedNetworkAccessManager::wrongHost(reply)) {
        result.error = HttpError::Transport;
        result.errorString = QStringLiteral("The server's certificate is not for %1").arg(result.url.host());
    } else if (result.statusCode == 0) {
        result.error = HttpError::Transport;
        result.errorString = reply->errorString();
    } else if (!checksJson) {
        // Under any rule but Json, every status except 401 is a success, with its body: a 500
        // reply succeeds.
        result.succeeded = result.statusCode != 401;
        if (!result.succeeded) {
            result.error = HttpError::Unauthorized;
            result.errorString = reply->errorString();
        }
    } else if (result.statusCode < 200 || result.statusCode > 299) {
        result.error = HttpError::Status;
        result.errorString = QStringLiteral("HTTP status %1").arg(result.statusCode);
    } else if (!(read.empty && contentType.isEmpty()) && !isAcceptable(contentType)) {
        result.error = HttpError::ContentType;
        result.errorString =
            QStringLiteral("Unacceptable content type: %1").arg(QString::fromLatin1(contentType));
    } else if (!read.empty && !read.json) {
        result.error = HttpError::MalformedJson;
        result.errorString = QStringLiteral("The reply is not JSON");
    } else {
        result.succeeded = true;
        const auto type = result.json.typeId();
        // A JSON scalar such as 42 still succeeds, but result.json is left empty.
        if (type != QMetaType::QVariantMap && type != QMetaType::QVariantList)
            result.json = QVariant();
    }
    return result;
}

bool HttpClient::isAcceptable(const QByteArray &contentType) const
{
    // The header's media type is matched against the list without regard to case.
    return m_acceptableContentTypes.contains(QString::fromLatin1(mediaType(contentType)),
                                             Qt::CaseInsensitive);
}

} // namespace velunto::net
