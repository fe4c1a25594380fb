#include "GuardedNetworkAccessManager.h"

#include "ReplySizeLimit.h"
#include "TrustStore.h"
#include "platform/foundation/ProcessReset.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QUrl>

namespace velunto::net {

namespace {

constexpr char kTooLarge[] = "velunto.tooLarge";
constexpr char kWrongHost[] = "velunto.wrongHost";

// From the event loop: the client's own handlers of the signal being sent still find their reply whole. Until
// then the full read buffer holds the network thread back.
void abortSoon(QNetworkReply *reply)
{
    QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
}

// When `bytes` (or the length the reply declares) passes the limit: marks the reply too large, aborts it from
// the event loop and answers true.
bool refuseIfPastLimit(QNetworkReply *reply, qint64 bytes)
{
    const QVariant declared = reply->header(QNetworkRequest::ContentLengthHeader);
    if (!ReplySizeLimit::exceeded(declared.isValid() ? declared.toLongLong() : -1, bytes))
        return false;
    reply->setProperty(kTooLarge, true);
    abortSoon(reply);
    return true;
}

void refuseIfTooLarge(QNetworkReply *reply, qint64 received)
{
    if (reply->property(kTooLarge).toBool() || !reply->isRunning())
        return;
    refuseIfPastLimit(reply, std::max(received, reply->bytesAvailable()));
}

void setReadAhead(QNetworkReply *reply)
{
    reply->setReadBufferSize(GuardedNetworkAccessManager::kReadAheadBytes);
}

// The network thread learns the reply's read buffer size only once it holds the request, and forgets it with
// a new request: a GET starts at once, a POST from the event loop, and a redirect starts a new request from
// the event loop after the signal. Without the size, the network thread reads the connection as fast as the
// peer writes, whatever the client reads, and an abort reaches it only once it paused.
void keepReadAheadBounded(QNetworkReply *reply)
{
    setReadAhead(reply);
    QMetaObject::invokeMethod(
        reply, [reply] { setReadAhead(reply); }, Qt::QueuedConnection);
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply] {
        QMetaObject::invokeMethod(
            reply,
            [reply] {
                QMetaObject::invokeMethod(
                    reply, [reply] { setReadAhead(reply); }, Qt::QueuedConnection);
            },
            Qt::QueuedConnection);
    });
}

bool dnsNameMatches(const QString &pattern, const QString &host)
{
    const QString name = pattern.toLower();
    if (name == host)
        return true;
    // "*.example.com" stands for one label, never for an address.
    if (!name.startsWith(QLatin1String("*.")) || name.indexOf(QLatin1Char('*'), 1) >= 0 ||
        !QHostAddress(host).isNull())
        return false;
    const qsizetype dot = host.indexOf(QLatin1Char('.'));
    return dot > 0 && host.mid(dot) == name.mid(1) && name.count(QLatin1Char('.')) >= 2;
}

} // namespace

GuardedNetworkAccessManager::GuardedNetworkAccessManager(QObject *parent) : QNetworkAccessManager(parent) {}

namespace {

struct SharedNetwork
{
    GuardedNetworkAccessManager *manager = nullptr;
    // The app's CA file when the open connections were made.
    QString caFile;
};

SharedNetwork &sharedNetwork()
{
    static SharedNetwork network;
    return network;
}

// No connection, cookie or credential of an earlier use is left.
const foundation::ProcessReset::Entry kSharedNetworkReset(foundation::ProcessReset::Stage::Platform, [] {
    SharedNetwork &network = sharedNetwork();
    if (!network.manager)
        return;
    network.manager->clearAccessCache();
    network.manager->setCookieJar(new QNetworkCookieJar);
    network.caFile = TrustStore::appCaFile();
});

} // namespace

GuardedNetworkAccessManager &GuardedNetworkAccessManager::shared()
{
    SharedNetwork &network = sharedNetwork();
    if (!network.manager) {
        // Never deleted: clients hold its replies until their own end, whenever that comes. Its thread
        // stops with the application.
        network.manager = new GuardedNetworkAccessManager;
        // A client deletes the replies it takes; this catches one whose owner went without aborting it.
        network.manager->setAutoDeleteReplies(true);
        network.caFile = TrustStore::appCaFile();
        qAddPostRoutine([] { sharedNetwork().manager->clearConnectionCache(); });
    } else if (network.caFile != TrustStore::appCaFile()) {
        // Open connections keep the trust they were made with.
        network.manager->clearConnectionCache();
        network.caFile = TrustStore::appCaFile();
    }
    return *network.manager;
}

