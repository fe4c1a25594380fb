/*
 * Builds and runs the sandbox: the constructor sizes the connection caps from the open-file limit,
 * and start() opens the database, seeds it when empty, loads TLS, writes the admin token and
 * request log, and registers every handler group before binding the listeners. Each HTTP request
 * goes through dispatch(): an oversized body is refused, admin paths skip faults and logging, and
 * any other path may have a fault applied before or instead of the router's reply. Slow replies
 * finish on the worker pool and come back to the server's thread to be logged and delivered. A
 * timer hands freed heap back to the system after floods of connections or large bodies.
 */
#include "server/SandboxServer.h"

#include "server/AccountHandlers.h"
#include "server/AdminHandlers.h"
#include "server/CircleHandlers.h"
#include "server/GuardedTcpServer.h"
#include "server/MyTaskHandlers.h"
#include "server/ObjectStore.h"
#include "server/PromptHandlers.h"
#include "server/ProofHandlers.h"
#include "server/PushChannel.h"
#include "server/RandomText.h"
#include "server/Seeder.h"
#include "server/TaskDetailHandlers.h"
#include "server/TaskHandlers.h"
#include "server/UserCentreHandlers.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>
#include <QSslConfiguration>
#include <QUrl>

#include <algorithm>
#include <malloc.h>

