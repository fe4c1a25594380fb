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
#include <QPointer>

namespace velunto::foundation {

namespace {

Q_LOGGING_CATEGORY(defaultsLog, "velunto.defaults")

// The shared store belongs to the application object: it is written and closed when that goes, before any
// static of the process does. A static destructor never writes it (what writing needs may be gone by then).
QPointer<UserDefaults> &standardInstance()
{
    static QPointer<UserDefaults> instance;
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
        // Never read past the limit: a huge file would cost seconds and gigabytes before it is refused.
        const QByteArray bytes =
            file.open(QIODevice::ReadOnly) ? file.read(PropertyList::maxFileBytes + 1) : QByteArray();
        const std::optional<QVariant> stored =
            bytes.size() > PropertyList::maxFileBytes ? std::nullopt : PropertyList::fromXml(bytes);
        if (stored && stored->typeId() == QMetaType::QVariantMap)
            m_values = stored->toMap();
        else if (bytes.size() > PropertyList::maxFileBytes)
            setAsideTooLarge();
        else
            carryOverReadableEntries(bytes);
    }
    if (QCoreApplication *application = QCoreApplication::instance())
        writeWhenQuitting(application);
}

void UserDefaults::writeWhenQuitting(QCoreApplication *application)
{
    connect(application, &QCoreApplication::aboutToQuit, this, &UserDefaults::synchronize);
    m_quitConnected = true;
}

UserDefaults::~UserDefaults()
{
    synchronize();
}

UserDefaults &UserDefaults::standard()
{
    QPointer<UserDefaults> &instance = standardInstance();
    if (!instance)
        instance = new UserDefaults(Paths::dataDir() + QStringLiteral("/UserDefaults.plist"));
    // Made before the application object: it takes the store once it is there.
    if (QCoreApplication *application = QCoreApplication::instance(); application && !instance->parent()) {
        if (!instance->m_quitConnected)
            instance->writeWhenQuitting(application);
        instance->setParent(application);
    }
    return *instance;
}

void UserDefaults::resetStandard()
{
    delete standardInstance().data();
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

void UserDefaults::setAsideTooLarge()
{
    qCWarning(defaultsLog) << "user defaults larger than" << PropertyList::maxFileBytes
                           << "bytes are not read - starting empty";
    moveUnreadableAside();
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
        // Once until a write works again: a read-only folder or a full disk fails every change alike.
        if (!m_writeFailing)
            qCWarning(defaultsLog) << "could not write user defaults (changes kept in memory):" << m_filePath;
        m_writeFailing = true;
        return false;
    }
    if (m_writeFailing)
        qCInfo(defaultsLog) << "user defaults written again:" << m_filePath;
    m_writeFailing = false;
    m_dirty = false;
    ++m_writeCount;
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
