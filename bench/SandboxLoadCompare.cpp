// Sandbox load: the task prompt path at concurrency 1, 16 and 64 against the sandbox and against a bare Qt
// HTTP server (bench/BareHttpServer.cpp) that answers the sandbox's own reply body and does nothing else.
// Each client keeps one connection and sends its next request when the answer is in. Prints one line per
// figure: name, ours, unit, baseline, unit, ratio (ours / baseline).
//   sandbox_load_compare [SECONDS per run (default 3)]
// With --mix, instead: CLIENTS clients (default 200) each log in over https, exchange the code and ask for
// the task prompt, again and again for SECONDS (default 30); prints the errors, the task prompt's p99 and
// the sandbox's resident memory before and after (no baseline).
//   sandbox_load_compare --mix [SECONDS [CLIENTS]]
#include "support/SandboxProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace {

using velunto::testing::SandboxProcess;

// The clients run this long before `measuring` is set, so connecting and the server's first
// answers stay out of the figures; the run then measures for the given seconds on top of it.
constexpr int kWarmUpMs = 500;

// Where a Client connects and the bytes it writes; the sandbox and the bare server get the same
// request bytes and differ only in host and port.
struct Target
{
    QString host;
    quint16 port = 0;
    // Written raw to the socket, so it must carry its own Content-Length; `main` builds it by
    // hand.
    QByteArray request; // one whole HTTP request, sent again and again
};

// The result of one `measure` call; throughput and p99 stay 0 when no answer came in while
// measuring.
struct Figures
{
    double requestsPerSecond = 0;
    double p99Ms = 0;
    qint64 errors = 0;
};

// Shared by the clients of one run.
struct Run
{
    // True only between the end of the warm-up and the stop; answers outside it are neither timed
    // nor checked for status.
    bool measuring = false;
    // Once set, no client sends again, a dropped connection is no longer an error, and mix replies
    // are dropped uncounted.
    bool stopped = false;
    // One entry per answer taken while measuring, in microseconds; its size is also the answer
    // count behind throughput and the mix's rounds.
    std::vector<qint64> latenciesUs;
    // Counts non-200 answers while measuring and every dropped connection before the stop, warm-up
    // included; in the mix, failed replies and false statuses.
    qint64 errors = 0;
};

// One keep-alive connection that sends the request, reads the whole answer, and sends it again.
class Client : public QObject
{
public:
    // Connects at once; the `connected` signal sends the first request, and each later one goes
    // out only after the previous answer, so each client has one request in flight.
    Client(const Target &target, Run &run) : m_target(target), m_run(run)
    {
        connect(&m_socket, &QTcpSocket::connected, this, &Client::send);
        connect(&m_socket, &QTcpSocket::readyRead, this, &Client::read);
        // A drop throws away any partial answer and reconnects; the next `connected` sends the
        // request again, so the lost request is retried rather than awaited.
        connect(&m_socket, &QTcpSocket::disconnected, this, [this] {
            if (m_run.stopped)
                return;
            ++m_run.errors;
            m_buffer.clear();
            m_socket.connectToHost(m_target.host, m_target.port);
        });
        // Turns Nagle's algorithm off so the small request is sent at once instead of waiting to
        // be coalesced.
        m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        m_socket.connectToHost(m_target.host, m_target.port);
    }

private:
    void send()
    {
        // After the stop the client goes quiet; its socket stays open until `measure` destroys the
        // clients.
        if (m_run.stopped)
            return;
        // Latency runs from the write to the last byte of the answer, so it includes the server's
        // work and the transfer.
        m_sent.start();
        m_socket.write(m_target.request);
    }

