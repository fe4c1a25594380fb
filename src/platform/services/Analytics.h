#pragma once

#include <QString>
#include <QVariantMap>

namespace velunto::services {

// The usage-analytics reporter. Nothing leaves the machine: each event becomes one JSON line in
// <data dir>/analytics.jsonl and, while the console log is on, a line on the console. The log is a plain
// file of its owner's, never written through a symbolic link; past kMaxLogBytes it becomes
// analytics.jsonl.1 (replacing the one before) and a new log starts. Attribute values
// under names that look secret (password, token, secret) are written as "***". The app key is kept but
// never written anywhere.
class Analytics
{
public:
    // The reporter of the app.
    static Analytics &shared();

    // Starts reporting; events before the start are dropped. Writes a "start" line with the policy and
    // version.
    void start(const QString &appKey, int reportPolicy, const QString &appVersion);
    bool isStarted() const { return m_started; }
    QString appKey() const { return m_appKey; }

    void setLogEnabled(bool enabled) { m_logEnabled = enabled; }
    bool isLogEnabled() const { return m_logEnabled; }

    void event(const QString &name, const QVariantMap &attributes = {});

    static QString logFilePath();
    static constexpr qint64 kMaxLogBytes = 1024 * 1024;

private:
    void write(const QVariantMap &line);
    static void appendToLog(const QByteArray &line);
    // A descriptor for appending, or -1 (reported) when the path is a link or no plain file.
    static int openLog(const QString &path);

    bool m_started = false;
    bool m_logEnabled = false;
    QString m_appKey;
    int m_reportPolicy = 0;
    QString m_appVersion;
};

} // namespace velunto::services
