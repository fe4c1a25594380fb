#include "HttpClient.h"

#include "GuardedNetworkAccessManager.h"
#include "ReplyBody.h"
#include "ReplySizeLimit.h"
#include "TrustStore.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/UrlCoding.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <algorithm>
#include <optional>

namespace velunto::net {

namespace {

QByteArray mediaType(const QByteArray &contentType)
{
    return contentType.split(';').first().trimmed().toLower();
}

} // namespace

HttpClient::HttpClient(QObject *parent)
    : QObject(parent), m_manager(new GuardedNetworkAccessManager(this)),
      m_acceptableContentTypes(defaultAcceptableContentTypes())
{
    liveClients().insert(this);
}

HttpClient::~HttpClient()
{
    liveClients().erase(this);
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
    if (value.isNull())
        m_defaultHeaders.remove(name);
    else
        m_defaultHeaders.insert(name, value);
}

void HttpClient::setCaFile(const QString &path)
{
    m_caFile = path;
    m_sslConfiguration = TrustStore::configuration(path);
}

quint64 HttpClient::post(const QString &url, const FormFields &fields, QObject *context,
                         Completion completion)
{
    return send("POST", url, foundation::UrlCoding::formBody(fields), context, std::move(completion));
}

quint64 HttpClient::get(const QString &url, QObject *context, Completion completion)
{
    return send("GET", url, QByteArray(), context, std::move(completion));
}

quint64 HttpClient::send(const QByteArray &method, const QString &url, const QByteArray &body,
                         QObject *context, Completion completion)
{
    QNetworkRequest request(QUrl(foundation::UrlCoding::escapeUrl(url.trimmed()), QUrl::StrictMode));
    for (auto header = m_defaultHeaders.cbegin(); header != m_defaultHeaders.cend(); ++header)
        request.setRawHeader(header.key(), header.value());
    TrustStore::applyTo(request, m_sslConfiguration);

    QNetworkReply *reply;
    if (method == "POST") {
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QByteArray("application/x-www-form-urlencoded"));
        reply = m_manager->post(request, body);
    } else {
        reply = m_manager->get(request);
    }

    const quint64 id = m_nextId++;
    Pending &pending = m_pending[id];
    pending.info = {id, method, request.url()};
    pending.reply = reply;
    pending.context = context ? context : this;
    pending.completion = std::move(completion);

    connect(reply, &QNetworkReply::finished, this, [this, id] { finish(id); });
    // A body above the limit ends the request before it is held in memory.
    const auto checkSize = [this, id] {
        const auto found = m_pending.find(id);
        if (found == m_pending.end() || found->second.tooLarge)
            return;
        QNetworkReply *answer = found->second.reply;
        const QVariant declared = answer->header(QNetworkRequest::ContentLengthHeader);
        if (ReplySizeLimit::exceeded(declared.isValid() ? declared.toLongLong() : -1,
                                     answer->bytesAvailable())) {
            found->second.tooLarge = true;
            answer->abort();
        }
    };
    connect(reply, &QNetworkReply::metaDataChanged, this, checkSize);
    connect(reply, &QNetworkReply::readyRead, this, checkSize);
    auto *timer = new foundation::Timer(reply);
    timer->setCallback([this, id] { timeOut(id); });
    timer->start(m_timeoutMs);
    return id;
}

QList<HttpRequestInfo> HttpClient::requests() const
{
    QList<HttpRequestInfo> infos;
    for (const auto &[id, pending] : m_pending)
        infos << pending.info;
    return infos;
}

void HttpClient::cancelAll()
{
    std::map<quint64, Pending> cancelled;
    cancelled.swap(m_pending);
    for (auto &[id, pending] : cancelled) {
        pending.reply->disconnect(this);
        pending.reply->abort();
        pending.reply->deleteLater();
    }
}

void HttpClient::timeOut(quint64 id)
{
    const auto found = m_pending.find(id);
    if (found == m_pending.end())
        return;
    found->second.timedOut = true;
    found->second.reply->abort();
}

void HttpClient::finish(quint64 id)
{
    const auto found = m_pending.find(id);
    if (found == m_pending.end())
        return;
    const Pending pending = std::move(found->second);
    m_pending.erase(found);
    pending.reply->deleteLater();
    if (!pending.context || !pending.completion)
        return;
    pending.completion(resultOf(pending));
}

HttpResult HttpClient::resultOf(const Pending &pending) const
{
    QNetworkReply *reply = pending.reply;
    HttpResult result;
    result.requestId = pending.info.id;
    result.method = pending.info.method;
    result.url = pending.info.url;
    result.statusCode = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool tooLarge = pending.tooLarge || GuardedNetworkAccessManager::tooLarge(reply);
    result.body = reply->isOpen() && !tooLarge ? reply->readAll() : QByteArray();
    const QByteArray contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    result.contentType = contentType;
    ReplyBody read = ReplyBody::read(result.body, contentType);
    const bool empty = read.empty;
    const std::optional<QVariant> &json = read.json;
    if (json)
        result.json = *json;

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
    } else if (result.statusCode < 200 || result.statusCode > 299) {
        result.error = HttpError::Status;
        result.errorString = QStringLiteral("HTTP status %1").arg(result.statusCode);
    } else if (!(empty && contentType.isEmpty()) && !isAcceptable(contentType)) {
        result.error = HttpError::ContentType;
        result.errorString =
            QStringLiteral("Unacceptable content type: %1").arg(QString::fromLatin1(contentType));
    } else if (!empty && !json) {
        result.error = HttpError::MalformedJson;
        result.errorString = QStringLiteral("The reply is not JSON");
    } else {
        result.succeeded = true;
        const auto type = result.json.typeId();
        if (type != QMetaType::QVariantMap && type != QMetaType::QVariantList)
            result.json = QVariant();
    }
    return result;
}

bool HttpClient::isAcceptable(const QByteArray &contentType) const
{
    return m_acceptableContentTypes.contains(QString::fromLatin1(mediaType(contentType)),
                                             Qt::CaseInsensitive);
}

} // namespace velunto::net
