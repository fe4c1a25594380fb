/*
 * Starts the sandbox executable on a temporary data dir, reads its JSON ready line into m_info,
 * and then drives it. Admin actions go through postAdmin, sign-in through signIn, and the request
 * log is read from the file the ready line names. m_ready gates admin calls and log flushes. stop
 * saves the ports the sandbox bound so startAgain reuses them. markRequests sets m_mark, where
 * requests() starts reading. The destructor stops the process and turns a bad exit into test
 * failures.
 */
#include "SandboxProcess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTcpSocket>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/prctl.h>

namespace velunto::testing {

namespace {

// The start bound is used twice: once for the process to launch, once more for the ready line.
constexpr int kStartTimeoutMs = 60000;
constexpr int kAdminTimeoutMs = 15000;
constexpr int kStopTimeoutMs = 10000;

// Posts body as compact JSON with the admin token. It blocks in a local event loop until the reply
// finishes or the transfer timeout ends it. Returns the reply's JSON object, or an empty object
// when the reply is no JSON object (timeout, error page).
QJsonObject postAdmin(const QString &apiBase, const QByteArray &adminToken, const QString &action,
                      const QJsonObject &body)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(apiBase + QStringLiteral("/admin/") + action));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    request.setRawHeader("X-Admin-Token", adminToken);
    request.setTransferTimeout(kAdminTimeoutMs);
    QNetworkReply *reply = manager.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that has already finished has already sent its signal, and exec would then never
    // return.
    if (!reply->isFinished())
        loop.exec();
    const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
    // Deleted here, before the manager on this stack goes away at the end of the call.
    delete reply;
    return answer;
}

// Asks the sandbox to write out its request log and waits for the answer without running an event loop:
// requests() is called from wait conditions, where the test's own events must not run again.
void postFlush(const QUrl &api, const QByteArray &adminToken)
{
    // Uses only blocking socket calls. The hand-written request sends Connection: close and a body
    // "{}" whose two bytes match Content-Length.
    QTcpSocket socket;
    socket.connectToHost(api.host(), quint16(api.port()));
    if (!socket.waitForConnected(kAdminTimeoutMs))
        return;
    socket.write("POST /admin/log/flush HTTP/1.1\r\nHost: " + api.authority().toLatin1() +
                 "\r\nX-Admin-Token: " + adminToken +
                 "\r\nContent-Type: application/json\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}");
    const QDeadlineTimer deadline(kAdminTimeoutMs);
    QByteArray answer;
    // Reads until the end of the response headers, the deadline, or a failed wait; the answer is
    // only waited for, never checked. The wait is at least 1 ms, so it never gets a zero or
    // negative timeout.
    while (!answer.contains("\r\n\r\n") && !deadline.hasExpired() &&
           socket.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
        answer += socket.readAll();
}

} // namespace

// If the data dir could not be made, it sets m_error and leaves m_ready false without starting the
// process.
SandboxProcess::SandboxProcess(const QStringList &extraArguments) : m_extraArguments(extraArguments)
{
    if (!m_dataDir.isValid()) {
        m_error = QStringLiteral("no temporary data dir");
        return;
    }
    // The sandbox's stderr goes straight to the test's output, while stdout stays readable for the
    // ready line.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A test that crashes takes its sandbox with it: a sandbox left behind would hold the test's output
    // open and turn the crash into a time-out.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // Port 0 for all four lets the sandbox pick free ports; the ones it took arrive in the ready
    // line.
    start({"0", "0", "0", "0"});
}

