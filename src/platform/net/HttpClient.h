#pragma once

#include "HttpRequest.h"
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

namespace velunto::foundation {
class Timer;
}

namespace velunto::net {

// The app's one transport: every API request, of the request tool and of the form path, is sent by an
// HttpClient. Clients send over the process's shared connection manager (GuardedNetworkAccessManager), so
// connections are reused from one client to the next; each client keeps its own list of requests in flight,
// which can be listed and cancelled without touching another client's.
//
// post() and get() send to full URLs, answered with JSON: a reply is a success when its status is 2xx, its
// content type is acceptable and its body is JSON (or empty); everything else, time-outs and transport
// errors included, is a failure that keeps the status and the body. send() takes a request with its own
// rules (HttpRequest), the form path's among them. A reply body above ReplySizeLimit is a failure (TooLarge)
// without its body. Completions run on the main thread, and never once their context object is gone or the
// request was cancelled. TLS certificates are always verified (system roots plus the optional CA file).
class HttpClient : public QObject
{
    Q_OBJECT
public:
    using Completion = std::function<void(const HttpResult &)>;
    // A sign of life of a request in flight: its status so far (0 before the headers) and its body so far.
    using Progress = std::function<void(int statusCode, const QByteArray &received)>;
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

    // Time from sending a request of post() or get() until it counts as failed, on the app's Clock.
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }
    int timeoutMs() const { return m_timeoutMs; }

    // An extra PEM file of CA certificates trusted besides the system's roots (empty: none). Such a client
    // has connections of its own, apart from the app's.
    void setCaFile(const QString &path);
    QString caFile() const { return m_caFile; }

    // `url` is a full URL as text; spaces, Chinese and other characters illegal in a URL are escaped here,
    // an existing "%XX" is kept. `fields` go URL-encoded into the body, every reserved character escaped.
    // `completion` runs once, unless `context` is destroyed or the request cancelled first; a null context
    // means the client itself. Returns the request's id.
    quint64 post(const QString &url, const FormFields &fields, QObject *context, Completion completion);
    quint64 get(const QString &url, QObject *context, Completion completion);
    // Sends `request` under its own rules; `progress` (may be empty) hears every sign of life before the
    // completion. Context and completion as for post().
    quint64 send(const HttpRequest &request, QObject *context, Completion completion, Progress progress = {});

    // The body received so far of request `id` in flight (empty when it is not in flight).
    QByteArray received(quint64 id) const;
    // The requests in flight, in the order they were sent.
    QList<HttpRequestInfo> requests() const;
    // Whether request `id` is in flight: sent, and neither finished nor cancelled.
    bool isInFlight(quint64 id) const { return m_pending.count(id) != 0; }
    // The requests in flight of every client of the process.
    static QList<HttpRequestInfo> allRequests();
    // Aborts one request in flight; its completion does not run. False when it is not in flight.
    bool cancel(quint64 id);
    // Aborts every request in flight; none of their completions runs.
    void cancelAll();

private:
    struct Pending
    {
        HttpRequestInfo info;
        HttpRequest::Replies replies = HttpRequest::Replies::Json;
        bool timeoutOnInactivity = false;
        QNetworkReply *reply = nullptr;
        foundation::Timer *timer = nullptr;
        QPointer<QObject> context;
        Completion completion;
        Progress progress;
        QByteArray body;
        bool timedOut = false;
    };

    QNetworkAccessManager &network();
    void watch(quint64 id);
    void noteActivity(quint64 id);
    void timeOut(quint64 id);
    void finish(quint64 id);
    // Ends a request taken out of the requests in flight: nothing of it reaches this client again.
    void drop(Pending &pending);
    HttpResult resultOf(Pending &pending) const;
    static std::set<HttpClient *> &liveClients();
    bool isAcceptable(const QByteArray &contentType) const;

    QMap<QByteArray, QByteArray> m_defaultHeaders;
    QStringList m_acceptableContentTypes;
    int m_timeoutMs = kDefaultTimeoutMs;
    QString m_caFile;
    // Unset: the app's trust (TrustStore::appConfiguration()) over the shared manager.
    std::optional<QSslConfiguration> m_sslConfiguration;
    QNetworkAccessManager *m_separateNetwork = nullptr;
    quint64 m_nextId = 1;
    std::map<quint64, Pending> m_pending;
};

} // namespace velunto::net
