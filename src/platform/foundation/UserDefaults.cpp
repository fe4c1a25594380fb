#include "UserDefaults.h"

#include "Json.h"
#include "Paths.h"
#include "ProcessReset.h"
#include "PropertyList.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <memory>

namespace velunto::foundation {

namespace {

Q_LOGGING_CATEGORY(defaultsLog, "velunto.defaults")

std::unique_ptr<UserDefaults> &standardInstance()
{
    static std::unique_ptr<UserDefaults> instance;
    return instance;
}

// The next standard() reads the data folder of that moment.
const ProcessReset::Entry kUserDefaultsReset(ProcessReset::Stage::Platform,
                                             [] { UserDefaults::resetStandard(); });

} // namespace

UserDefaults::UserDefaults(const QString &filePath, QObject *parent) : QObject(parent), m_filePath(filePath)
{
    removeStrayTemporaries();
    if (QFileInfo::exists(m_filePath)) {
        QFile file(m_filePath);
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        const std::optional<QVariant> stored = PropertyList::fromXml(bytes);
        if (stored && stored->typeId() == QMetaType::QVariantMap)
            m_values = stored->toMap();
        else
            carryOverReadableEntries(bytes);
    }
    if (QCoreApplication *application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, &UserDefaults::synchronize);
}

UserDefaults::~UserDefaults()
{
    synchronize();
}

UserDefaults &UserDefaults::standard()
{
    // The log category must outlive the shared store, whose destructor (at exit) may still report.
    defaultsLog();
    std::unique_ptr<UserDefaults> &instance = standardInstance();
    if (!instance)
        instance = std::make_unique<UserDefaults>(Paths::dataDir() + QStringLiteral("/UserDefaults.plist"));
    return *instance;
}

void UserDefaults::resetStandard()
{
    standardInstance().reset();
}

void UserDefaults::removeStrayTemporaries() const
{
    // Left by a write cut short by a hard kill: `<name>.XXXXXX`.
    const QFileInfo info(m_filePath);
    const QString prefix = info.fileName() + QLatin1Char('.');
    const QDir folder = info.absoluteDir();
    // Matched by hand: a name filter would compile a regular expression at every launch.
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden);
    for (const QString &name : names) {
        if (name.size() == prefix.size() + 6 && name.startsWith(prefix) &&
            !name.startsWith(prefix + QStringLiteral("corrupt")))
            QFile::remove(folder.filePath(name));
    }
}

void UserDefaults::carryOverReadableEntries(const QByteArray &bytes)
{
    // One unreadable value costs that value only: the file is kept aside whole and what reads goes on.
    const QVariantMap readable = PropertyList::readableEntries(bytes);
    if (!moveUnreadableAside())
        return;
    if (readable.isEmpty()) {
        qCWarning(defaultsLog) << "nothing of the unreadable user defaults could be read - starting empty";
        return;
    }
    qCWarning(defaultsLog) << "carrying over" << readable.size()
                           << "readable keys of the unreadable user defaults";
    m_values = readable;
    m_dirty = true;
    synchronize();
}

bool UserDefaults::moveUnreadableAside() const
{
    // Kept for whoever wants to recover from it; the next write would otherwise replace it.
    const QString stamp = m_filePath + QStringLiteral(".corrupt-") +
                          QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddTHHmmsszzz"));
    QString aside = stamp;
    for (int attempt = 1; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++attempt)
        aside = stamp + QLatin1Char('-') + QString::number(attempt);
    if (!QFile::rename(m_filePath, aside)) {
        qCWarning(defaultsLog) << "unreadable user defaults could not be moved aside, starting empty:"
                               << m_filePath;
        return false;
    }
    qCWarning(defaultsLog) << "unreadable user defaults moved aside to" << aside;
    const QFileInfo info(m_filePath);
    const QDir folder = info.absoluteDir();
    const QStringList kept = folder.entryList({info.fileName() + QStringLiteral(".corrupt-*")},
                                              QDir::Files | QDir::System, QDir::Name);
    for (qsizetype index = 0; index + keptCorruptFiles < kept.size(); ++index)
        QFile::remove(folder.filePath(kept.at(index)));
    return true;
}

QString UserDefaults::stringForKey(const QString &key) const
{
    return stringValue(objectForKey(key));
}

bool UserDefaults::boolForKey(const QString &key) const
{
    return boolValue(objectForKey(key));
}

void UserDefaults::setObject(const QString &key, const QVariant &value)
{
    if (value.isNull() || !value.isValid()) {
        removeObjectForKey(key);
        return;
    }
    m_values.insert(key, value);
    scheduleWrite();
}

void UserDefaults::removeObjectForKey(const QString &key)
{
    if (m_values.remove(key) > 0)
        scheduleWrite();
}

bool UserDefaults::synchronize()
{
    if (!m_dirty)
        return true;
    if (!PropertyList::writeFile(m_filePath, m_values, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        qCWarning(defaultsLog) << "could not write user defaults:" << m_filePath;
        return false;
    }
    m_dirty = false;
    return true;
}

void UserDefaults::scheduleWrite()
{
    m_dirty = true;
    if (!QCoreApplication::instance()) {
        synchronize();
        return;
    }
    if (m_writeQueued)
        return;
    m_writeQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_writeQueued = false;
            synchronize();
        },
        Qt::QueuedConnection);
}

} // namespace velunto::foundation