// Used for the first start and by startAgain. ports must hold four entries in the order http,
// https, push, secure push.
void SandboxProcess::start(const QStringList &ports)
{
    m_process.start(QStringLiteral(VELUNTO_SANDBOX_BIN),
                    QStringList{"--data-dir", m_dataDir.path(), "--http-port", ports[0], "--https-port",
                                ports[1], "--push-port", ports[2], "--secure-push-port", ports[3], "--config",
                                QStringLiteral(VELUNTO_SOURCE_DIR "/resources/velunto.conf")} +
                        m_extraArguments);
    m_ready = waitForReadyLine();
    if (m_ready) {
        // The token file is read only after the ready line. When it cannot be opened, the token
        // keeps its old value, which is empty on the first start.
        QFile tokenFile(QDir(m_dataDir.path()).filePath(QStringLiteral("admin-token")));
        if (tokenFile.open(QIODevice::ReadOnly))
            m_adminToken = tokenFile.readAll().trimmed();
    }
}

// Two form posts in turn: the login answers with a code under data.code, and the second post
// exchanges that code for the token reply. An empty code ends it with an empty object.
QJsonObject SandboxProcess::signIn(const QString &phone, const QString &password) const
{
    // The sandbox's CA is added to the default trust, so the https login verifies against it.
    QSslConfiguration trust = QSslConfiguration::defaultConfiguration();
    trust.addCaCertificates(QSslCertificate::fromPath(caFile(), QSsl::Pem));
    QNetworkAccessManager manager;
    const auto postForm = [&](const QString &url, const QList<QPair<QString, QString>> &fields) {
        QUrlQuery form;
        form.setQueryItems(fields);
        QNetworkRequest request{QUrl(url)};
        request.setSslConfiguration(trust);
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        request.setTransferTimeout(kAdminTimeoutMs);
        QNetworkReply *reply = manager.post(request, form.toString(QUrl::FullyEncoded).toUtf8());
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        if (!reply->isFinished())
            loop.exec();
        const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
        delete reply;
        return answer;
    };
    const QString code = postForm(secureApiBase() + "/site/login", {{"grant_type", "client_credentials"},
                                                                    {"client_id", "ios"},
                                                                    {"client_secret", clientSecret()},
                                                                    {"authorized", "yes"},
                                                                    {"response_type", "code"},
                                                                    {"state", "xyz"},
                                                                    {"username", phone},
                                                                    {"password", password}})
                             .value("data")
                             .toObject()
                             .value("code")
                             .toString();
    if (code.isEmpty())
        return {};
    // The exchange goes to the plain api base. requests(path) drops trailing question marks, so
    // this path can be looked up as written here.
    return postForm(apiBase() + "/site/GetAccessToken?", {{"grant_type", "authorization_code"},
                                                          {"client_id", "ios"},
                                                          {"client_secret", clientSecret()},
                                                          {"code", code}});
}

// Fails at once when not ready. Before terminating, it reads the port from each URL in m_info, so
// startAgain binds the ports the sandbox actually used instead of zeros.
bool SandboxProcess::stop()
{
    if (!m_ready)
        return false;
    const auto portOf = [this](const char *key) {
        return QString::number(QUrl(m_info.value(QLatin1String(key)).toString()).port());
    };
    m_ports = {portOf("api"), portOf("secure_api"), portOf("push"), portOf("secure_push")};
    m_process.terminate();
    const bool stopped = m_process.waitForFinished(kStopTimeoutMs);
    // If SIGTERM does not end it within the stop bound, it is killed, and the result is false even
    // though the kill worked.
    if (!stopped) {
        m_process.kill();
        m_process.waitForFinished(kStopTimeoutMs);
    }
    // With m_ready false, the destructor does not judge this exit again, and admin calls return
    // empty until startAgain.
    m_ready = false;
    return stopped && m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
}

// Refuses while running, and before any stop, since then no ports are saved. m_info is cleared
// first, so a failed start leaves no old addresses behind.
bool SandboxProcess::startAgain()
{
    if (m_ready || m_ports.isEmpty())
        return false;
    m_info = {};
    start(m_ports);
    return m_ready;
}

