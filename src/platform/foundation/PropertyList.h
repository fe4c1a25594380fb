#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

namespace velunto::foundation {

// Values to and from the XML property list format, the one every plist tool reads.
//
// Types: QString <-> string, integers <-> integer, double <-> real, bool <-> true/false, QDateTime <-> date
// (whole seconds, as the XML form holds them), QByteArray <-> data, QVariantList/QStringList <-> array,
// QVariantMap/QVariantHash <-> dict, nested freely. Values of other types (and null values) are left out
// of what is written: an unsupported item of a list or map is skipped, an unsupported top-level value
// gives no output. Dates come back in local time. Text holding a NUL is refused (skipped, with a warning);
// other control characters but TAB, LF and CR are left out, as XML readers refuse them. Dates cover years
// 1 to 9999; unsigned values above the signed 64-bit range stay unsigned.
class PropertyList
{
public:
    // Documents nested deeper than this are refused as unreadable.
    static constexpr int maxDepth = 512;
    // Files larger than this are refused unread (the user defaults and the list caches stay far below).
    static constexpr qint64 maxFileBytes = 4 * 1024 * 1024;

    // Nothing when the bytes are not a property list.
    static std::optional<QVariant> fromXml(const QByteArray &xml);
    // The entries of a document's top-level dictionary that read on their own, for a document that does not
    // read whole (one value too deep or holding a character XML forbids). Empty when none does.
    static QVariantMap readableEntries(const QByteArray &xml);
    // Empty when the value itself cannot be written.
    static QByteArray toXml(const QVariant &value);

    // Nothing when the file is missing, unreadable, larger than maxFileBytes or not a property list.
    static std::optional<QVariant> readFile(const QString &path);
    // Replaces the file atomically: readers see the old file or the new one, never a part. A symbolic link
    // at the path is replaced, never written through. The temporary is `<path>.XXXXXX`. Creates the
    // folder when missing (owner only, as Paths::makePrivatePath). The file is readable by its owner only
    // unless `permissions` say otherwise. False when the value cannot be written or the file cannot be
    // replaced.
    static bool writeFile(const QString &path, const QVariant &value,
                          QFileDevice::Permissions permissions = QFileDevice::ReadOwner |
                                                                 QFileDevice::WriteOwner);
};

} // namespace velunto::foundation
