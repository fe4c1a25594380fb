#pragma once

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

namespace velunto::testing {

// Runs the sandbox server for a test: a fresh data dir, free ports, and the addresses from its ready
// line. Operator actions and fault switches go through its admin path. The process stops when this object
// is destroyed, and a sandbox that then exits other than cleanly with 0 (a crash, a sanitizer report) fails
// the running test. Waits are bounded and run a local event loop, so the test's own objects keep working.
class SandboxProcess
{
public:
    static constexpr const char *kDemoPhone = "13800138000";
    static constexpr const char *kDemoPassword = "velunto123";

    // extraArguments go to the sandbox's command line (e.g. {"--fault", "/upload=status=500"}).
    explicit SandboxProcess(const QStringList &extraArguments = {});
    ~SandboxProcess();
    SandboxProcess(const SandboxProcess &) = delete;
    SandboxProcess &operator=(const SandboxProcess &) = delete;

    // True once the ready line has arrived; errorText() says why not.
    bool isReady() const { return m_ready; }
    QString errorText() const { return m_error; }

    QString apiBase() const { return m_info.value("api").toString(); }
    QString secureApiBase() const { return m_info.value("secure_api").toString(); }
    QString cdnBase() const { return m_info.value("cdn").toString(); }
    QString uploadUrl() const { return m_info.value("upload").toString(); }
    // The operator's web site that the about page opens.
    QString siteUrl() const { return m_info.value("site").toString(); }
    QString pushUrl() const { return m_info.value("push").toString(); }
    // The push channel over TLS (trusting caFile()).
    QString securePushUrl() const { return m_info.value("secure_push").toString(); }
    QString caFile() const { return m_info.value("ca_file").toString(); }
    QString dataDir() const { return m_dataDir.path(); }
    // The client secret the sandbox checks: the one in the project's settings file.
    static QString clientSecret();

    // Every request since the last markRequests() (since the start when there was none), oldest first, as
    // the sandbox logged it.
    QList<QJsonObject> requests() const;
    // The logged requests of one path (without the trailing "?") since the mark.
    QList<QJsonObject> requests(const QString &path) const;
    // From here on, requests() leaves out what was logged before: a test that shares the sandbox with
    // earlier tests counts only its own requests.
    void markRequests();

    // {"status": 500, "body": "garbage"|"empty"|"<literal>", "content_type": "...", "delay_ms": N,
    //  "drop": true, "hang": true, "hold": true, "times": N}
    bool setFault(const QString &path, const QJsonObject &spec);
    bool clearFaults(const QString &path = {});
    // Sends the answers a "hold" fault keeps back for `path`; how many went out, or -1 when the action
    // failed.
    int release(const QString &path);

    bool passStep(const QString &phone, qint64 stepId);
    bool rejectStep(const QString &phone, qint64 stepId, const QString &reason);
    // Sends a remote-notification payload to every push connection registered with alias; answers how
    // many received it, or -1 when the action failed.
    int pushToAlias(const QString &alias, const QJsonObject &payload);
    // amount in yuan, e.g. "12.50".
    bool setBalance(const QString &phone, const QString &amount);
    QString lastSmsCode(const QString &phone);
    // The newest SMS code sent to phone, read from the request log as a person reads their phone; "" when
    // none was sent.
    QString smsCode(const QString &phone) const;
    // Moves the sandbox's clock forward, so codes and tokens expire.
    bool advanceClock(qint64 seconds);

    // Logs phone in over https (trusting caFile()) and exchanges the code: the token reply ("access_token",
    // "alias"...), or an empty object.
    QJsonObject signIn(const QString &phone, const QString &password) const;

    // Stops the sandbox with SIGTERM; true when it stopped cleanly. startAgain() starts it again on the same
    // data dir and ports; true once it is ready again.
    bool stop();
    bool startAgain();

    // Any admin action: POST <api>/admin/<action> with body; the reply object (with "ok"), or an empty
    // object when the sandbox did not answer.
    QJsonObject admin(const QString &action, const QJsonObject &body);

private:
    void start(const QStringList &ports);
    bool waitForReadyLine();
    // Asks the sandbox to write out the requests it still holds in memory.
    void flushLog() const;
    QString logPath() const { return m_info.value("request_log").toString(); }

    QTemporaryDir m_dataDir;
    QStringList m_extraArguments;
    QStringList m_ports; // the ports a stopped sandbox starts again on
    QProcess m_process;
    QJsonObject m_info;
    QByteArray m_adminToken;
    bool m_ready = false;
    QString m_error;
    // Where requests() starts reading the log.
    qint64 m_mark = 0;
};

} // namespace velunto::testing