SandboxProcess::~SandboxProcess()
{
    if (!m_ready) {
        // It never started, or said why not when it failed to, or the test stopped it and saw how.
        m_process.kill();
        m_process.waitForFinished(kStopTimeoutMs);
        return;
    }
    bool stopped = true;
    // A sandbox that already exited by itself skips the terminate, but its exit is still checked
    // below.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(kStopTimeoutMs)) {
            stopped = false;
            m_process.kill();
            m_process.waitForFinished(kStopTimeoutMs);
        }
    }
    // A crash or a sanitizer report of the sandbox shows only in how it ended.
    EXPECT_TRUE(stopped) << "the sandbox did not stop when told to";
    EXPECT_EQ(m_process.exitStatus(), QProcess::NormalExit) << "the sandbox crashed";
    EXPECT_EQ(m_process.exitCode(), 0) << "the sandbox exited with an error (see its output above)";
}

// Polls stdout in waits of up to 100 ms. It takes the first line that parses as a JSON object with
// an "api" key and drops every other line read. It fails with m_error set when the process ends
// first or the deadline passes.
bool SandboxProcess::waitForReadyLine()
{
    if (!m_process.waitForStarted(kStartTimeoutMs)) {
        m_error = QStringLiteral("the sandbox did not start: ") + m_process.errorString();
        return false;
    }
    const QDeadlineTimer deadline(kStartTimeoutMs);
    while (!deadline.hasExpired()) {
        while (m_process.canReadLine()) {
            const QByteArray line = m_process.readLine().trimmed();
            const QJsonDocument document = QJsonDocument::fromJson(line);
            if (document.isObject() && document.object().contains("api")) {
                m_info = document.object();
                return true;
            }
        }
        if (m_process.state() == QProcess::NotRunning) {
            m_error = QStringLiteral("the sandbox exited with code %1").arg(m_process.exitCode());
            return false;
        }
        m_process.waitForReadyRead(100);
    }
    m_error = QStringLiteral("no ready line from the sandbox");
    return false;
}

// Returns the text after the first line that starts with client_secret=, trimmed. Empty when the
// file cannot be opened or has no such line.
QString SandboxProcess::clientSecret()
{
    QFile file(QStringLiteral(VELUNTO_SOURCE_DIR "/resources/velunto.conf"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1String("client_secret=")))
            return line.mid(QStringLiteral("client_secret=").size()).trimmed();
    }
    return {};
}

void SandboxProcess::flushLog() const
{
    // The sandbox keeps the newest lines in memory for a moment; any admin action writes them out.
    if (m_ready)
        postFlush(QUrl(apiBase()), m_adminToken);
}

namespace {

// Appends each line from offset `from` on that parses as a JSON object and skips the others. A
// file that cannot be opened adds nothing.
void readLog(const QString &path, qint64 from, QList<QJsonObject> &entries)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(from))
        return;
    while (!file.atEnd()) {
        const QJsonDocument document = QJsonDocument::fromJson(file.readLine());
        if (document.isObject())
            entries.append(document.object());
    }
}

} // namespace

// Flushes first, so lines the sandbox still buffers are in the file, then reads from m_mark on.
QList<QJsonObject> SandboxProcess::requests() const
{
    QList<QJsonObject> entries;
    flushLog();
    const QString path = logPath();
    // Example: with the mark at 4000 and a log now 300 bytes long, entries from byte 4000 of the
    // ".1" file come first, then all 300 bytes of the new log.
    if (QFileInfo(path).size() >= m_mark) {
        readLog(path, m_mark, entries);
    } else {
        // The log was full and moved aside after the mark: its end is in the older file.
        readLog(path + QStringLiteral(".1"), m_mark, entries);
        readLog(path, 0, entries);
    }
    return entries;
}

// Flushes before measuring, so lines still in the sandbox's memory count as before the mark.
void SandboxProcess::markRequests()
{
    flushLog();
    m_mark = QFileInfo(logPath()).size();
}

