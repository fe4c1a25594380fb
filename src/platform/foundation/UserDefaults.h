#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

class QCoreApplication;

namespace velunto::foundation {

// The app's small persistent store: a dictionary kept as an XML property list at
// <data dir>/UserDefaults.plist. Values are anything PropertyList writes (text, numbers, booleans, dates,
// data, and arrays and dictionaries of them).
//
// Every change is written soon after it is made: one write per burst of changes, queued on the event loop,
// and again on destruction and when the application quits. The file is replaced atomically and readable by
// its owner only, so a crash mid-write leaves the previous file whole (a temporary left by a hard kill is
// removed at the next open). A write that fails (a read-only folder, a full disk) keeps the changes in
// memory for the next one and is reported once, not at every change. A missing file is an empty store; an
// unreadable one, or one larger than PropertyList::maxFileBytes, is moved aside to `<file>.corrupt-<time>`
// (the last few kept) and the store starts with the entries of it that still read one by one (none when the
// file is no dictionary at all, or too large to read). Main thread only.
class UserDefaults : public QObject
{
    Q_OBJECT
public:
    explicit UserDefaults(const QString &filePath, QObject *parent = nullptr);
    ~UserDefaults() override;

    // The shared store on Paths::dataDir(), opened on first use. It belongs to the application object and
    // is written and closed when that goes; nothing writes it after (no static destructor does).
    static UserDefaults &standard();
    // Writes and closes the shared store; the next standard() opens it again on the data folder of then.
    static void resetStandard();

    // How many unreadable files moved aside are kept.
    static constexpr int keptCorruptFiles = 3;

    QString filePath() const { return m_filePath; }

    // A null QVariant when absent.
    QVariant objectForKey(const QString &key) const { return m_values.value(key); }
    // Text, or a number or boolean as text (Json's stringValue); "" for anything else.
    QString stringForKey(const QString &key) const;
    // Json's boolValue: true, non-zero numbers, "1", "YES", "true"...
    bool boolForKey(const QString &key) const;
    bool hasKey(const QString &key) const { return m_values.contains(key); }
    QVariantMap dictionaryRepresentation() const { return m_values; }

    // A null or invalid value removes the key.
    void setObject(const QString &key, const QVariant &value);
    void removeObjectForKey(const QString &key);

    // Writes pending changes now. False when the file could not be written (the changes stay pending).
    bool synchronize();
    // How many times the file was written since the store was opened.
    int writeCount() const { return m_writeCount; }

private:
    void writeWhenQuitting(QCoreApplication *application);
    void scheduleWrite();
    void removeStrayTemporaries() const;
    void carryOverReadableEntries(const QByteArray &bytes);
    void setAsideTooLarge();
    bool moveUnreadableAside() const;

    QString m_filePath;
    QVariantMap m_values;
    bool m_dirty = false;
    bool m_writeQueued = false;
    bool m_writeFailing = false;
    bool m_quitConnected = false;
    int m_writeCount = 0;
};

} // namespace velunto::foundation
