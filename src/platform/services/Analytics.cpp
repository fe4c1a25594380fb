#include "Analytics.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/ProcessReset.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velunto::services {

namespace {

bool looksSecret(const QString &name)
{
    const QString lower = name.toLower();
    return lower.contains(QLatin1String("password")) || lower.contains(QLatin1String("token")) ||
           lower.contains(QLatin1String("secret"));
}

} // namespace

Analytics &Analytics::shared()
{
    static Analytics analytics;
    return analytics;
}

namespace {
// Not started, so events are dropped until the launch starts it.
const foundation::ProcessReset::Entry kAnalyticsReset(foundation::ProcessReset::Stage::Platform,
                                                      [] { Analytics::shared() = Analytics(); });
} // namespace

QString Analytics::logFilePath()
{
    return QDir(foundation::Paths::dataDir()).filePath(QStringLiteral("analytics.jsonl"));
}

void Analytics::start(const QString &appKey, int reportPolicy, const QString &appVersion)
{
    m_started = true;
    m_appKey = appKey;
    m_reportPolicy = reportPolicy;
    m_appVersion = appVersion;
    write({{"type", "start"}, {"policy", reportPolicy}});
}

void Analytics::event(const QString &name, const QVariantMap &attributes)
{
    if (!m_started)
        return;
    QVariantMap cleaned = attributes;
    for (auto attribute = cleaned.begin(); attribute != cleaned.end(); ++attribute) {
        if (looksSecret(attribute.key()))
            attribute.value() = QStringLiteral("***");
    }
    write({{"type", "event"}, {"event", name}, {"attributes", cleaned}});
}

void Analytics::write(const QVariantMap &fields)
{
    QVariantMap line = fields;
    line.insert("time", foundation::Clock::current().currentDateTime().toString(Qt::ISODateWithMs));
    line.insert("version", m_appVersion);
    const QByteArray json = QJsonDocument(QJsonObject::fromVariantMap(line)).toJson(QJsonDocument::Compact);
    appendToLog(json + '\n');
    if (m_logEnabled)
        qInfo().noquote() << "Analytics:" << QString::fromUtf8(json);
}

void Analytics::appendToLog(const QByteArray &line)
{
    const QString path = logFilePath();
    int file = openLog(path);
    if (file < 0)
        return;
    struct stat status
    {
    };
    if (::fstat(file, &status) == 0 && status.st_size > 0 && status.st_size + line.size() > kMaxLogBytes) {
        // The full log becomes the previous one (replacing the one before); a new log starts.
        ::close(file);
        const QByteArray previous = QFile::encodeName(path + QStringLiteral(".1"));
        if (::rename(QFile::encodeName(path).constData(), previous.constData()) != 0) {
            qWarning() << "analytics log could not be rotated:" << path;
            return;
        }
        file = openLog(path);
        if (file < 0)
            return;
    }
    qsizetype written = 0;
    while (written < line.size()) {
        const ssize_t done = ::write(file, line.constData() + written, size_t(line.size() - written));
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            break;
        written += done;
    }
    ::close(file);
}

int Analytics::openLog(const QString &path)
{
    // Never through a link (nor a link's target's mode changed), and only a plain file: a FIFO or a device
    // put there is not opened for writing (O_NONBLOCK keeps a FIFO from holding the open).
    const int file = ::open(QFile::encodeName(path).constData(),
                            O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (file < 0) {
        qWarning() << "analytics log could not be opened:" << path << ::strerror(errno);
        return -1;
    }
    struct stat status
    {
    };
    if (::fstat(file, &status) != 0 || !S_ISREG(status.st_mode)) {
        qWarning() << "analytics log is not a plain file:" << path;
        ::close(file);
        return -1;
    }
    // What the user did is theirs alone; a file an older version left open to others is closed up too.
    if ((status.st_mode & 077) != 0)
        ::fchmod(file, 0600);
    return file;
}

} // namespace velunto::services