    // Answers are framed by Content-Length only; a header without one counts as an empty body. The
    // header is lowercased so the name matches in any case. Example: with the blank line at 120
    // and length 300, the answer is 424 bytes, and reading waits until the buffer holds them all.
    void read()
    {
        m_buffer += m_socket.readAll();
        while (true) {
            const qsizetype headerEnd = m_buffer.indexOf("\r\n\r\n");
            if (headerEnd < 0)
                return;
            // The head excludes the final blank line, so the Content-Length value is read from
            // just after the 15-character `content-length:` up to the next CR.
            const QByteArray head = m_buffer.left(headerEnd).toLower();
            const qsizetype lengthAt = head.indexOf("content-length:");
            const qint64 length = lengthAt < 0
                                      ? 0
                                      : head.mid(lengthAt + 15, head.indexOf('\r', lengthAt) - lengthAt - 15)
                                            .trimmed()
                                            .toLongLong();
            if (m_buffer.size() < headerEnd + 4 + length)
                return;
            // Any status other than 200, or a protocol line other than HTTP/1.1, counts as an
            // error.
            const bool ok = head.startsWith("http/1.1 200");
            // Removes exactly one answer so that the next one, if already buffered, is found at
            // the start by the next pass of the loop.
            m_buffer.remove(0, headerEnd + 4 + length);
            if (m_run.measuring) {
                m_run.latenciesUs.push_back(m_sent.nsecsElapsed() / 1000);
                if (!ok)
                    ++m_run.errors;
            }
            // The next request goes out straight after each answer, a closed loop: throughput is
            // about concurrency divided by latency.
            send();
        }
    }

    Target m_target;
    // Shared with every client of the run; `measure` and `runMix` destroy their clients before the
    // Run goes.
    Run &m_run;
    QTcpSocket m_socket;
    // Bytes that do not yet make a whole answer.
    QByteArray m_buffer;
    QElapsedTimer m_sent;
};

// Runs `concurrency` clients in a nested event loop for the warm-up plus `seconds`. Throughput is
// the answers in the window per window second: 30,000 answers in 3,000 ms give 10,000 req/s.
Figures measure(const Target &target, int concurrency, int seconds)
{
    Run run;
    std::vector<std::unique_ptr<Client>> clients;
    for (int index = 0; index < concurrency; ++index)
        clients.push_back(std::make_unique<Client>(target, run));
    QEventLoop loop;
    QElapsedTimer window;
    QTimer::singleShot(kWarmUpMs, &loop, [&] {
        run.measuring = true;
        window.start();
    });
    QTimer::singleShot(kWarmUpMs + seconds * 1000, &loop, [&] {
        run.measuring = false;
        run.stopped = true;
        loop.quit();
    });
    // The window timer is started by the warm-up timer, which fires before the stop timer, so its
    // elapsed time is about `seconds * 1000`.
    const qint64 elapsedMs = [&] {
        loop.exec();
        return window.elapsed();
    }();
    // Destroying the clients closes their sockets; `stopped` is already set, so the resulting
    // disconnects are not counted as errors.
    clients.clear();
    Figures figures;
    figures.errors = run.errors;
    if (run.latenciesUs.empty())
        return figures;
    // qMax keeps the division off zero when the window is shorter than a millisecond.
    figures.requestsPerSecond = double(run.latenciesUs.size()) * 1000.0 / double(qMax<qint64>(1, elapsedMs));
    // p99 is the value at index floor((n - 1) × 0.99): with 1,000 latencies that is index 989.
    // nth_element puts that order statistic there without a full sort.
    const auto at = run.latenciesUs.begin() + qsizetype(double(run.latenciesUs.size() - 1) * 0.99);
    std::nth_element(run.latenciesUs.begin(), at, run.latenciesUs.end());
    figures.p99Ms = double(*at) / 1000.0;
    return figures;
}