namespace velunto::sandbox {

namespace {

// The fixed body sent in place of the real reply when a fault asks for a garbage body.
const QByteArray kGarbageBody = "<<garbage>> {\"status\": tru\x01\x02";

// The trim check runs every 2 s; a trim needs the buffered peak to have reached 4 MiB (4194304
// bytes) with nothing buffered now, or at least 256 fewer connections open than at the peak.
constexpr int kTrimIntervalMs = 2000;
constexpr qint64 kTrimAfterBufferedBytes = 4LL * 1024 * 1024;
constexpr int kTrimAfterClosedConnections = 256;

// The connection cap asked for, never above what the open-file limit leaves for the HTTP listeners.
ConnectionLimits cappedLimits(ConnectionLimits limits, const ConnectionBudget &budget)
{
    // A cap of 0 or less means no cap was asked for, so the budget is used as it is; for example,
    // 5000 asked with a budget of 1000 gives 1000, and 0 asked gives 1000.
    limits.maxConnections =
        limits.maxConnections > 0 ? std::min(limits.maxConnections, budget.http) : budget.http;
    return limits;
}

} // namespace

SandboxServer::SandboxServer(SandboxOptions options, QObject *parent)
    : QObject(parent), m_options(std::move(options)),
      m_budget(ConnectionBudget::forOpenFiles(ConnectionBudget::openFileLimit())), m_users(m_db),
      m_tokens(m_db), m_smsCodes(m_db), m_credentials(m_options.clientSecret),
      m_guard(cappedLimits(m_options.limits, m_budget),
              [this](const RefusedRequest &refused) { logRefused(refused); })
{
    // The timer is only started at the end of start(), once the listeners exist.
    m_trimTimer.setInterval(kTrimIntervalMs);
    connect(&m_trimTimer, &QTimer::timeout, this, &SandboxServer::trimMemory);
}

SandboxServer::~SandboxServer()
{
    // The listeners' sockets call into the guard and the log: they go first.
    delete m_http;
    // Deleting these by hand destroys them while m_guard and m_log still exist; left to QObject's
    // child cleanup they would go only after the members were already destroyed.
    delete m_https;
}

bool SandboxServer::start(QString &error)
{
    QDir dataDir(m_options.dataDir);
    if (!dataDir.mkpath(QStringLiteral("."))) {
        error = QStringLiteral("cannot create the data dir ") + m_options.dataDir;
        return false;
    }
    if (!m_db.open(dataDir.filePath(QStringLiteral("sandbox.sqlite")))) {
        error = QStringLiteral("cannot open the database");
        return false;
    }
    // The push ports keep to their share of the open files, so a push flood never takes a login's file.
    m_options.pushLimits.maxConnections = std::min(m_options.pushLimits.maxConnections, m_budget.push);
    m_push = new PushChannel(m_db, m_tokens, m_options.pushLimits, this);
    // Made before seeding because the Seeder stores the seed pictures through it; it is moved into
    // m_groups further down, and m_objectStore keeps a plain pointer to it.
    auto objectStore = std::make_unique<ObjectStore>(m_db, m_tokens);
    m_objectStore = objectStore.get();
    // Seeding only happens on an empty database, so a data dir that was seeded once keeps its
    // state across restarts.
    if (m_db.isEmpty()) {
        Seeder seeder(m_db, m_users, *m_objectStore);
        if (!seeder.seed(m_options.seedDir, error))
            return false;
    }
    if (!m_tls.load(m_options.dataDir)) {
        error = m_tls.error();
        return false;
    }
    if (!writeAdminToken(error))
        return false;
    const QString logFile =
        m_options.logFile.isEmpty() ? dataDir.filePath(QStringLiteral("requests.jsonl")) : m_options.logFile;
    m_log.setMaxFileBytes(m_options.logMaxBytes);
    if (!m_log.open(logFile)) {
        error = QStringLiteral("cannot write the request log ") + logFile;
        return false;
    }
    for (const auto &[path, fault] : m_options.faults)
        m_faults.set(path, fault);
    m_faults.setRandom(m_options.randomFaults);

    m_groups.push_back(std::make_unique<AccountHandlers>(m_db, m_users, m_tokens, m_smsCodes, m_credentials));
    m_groups.push_back(std::make_unique<PromptHandlers>(m_db, m_tokens));
    m_groups.push_back(std::make_unique<CircleHandlers>(m_db, m_tokens, m_credentials));
    // The lambda reads m_httpPort each time it is called, so it gives the port actually bound in
    // listen(), even when port 0 was asked for and the system chose one.
    m_groups.push_back(std::make_unique<TaskHandlers>(m_db, m_tokens, m_credentials, [this] {
        return QStringLiteral("http://127.0.0.1:%1").arg(m_httpPort);
    }));
    m_groups.push_back(std::make_unique<MyTaskHandlers>(
        m_db, m_tokens, [this] { return QStringLiteral("http://127.0.0.1:%1").arg(m_httpPort); }));
    m_groups.push_back(
        std::make_unique<TaskDetailHandlers>(m_db, m_tokens, m_credentials, [this](bool secure) {
            return secure ? QStringLiteral("https://127.0.0.1:%1").arg(m_httpsPort)
                          : QStringLiteral("http://127.0.0.1:%1").arg(m_httpPort);
        }));
    m_groups.push_back(std::make_unique<UserCentreHandlers>(m_db, m_tokens, m_credentials));
    m_groups.push_back(std::make_unique<ProofHandlers>(m_db, m_tokens));
    m_groups.push_back(std::move(objectStore));
    m_groups.push_back(std::make_unique<AdminHandlers>(
        m_adminToken, m_db, m_faults, m_users, m_smsCodes, *m_push, [this](const QString &path) {
            // The count is the sum from both listeners; a listener that does not exist yet adds 0.
            return (m_http ? m_http->release(path) : 0) + (m_https ? m_https->release(path) : 0);
        }));
    for (const auto &group : m_groups)
        group->registerRoutes(m_router);
    if (!listen(error))
        return false;
    m_trimTimer.start();
    // The operator commands of the command line find the running server through this file.
    QSaveFile ready(dataDir.filePath(QStringLiteral("ready.json")));
    if (!ready.open(QIODevice::WriteOnly) || ready.write(QJsonDocument(readyInfo()).toJson()) < 0 ||
        !ready.commit()) {
        error = QStringLiteral("cannot write ready.json");
        return false;
    }
    return true;
}

bool SandboxServer::writeAdminToken(QString &error)
{
    m_adminToken = RandomText::hex(16);
    QSaveFile file(QDir(m_options.dataDir).filePath(QStringLiteral("admin-token")));
    if (!file.open(QIODevice::WriteOnly)) {
        error = QStringLiteral("cannot write the admin token");
        return false;
    }
    // The token file can only be read and written by its owner.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(m_adminToken.toLatin1());
    return file.commit();
}

bool SandboxServer::listen(QString &error)
{
    const auto dispatcher = [this](ApiRequest &request) { return dispatch(request); };
    m_http = new HttpListener(false, m_guard, dispatcher, this);
    // The TCP server is a child of the listener, so deleting the listener deletes it too.
    auto *plainServer = new GuardedTcpServer(m_guard, m_http);
    if (!plainServer->listen(QHostAddress::LocalHost, m_options.httpPort)) {
        error = QStringLiteral("cannot listen on http port %1: %2")
                    .arg(m_options.httpPort)
                    .arg(plainServer->errorString());
        return false;
    }
    m_http->bind(plainServer);
    // serverPort() is the port actually bound, which differs from the option when the option is 0.
    m_httpPort = plainServer->serverPort();

    m_https = new HttpListener(true, m_guard, dispatcher, this);
    auto *secureServer = new GuardedSslServer(m_guard, m_https);
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(m_tls.certificate());
    configuration.setPrivateKey(m_tls.privateKey());
    // The server never asks clients for a certificate.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    secureServer->setSslConfiguration(configuration);
    if (!secureServer->listen(QHostAddress::LocalHost, m_options.httpsPort)) {
        error = QStringLiteral("cannot listen on https port %1: %2")
                    .arg(m_options.httpsPort)
                    .arg(secureServer->errorString());
        return false;
    }
    m_https->bind(secureServer);
    m_httpsPort = secureServer->serverPort();

    if (!m_push->listen(m_options.pushPort)) {
        error = QStringLiteral("cannot listen on push port %1").arg(m_options.pushPort);
        return false;
    }
    // The secure push port uses the same certificate and key as HTTPS.
    if (!m_push->listenSecure(m_options.securePushPort, configuration)) {
        error = QStringLiteral("cannot listen on secure push port %1").arg(m_options.securePushPort);
        return false;
    }
    return true;
}

// Reads m_push and the bound ports, so it can only be called after start() has succeeded.
QJsonObject SandboxServer::readyInfo() const
{
    const QString api = QStringLiteral("http://127.0.0.1:%1").arg(m_httpPort);
    return QJsonObject{
        {"api", api},
        {"secure_api", QStringLiteral("https://127.0.0.1:%1").arg(m_httpsPort)},
        {"cdn", api + QStringLiteral("/cdn")},
        {"upload", api + QStringLiteral("/upload")},
        {"site", api + QStringLiteral("/site/")},
        {"push", QStringLiteral("ws://127.0.0.1:%1/push").arg(m_push->port())},
        {"secure_push", QStringLiteral("wss://127.0.0.1:%1/push").arg(m_push->securePort())},
        {"ca_file", m_tls.caFile()},
        {"admin", QJsonObject{{"url", api + QStringLiteral("/admin")},
                              {"token_file", QDir(m_options.dataDir).filePath("admin-token")}}},
        {"request_log", m_log.filePath()},
        {"connections",
         QJsonObject{{"open_files", m_budget.openFiles}, {"max_http", m_guard.limits().maxConnections}}},
        {"data_dir", QDir(m_options.dataDir).absolutePath()}};
}

Answer SandboxServer::dispatch(ApiRequest &request)
{
    Answer answer;
    // A body sent without a declared length is only known to be too large once it is here.
    if (request.bodySize() > m_guard.limits().maxBodyBytes) {
        answer.reply = ApiReply::refusal(QStringLiteral("请求内容过大"));
        answer.reply.status = 413;
        m_log.append(request, answer.reply.status);
        return answer;
    }
    // Operator actions are neither logged nor subject to faults. What they do may be checked against the
    // request log, so the log is written out first.
    if (request.path().startsWith(QLatin1String(AdminHandlers::kPrefix))) {
        // Flushing first means that anything an admin action reads back from the log file includes
        // every request logged before it.
        m_log.flush();
        answer.reply = m_router.dispatch(request);
        return answer;
    }
    const std::optional<Fault> fault = m_faults.take(request.path());
    if (fault && (fault->hang || fault->drop)) {
        // A hung or dropped request never reaches the router, and it is logged with status 0
        // because no reply is sent.
        m_log.append(request, 0, QJsonObject{{"fault", fault->toJson()}});
        answer.hang = fault->hang;
        answer.drop = fault->drop;
        answer.delayMs = fault->delayMs;
        return answer;
    }
    // A fault that does not replace the reply still lets the router answer, and only adds its
    // delay and hold.
    answer.reply = fault && fault->replacesReply() ? faultReply(*fault, request) : m_router.dispatch(request);
    if (fault) {
        answer.delayMs = fault->delayMs;
        answer.hold = fault->hold;
    }
    const QJsonObject faultNote = fault ? QJsonObject{{"fault", fault->toJson()}} : QJsonObject();
    if (answer.reply.offThread)
        return offThread(request, answer, faultNote);
    log(request, answer.reply, faultNote);
    return answer;
}

void SandboxServer::log(const ApiRequest &request, const ApiReply &reply, const QJsonObject &faultNote)
{
    QJsonObject notes = reply.logNotes;
    // A fault note is inserted over the reply's own notes, so its "fault" key wins if both have
    // one.
    for (auto it = faultNote.begin(); it != faultNote.end(); ++it)
        notes.insert(it.key(), it.value());
    m_log.append(request, reply.status, notes);
}

Answer SandboxServer::offThread(const ApiRequest &request, const Answer &started,
                                const QJsonObject &faultNote)
{
    Answer answer;
    // Everything is captured by value, because the callback runs after dispatch() has returned and
    // the request passed to it may be gone.
    answer.pending = [this, request, started, faultNote](std::function<void(const Answer &)> deliver) {
        const auto work = started.reply.offThread;
        m_workers.start([this, work, request, started, faultNote, deliver] {
            // The work runs on a pool thread and returns a finishing function; that function,
            // which builds the reply, is only called back on the server's thread.
            const std::function<ApiReply()> finish = work();
            // Back on the server's thread; dropped if the server is gone by then.
            QMetaObject::invokeMethod(
                this,
                [this, finish, request, started, faultNote, deliver] {
                    // Copying started keeps the delay and hold that dispatch() set from the fault.
                    Answer finished = started;
                    finished.reply = finish();
                    log(request, finished.reply, faultNote);
                    deliver(finished);
                },
                Qt::QueuedConnection);
        });
    };
    return answer;
}

void SandboxServer::trimMemory()
{
    // Bodies of several megabytes, and the state of thousands of connections, leave the heap in pieces that
    // the allocator keeps for itself: once they are gone, it hands the free pages back. While a flood
    // ebbs, each round trims what has gone so far; the flood counts as over (and the peak is forgotten)
    // once the number of connections holds still.
    const int open = m_guard.connectionCount();
    // Settled means the connection count is the same as at the check 2 s earlier.
    const bool settled = open == m_connectionsAtLastTrimCheck;
    m_connectionsAtLastTrimCheck = open;
    const bool bodiesGone =
        m_guard.bufferedBytes() == 0 && m_guard.takePeakBufferedBytes() >= kTrimAfterBufferedBytes;
    // For example, with a peak of 300 connections and 40 open now, 260 have closed, which is at
    // least 256, so the heap is trimmed.
    const bool floodGone = m_guard.peakConnections() - open >= kTrimAfterClosedConnections;
    if (!bodiesGone && !floodGone)
        return;
    malloc_trim(0);
    // Keeping the peak until the count holds still lets the later rounds of the same ebbing flood
    // trim again.
    if (settled)
        m_guard.resetPeakConnections();
}

void SandboxServer::logRefused(const RefusedRequest &refused)
{
    const qsizetype question = refused.target.indexOf('?');
    // Only the part before the first '?' is the path; the rest becomes the query below.
    const QByteArray rawPath = question < 0 ? refused.target : refused.target.left(question);
    const QString path = QUrl::fromPercentEncoding(rawPath);
    if (path.startsWith(QLatin1String(AdminHandlers::kPrefix)))
        return;
    // A refused request has no headers or body, so the logged request is rebuilt from its method,
    // path and query alone.
    ApiRequest request = ApiRequest::parse(
        refused.method, path, question < 0 ? QByteArray() : refused.target.mid(question + 1), {}, {});
    request.setSecure(refused.secure);
    // The declared size is logged because the body itself was never read.
    m_log.append(request, 413, QJsonObject{{"body_size", refused.declaredBodyBytes}});
}

ApiReply SandboxServer::faultReply(const Fault &fault, const ApiRequest &request) const
{
    ApiReply reply;
    switch (fault.body) {
    case Fault::Body::Normal:
        // A Normal body with a status set gives a generic refusal; without a status, the real
        // reply is kept and only the content type below can change it.
        reply = fault.status ? ApiReply::refusal(QStringLiteral("服务器开小差了，请稍后再试"))
                             : m_router.dispatch(request);
        break;
    case Fault::Body::Garbage:
        reply.body = kGarbageBody;
        break;
    case Fault::Body::Empty:
        reply.body.clear();
        break;
    case Fault::Body::Literal:
        reply.body = fault.literalBody;
        break;
    }
    if (fault.status)
        reply.status = *fault.status;
    if (!fault.contentType.isEmpty())
        reply.contentType = fault.contentType;
    // Notes are cleared even when the router's real reply is kept, so only the fault note reaches
    // the log.
    reply.logNotes = {};
    return reply;
}

} // namespace velunto::sandbox
