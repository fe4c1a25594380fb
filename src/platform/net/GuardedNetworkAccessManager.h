#pragma once

#include <QNetworkAccessManager>
#include <QSet>
#include <QString>

class QNetworkReply;
class QSslCertificate;

namespace velunto::net {

// The connection manager of every client of the app, so that what follows holds for every request:
//
// - Every client sends through the process's one manager, shared(): a connection (and its TLS session)
//   opened for one screen serves the next. A client keeps its requests' lifetime itself (it aborts its own
//   replies when it cancels or goes); the TLS trust is set on each request, never on the manager.
//
// - A reply body above ReplySizeLimit ends its connection: the reply is aborted as soon as its announced
//   length or the bytes received pass the limit, and the connection under it is closed. The network thread
//   reads at most kReadAheadBytes ahead of the client, so nothing much past the limit is ever read from the
//   peer, however fast it writes. A client reads the body as it arrives (readBody()): one that waits for the
//   end of a reply larger than kReadAheadBytes waits for ever. Such a reply reports tooLarge().
// - A server's certificate must name the host in its alternative names, as browsers ask: the name in the
//   certificate's subject is never looked at (the TLS library falls back to it), and a certificate without
//   alternative names is refused. It is checked for every reply: when a connection is made, before its
//   request goes out, and when the reply's headers arrive, whatever connection they came over. A refusal
//   fails every request to that server in flight and every new one, sent nowhere, until no request of the
//   manager is left in flight and its connections are closed: a refused connection is never used again.
//   Such a reply reports wrongHost().
class GuardedNetworkAccessManager : public QNetworkAccessManager
{
    Q_OBJECT
public:
    static constexpr qint64 kReadAheadBytes = 256 * 1024;

    explicit GuardedNetworkAccessManager(QObject *parent = nullptr);

    // The process's manager, for every request that trusts the app's CA file (TrustStore). It lives as long
    // as the process; the process reset closes its connections and forgets its cookies. A reply that nobody
    // takes is deleted once it has finished.
    static GuardedNetworkAccessManager &shared();
    // For a client (`owner`) that trusts other certificates than the app does: a connection keeps the trust
    // it was opened with, so connections are never shared across trusts. Makes `separate` a manager owned by
    // `owner` when it is null, else closes its connections (the client's trust changed).
    static void useSeparate(QNetworkAccessManager *&separate, QObject *owner);

    // Appends what `reply` holds to `body`, unless that passes the limit (or already did): then `body` is
    // emptied, the reply is marked tooLarge() and aborted from the event loop, and the answer is false.
    static bool readBody(QNetworkReply *reply, QByteArray &body);
    static bool tooLarge(const QNetworkReply *reply);
    static bool wrongHost(const QNetworkReply *reply);
    // Whether `certificate` may speak for `host`: one of its alternative names matches.
    static bool certificateNamesHost(const QSslCertificate &certificate, const QString &host);

protected:
    QNetworkReply *createRequest(Operation operation, const QNetworkRequest &request,
                                 QIODevice *outgoingData) override;

private:
    // Scheme, host and port: what a connection is kept for.
    static QString originOf(const QUrl &url);
    void checkCertificate(QNetworkReply *reply);
    void forget(QNetworkReply *reply);

    QSet<QNetworkReply *> m_live;
    QSet<QString> m_refusedOrigins;
};

} // namespace velunto::net