// Joins URL-encoded pairs with '&': {{"a", "x y"}, {"b", "1"}} gives "a=x%20y&b=1".
QByteArray formBody(const QList<QPair<QString, QString>> &fields)
{
    QByteArray body;
    for (const auto &[name, value] : fields) {
        if (!body.isEmpty())
            body += '&';
        body += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return body;
}

// A blocking POST through a nested event loop, giving whatever body arrived; on failure or after
// the 15-second transfer timeout that may be empty.
QByteArray post(QNetworkAccessManager &manager, const QString &url, const QByteArray &body)
{
    QNetworkRequest request{QUrl(url)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    request.setTransferTimeout(15000);
    QNetworkReply *reply = manager.post(request, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that has already finished emits no further signal, so the loop would wait forever
    // without this check.
    if (!reply->isFinished())
        loop.exec();
    const QByteArray answer = reply->readAll();
    delete reply;
    return answer;
}

// Logs the demo user in over https and exchanges the code: the access token, or an empty string.
QString accessToken(const SandboxProcess &sandbox)
{
    // Changes the process-wide default configuration, so later managers without their own
    // settings, including the baseline fetch in `main`, trust the sandbox's CA.
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setCaCertificates(QSslCertificate::fromPath(sandbox.caFile()));
    QSslConfiguration::setDefaultConfiguration(tls);
    QNetworkAccessManager manager;
    const QString secret = SandboxProcess::clientSecret();
    const QByteArray login = post(manager, sandbox.secureApiBase() + "/site/login",
                                  formBody({{"client_id", "ios"},
                                            {"client_secret", secret},
                                            {"response_type", "code"},
                                            {"username", SandboxProcess::kDemoPhone},
                                            {"password", SandboxProcess::kDemoPassword}}));
    // Empty when the login fails; the exchange is still sent, and its empty token makes `main`
    // stop.
    const QString code =
        QJsonDocument::fromJson(login).object().value("data").toObject().value("code").toString();
    // The exchange goes over plain http to the api base; only the login uses the https base.
    const QByteArray token = post(manager, sandbox.apiBase() + "/site/GetAccessToken?",
                                  formBody({{"grant_type", "authorization_code"},
                                            {"client_id", "ios"},
                                            {"client_secret", secret},
                                            {"code", code}}));
    return QJsonDocument::fromJson(token).object().value("access_token").toString();
}

// One client of the mix: login, exchange, task prompt, and again, on a connection pool of its own.
class MixClient : public QObject
{
public:
    // Starts its chain at once: login, exchange and prompt, then login again, until the run stops.
    // Its own manager gives it a connection pool of its own, so clients share no connections.
    MixClient(const SandboxProcess &sandbox, const QSslConfiguration &tls, Run &run)
        : m_sandbox(sandbox), m_tls(tls), m_run(run)
    {
        login();
    }

private:
    QNetworkReply *post(const QString &url, const QByteArray &body)
    {
        QNetworkRequest request{QUrl(url)};
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        request.setSslConfiguration(m_tls);
        request.setTransferTimeout(60000);
        return m_manager.post(request, body);
    }

    // The reply's JSON, or nothing (counted as an error) when it failed.
    std::optional<QJsonObject> finished(QNetworkReply *reply)
    {
        // Deleted later because this runs inside the reply's own `finished` handler.
        reply->deleteLater();
        if (m_run.stopped)
            return std::nullopt;
        const QJsonObject object = QJsonDocument::fromJson(reply->readAll()).object();
        // A transport error, a body that is not JSON, or an empty object counts as one error, and
        // the chain starts over with a login on the next turn of the loop instead of recursing
        // inside this handler.
        if (reply->error() != QNetworkReply::NoError || object.isEmpty()) {
            ++m_run.errors;
            QTimer::singleShot(0, this, &MixClient::login);
            return std::nullopt;
        }
        return object;
    }

    void login()
    {
        QNetworkReply *reply = post(m_sandbox.secureApiBase() + "/site/login",
                                    formBody({{"client_id", "ios"},
                                              {"client_secret", SandboxProcess::clientSecret()},
                                              {"response_type", "code"},
                                              {"username", SandboxProcess::kDemoPhone},
                                              {"password", SandboxProcess::kDemoPassword}}));
        connect(reply, &QNetworkReply::finished, this, [this, reply] {
            if (const auto object = finished(reply))
                exchange(object->value("data").toObject().value("code").toString());
        });
    }

    void exchange(const QString &code)
    {
        QNetworkReply *reply = post(m_sandbox.apiBase() + "/site/GetAccessToken?",
                                    formBody({{"grant_type", "authorization_code"},
                                              {"client_id", "ios"},
                                              {"client_secret", SandboxProcess::clientSecret()},
                                              {"code", code}}));
        connect(reply, &QNetworkReply::finished, this, [this, reply] {
            if (const auto object = finished(reply))
                prompt(object->value("access_token").toString());
        });
    }

    // Only the task prompt is timed; the login and the exchange are not.
    void prompt(const QString &token)
    {
        m_sent.start();
        QNetworkReply *reply =
            post(m_sandbox.apiBase() + "/Prompt/TaskPrompt", formBody({{"access_token", token}}));
        connect(reply, &QNetworkReply::finished, this, [this, reply] {
            const qint64 latencyUs = m_sent.nsecsElapsed() / 1000;
            if (const auto object = finished(reply)) {
                // A false status counts as an error, but its latency is still kept and the chain
                // goes on.
                if (!object->value("status").toBool())
                    ++m_run.errors;
                if (m_run.measuring)
                    m_run.latenciesUs.push_back(latencyUs);
                login();
            }
        });
    }

    // Held by reference; the sandbox in `main` outlives every client.
    const SandboxProcess &m_sandbox;
    QSslConfiguration m_tls;
    Run &m_run;
    QNetworkAccessManager m_manager;
    QElapsedTimer m_sent;
};

// The resident memory of the sandbox (this process's child of that name), in MiB.
double sandboxRssMiB()
{
    // Scans /proc for a process whose stat shows the name `velunto-sandbox` and whose parent is
    // this process. Parsing starts after the last ')', so a name containing spaces cannot shift
    // the fields: the state comes first, then the parent pid. VmRSS is given in kB, so "VmRSS:
    // 51200 kB" gives 50.0 MiB. The result is 0 when no such process or line is found.
    const QString self = QString::number(QCoreApplication::applicationPid());
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &pid : entries) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const qsizetype close = line.lastIndexOf(')');
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        if (!line.contains("(velunto-sandbox)") || fields.value(1) != self.toLatin1())
            continue;
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (!status.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray &row : status.readAll().split('\n')) {
            if (row.startsWith("VmRSS:"))
                return row.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
        }
    }
    return 0;
}

void printFigure(const QString &name, double value, const char *unit)
{
    // The mix has no baseline, so the baseline and ratio columns print dashes.
    std::printf("%-40s %10.1f %-5s %10s %-5s %7s\n", qPrintable(name), value, unit, "-", "", "-");
}

// Measures from the first request, with no warm-up. The memory after is read before the clients
// are destroyed, while their connections are still open. Exits with 1 on any error.
int runMix(const SandboxProcess &sandbox, int seconds, int clientCount)
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setCaCertificates(QSslCertificate::fromPath(sandbox.caFile()));
    const double rssBefore = sandboxRssMiB();
    Run run;
    run.measuring = true;
    std::vector<std::unique_ptr<MixClient>> clients;
    for (int index = 0; index < clientCount; ++index)
        clients.push_back(std::make_unique<MixClient>(sandbox, tls, run));
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, [&] {
        run.stopped = true;
        loop.quit();
    });
    loop.exec();
    const double rssAfter = sandboxRssMiB();
    clients.clear();
    const QString name = QStringLiteral("sandbox_mix.c%1").arg(clientCount);
    double p99 = 0;
    if (!run.latenciesUs.empty()) {
        const auto at = run.latenciesUs.begin() + qsizetype(double(run.latenciesUs.size() - 1) * 0.99);
        std::nth_element(run.latenciesUs.begin(), at, run.latenciesUs.end());
        p99 = double(*at) / 1000.0;
    }
    // Rounds are the task prompt answers recorded, not the logins.
    printFigure(name + ".rounds", double(run.latenciesUs.size()), "count");
    printFigure(name + ".errors", double(run.errors), "count");
    printFigure(name + ".task_prompt.p99", p99, "ms");
    printFigure(name + ".rss_before", rssBefore, "MiB");
    printFigure(name + ".rss_after", rssAfter, "MiB");
    return run.errors == 0 ? 0 : 1;
}

