#pragma once

#include "HttpRequestInfo.h"
#include "HttpResult.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSslConfiguration>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>
#include <set>

class QNetworkAccessManager;
class QNetworkReply;

namespace velunto::net {

// The transport of the request tool: form POSTs and GETs to full URLs, answered with JSON. Each client has
// its own connection manager and its own list of requests in flight, which can be listed and cancelled.
//
// A reply is a success when its status is 2xx, its content type is acceptable and its body is JSON (or
// empty); everything else, time-outs and transport errors included, is a failure that keeps the status and
// the body. A reply body above ReplySizeLimit is a failure (TooLarge) without its body. Completions run on
// the main thread, and never once their context object is gone or the request was cancelled. TLS certificates
// are always verified (system roots plus the optional CA file).
class HttpClient : public QObject
{
    Q_OBJECT
public:
    using Completion = std::function<void(const HttpResult &)>;
    using FormFields = QList<QPair<QString, QString>>;

    static constexpr int kDefaultTimeoutMs = 60000;

    explicit HttpClient(QObject *parent = nullptr);
    ~HttpClient() override;

    // Headers sent with every request (the Accept header goes here).
    void setDefaultHeader(const QByteArray &name, const QByteArray &value);
    QByteArray defaultHeader(const QByteArray &name) const { return m_defaultHeaders.value(name); }

    // Media types a successful reply may have; compared without parameters and case.
    void setAcceptableContentTypes(const QStringList &types) { m_acceptableContentTypes = types; }
    QStringList acceptableContentTypes() const { return m_acceptableContentTypes; }
    static QStringList defaultAcceptableContentTypes();

    // Time from sending a request until it counts as failed, on the app's Clock.
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }
    int timeoutMs() const { return m_timeoutMs; }

    // An extra PEM file of CA certificates trusted besides the system's roots (empty: none).
    void setCaFile(const QString &path);
    QString caFile() const { return m_caFile; }

    // `url` is a full URL as text; spaces, Chinese and other characters illegal in a URL are escaped here,
    // an existing "%XX" is kept. `fields` go URL-encoded into the body, every reserved character escaped.
    // `completion` runs once, unless `context` is destroyed or the request cancelled first; a null context
    // means the client itself. Returns the request's id.
    quint64 post(const QString &url, const FormFields &fields, QObject *context, Completion completion);
    quint64 get(const QString &url, QObject *context, Completion completion);

    // The requests in flight, in the order they were sent.
    QList<HttpRequestInfo> requests() const;
    // The requests in flight of every client of the process.
    static QList<HttpRequestInfo> allRequests();
    // Aborts every request in flight; none of their completions runs.
    void cancelAll();

private:
    struct Pending
    {
        HttpRequestInfo info;
        QNetworkReply *reply = nullptr;
        QPointer<QObject> context;
        Completion completion;
        bool timedOut = false;
        bool tooLarge = false;
    };

    quint64 send(const QByteArray &method, const QString &url, const QByteArray &body, QObject *context,
                 Completion completion);
    void timeOut(quint64 id);
    void finish(quint64 id);
    HttpResult resultOf(const Pending &pending) const;
    static std::set<HttpClient *> &liveClients();
    bool isAcceptable(const QByteArray &contentType) const;

    QNetworkAccessManager *m_manager;
    QMap<QByteArray, QByteArray> m_defaultHeaders;
    QStringList m_acceptableContentTypes;
    int m_timeoutMs = kDefaultTimeoutMs;
    QString m_caFile;
    // Unset: the app's trust (TrustStore::appConfiguration()).
    std::optional<QSslConfiguration> m_sslConfiguration;
    quint64 m_nextId = 1;
    std::map<quint64, Pending> m_pending;
};

} // namespace velunto::net