// Compares the logged path exactly, after chopping every trailing question mark. For example,
// "/site/GetAccessToken?" matches entries logged as "/site/GetAccessToken".
QList<QJsonObject> SandboxProcess::requests(const QString &path) const
{
    QString wanted = path;
    while (wanted.endsWith(QLatin1Char('?')))
        wanted.chop(1);
    QList<QJsonObject> entries;
    for (const QJsonObject &entry : requests()) {
        if (entry.value("path").toString() == wanted)
            entries.append(entry);
    }
    return entries;
}

// When the sandbox is not ready, it returns an empty object at once, so every helper below reads
// ok as false.
QJsonObject SandboxProcess::admin(const QString &action, const QJsonObject &body)
{
    if (!m_ready)
        return {};
    return postAdmin(apiBase(), m_adminToken, action, body);
}

// The given path replaces any path key already in the spec.
bool SandboxProcess::setFault(const QString &path, const QJsonObject &spec)
{
    QJsonObject body = spec;
    body.insert("path", path);
    return admin(QStringLiteral("fault"), body).value("ok").toBool();
}

// An empty path sends {} with no path key.
bool SandboxProcess::clearFaults(const QString &path)
{
    return admin(QStringLiteral("faults/clear"), path.isEmpty() ? QJsonObject{} : QJsonObject{{"path", path}})
        .value("ok")
        .toBool();
}

// -1 when the action failed. Otherwise the count the sandbox reports, which is 0 when the reply
// has no released field.
int SandboxProcess::release(const QString &path)
{
    const QJsonObject answer = admin(QStringLiteral("release"), QJsonObject{{"path", path}});
    return answer.value("ok").toBool() ? answer.value("released").toInt() : -1;
}

bool SandboxProcess::passStep(const QString &phone, qint64 stepId)
{
    return admin(QStringLiteral("step"),
                 QJsonObject{{"phone", phone}, {"step_id", stepId}, {"result", "pass"}})
        .value("ok")
        .toBool();
}

bool SandboxProcess::rejectStep(const QString &phone, qint64 stepId, const QString &reason)
{
    return admin(QStringLiteral("step"),
                 QJsonObject{{"phone", phone}, {"step_id", stepId}, {"result", "reject"}, {"reason", reason}})
        .value("ok")
        .toBool();
}

// As with release: -1 on failure, and 0 when "delivered" is missing.
int SandboxProcess::pushToAlias(const QString &alias, const QJsonObject &payload)
{
    const QJsonObject answer =
        admin(QStringLiteral("notify"), QJsonObject{{"alias", alias}, {"payload", payload}});
    return answer.value("ok").toBool() ? answer.value("delivered").toInt() : -1;
}

bool SandboxProcess::setBalance(const QString &phone, const QString &amount)
{
    return admin(QStringLiteral("balance"), QJsonObject{{"phone", phone}, {"balance", amount}})
        .value("ok")
        .toBool();
}

// Asks the sandbox directly; smsCode below reads the request log instead.
QString SandboxProcess::lastSmsCode(const QString &phone)
{
    return admin(QStringLiteral("sms-code"), QJsonObject{{"phone", phone}}).value("code").toString();
}

// Walks the log newest first and takes the first entry with an sms_code whose fields.tel equals
// phone, so older codes for the phone are passed over. Only requests since the mark are seen.
QString SandboxProcess::smsCode(const QString &phone) const
{
    const QList<QJsonObject> log = requests();
    for (auto entry = log.crbegin(); entry != log.crend(); ++entry) {
        if (entry->contains("sms_code") && entry->value("fields").toObject().value("tel").toString() == phone)
            return entry->value("sms_code").toString();
    }
    return QString();
}

bool SandboxProcess::advanceClock(qint64 seconds)
{
    return admin(QStringLiteral("clock"), QJsonObject{{"seconds", seconds}}).value("ok").toBool();
}

} // namespace velunto::testing