void printLine(const QString &name, double ours, double baseline, const char *unit)
{
    // Prints a ratio of 0 instead of dividing by zero when the baseline got no answers.
    std::printf("%-40s %10.1f %-5s %10.1f %-5s %6.2fx\n", qPrintable(name), ours, unit, baseline, unit,
                baseline > 0 ? ours / baseline : 0.0);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // argv[1] is either --mix or the seconds. A number that does not parse gives 0, which qMax
    // raises to 1.
    const bool mix = argc > 1 && QByteArray(argv[1]) == "--mix";
    const int firstNumber = mix ? 2 : 1;
    const int seconds = argc > firstNumber ? qMax(1, QByteArray(argv[firstNumber]).toInt()) : (mix ? 30 : 3);

    SandboxProcess sandbox;
    if (!sandbox.isReady()) {
        std::fprintf(stderr, "sandbox_load_compare: %s\n", qPrintable(sandbox.errorText()));
        return 1;
    }
    if (mix)
        return runMix(sandbox, seconds, argc > 3 ? qMax(1, QByteArray(argv[3]).toInt()) : 200);
    const QString token = accessToken(sandbox);
    if (token.isEmpty()) {
        std::fprintf(stderr, "sandbox_load_compare: the demo login failed\n");
        return 1;
    }
    const QUrl api(sandbox.apiBase());
    const QByteArray form = formBody({{"access_token", token}});
    // The request names the sandbox's authority in its Host header; the bare server is sent the
    // same bytes.
    Target ours{api.host(), quint16(api.port()),
                "POST /Prompt/TaskPrompt HTTP/1.1\r\nHost: " + api.authority().toLatin1() +
                    "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                    QByteArray::number(form.size()) + "\r\n\r\n" + form};

    // The baseline answers what the sandbox answers.
    QNetworkAccessManager manager;
    // The baseline's answer is the sandbox's own task prompt body, fetched once and written to a
    // scratch file for the bare server. A failed write, or an empty body, ends the program with 1.
    QTemporaryDir scratch;
    QFile bodyFile(scratch.filePath("body.json"));
    if (!bodyFile.open(QIODevice::WriteOnly) ||
        bodyFile.write(post(manager, sandbox.apiBase() + "/Prompt/TaskPrompt", form)) <= 0)
        return 1;
    bodyFile.close();
    QProcess bare;
    bare.start(QStringLiteral(VELUNTO_BARE_HTTP_SERVER_BIN), {bodyFile.fileName()});
    // The bare server's first line of output is the port it listens on, read next as the
    // baseline's port.
    if (!bare.waitForReadyRead(15000))
        return 1;
    Target baseline{QStringLiteral("127.0.0.1"), quint16(bare.readLine().trimmed().toUInt()), ours.request};

    int errors = 0;
    // At each concurrency the sandbox and then the bare server are measured in turn, so the two
    // never load the machine at once.
    for (const int concurrency : {1, 16, 64}) {
        const Figures sandboxFigures = measure(ours, concurrency, seconds);
        const Figures bareFigures = measure(baseline, concurrency, seconds);
        const QString name = QStringLiteral("sandbox_load.task_prompt.c%1").arg(concurrency);
        printLine(name + ".throughput", sandboxFigures.requestsPerSecond, bareFigures.requestsPerSecond,
                  "req/s");
        printLine(name + ".p99", sandboxFigures.p99Ms, bareFigures.p99Ms, "ms");
        errors += int(sandboxFigures.errors + bareFigures.errors);
        if (sandboxFigures.errors || bareFigures.errors)
            std::fprintf(stderr, "%s: %lld errors against the sandbox, %lld against the bare server\n",
                         qPrintable(name), sandboxFigures.errors, bareFigures.errors);
    }
    // The bare server runs until it is killed; without this it would outlive the benchmark.
    bare.kill();
    bare.waitForFinished(5000);
    return errors == 0 ? 0 : 1;
}