void GuardedNetworkAccessManager::useSeparate(QNetworkAccessManager *&separate, QObject *owner)
{
    if (separate)
        separate->clearConnectionCache();
    else
        separate = new GuardedNetworkAccessManager(owner);
}

bool GuardedNetworkAccessManager::readBody(QNetworkReply *reply, QByteArray &body)
{
    if (tooLarge(reply) || refuseIfPastLimit(reply, body.size() + reply->bytesAvailable())) {
        body.clear();
        return false;
    }
    body += reply->readAll();
    return true;
}

bool GuardedNetworkAccessManager::tooLarge(const QNetworkReply *reply)
{
    return reply && reply->property(kTooLarge).toBool();
}

bool GuardedNetworkAccessManager::wrongHost(const QNetworkReply *reply)
{
    return reply && reply->property(kWrongHost).toBool();
}

bool GuardedNetworkAccessManager::certificateNamesHost(const QSslCertificate &certificate,
                                                       const QString &host)
{
    const auto names = certificate.subjectAlternativeNames();
    const QString wanted = host.toLower();
    const QHostAddress address(host);
    for (auto name = names.cbegin(); name != names.cend(); ++name) {
        if (name.key() == QSsl::IpAddressEntry && !address.isNull() && QHostAddress(name.value()) == address)
            return true;
        if (name.key() == QSsl::DnsEntry && dnsNameMatches(name.value(), wanted))
            return true;
    }
    return false;
}

QNetworkReply *GuardedNetworkAccessManager::createRequest(Operation operation, const QNetworkRequest &request,
                                                          QIODevice *outgoingData)
{
    if (m_refusedOrigins.contains(originOf(request.url()))) {
        // An idle connection to that server may be one whose certificate nobody checked (one that finished
        // its handshake after its request had gone elsewhere): nothing is sent there until it is closed.
        QNetworkRequest nowhere(request);
        nowhere.setUrl(QUrl(QStringLiteral("refused:")));
        QNetworkReply *refused = QNetworkAccessManager::createRequest(operation, nowhere, outgoingData);
        refused->setProperty(kWrongHost, true);
        return refused;
    }
    QNetworkReply *reply = QNetworkAccessManager::createRequest(operation, request, outgoingData);
    m_live.insert(reply);
    connect(reply, &QObject::destroyed, this, [this, reply] { forget(reply); });
    keepReadAheadBounded(reply);
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply] { refuseIfTooLarge(reply, 0); });
    connect(reply, &QNetworkReply::readyRead, reply, [reply] { refuseIfTooLarge(reply, 0); });
    connect(reply, &QNetworkReply::downloadProgress, reply,
            [reply](qint64 received, qint64) { refuseIfTooLarge(reply, received); });
    // Emitted for a new connection, while the network thread waits, before the request goes out.
    connect(reply, &QNetworkReply::encrypted, this, [this, reply] { checkCertificate(reply); });
    // Every reply, whatever connection it came over.
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] { checkCertificate(reply); });
    return reply;
}

QString GuardedNetworkAccessManager::originOf(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme + QStringLiteral("://") + url.host().toLower() + QLatin1Char(':') +
           QString::number(url.port(scheme == QLatin1String("https") ? 443 : 80));
}

void GuardedNetworkAccessManager::checkCertificate(QNetworkReply *reply)
{
    if (wrongHost(reply) || reply->url().scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 ||
        certificateNamesHost(reply->sslConfiguration().peerCertificate(), reply->url().host()))
        return;
    // Every request to that server fails, those in flight too (one may be about to go over a connection that
    // was never checked), until its connections are closed.
    const QString origin = originOf(reply->url());
    m_refusedOrigins.insert(origin);
    const QSet<QNetworkReply *> live = m_live;
    for (QNetworkReply *other : live) {
        if (m_live.contains(other) && !wrongHost(other) && originOf(other->url()) == origin) {
            other->setProperty(kWrongHost, true);
            other->abort();
        }
    }
}

void GuardedNetworkAccessManager::forget(QNetworkReply *reply)
{
    m_live.remove(reply);
    if (m_live.isEmpty() && !m_refusedOrigins.isEmpty()) {
        // Nothing in flight: the connections to a refused server can go, and it may be tried afresh.
        m_refusedOrigins.clear();
        clearConnectionCache();
    }
}

} // namespace velunto::net
