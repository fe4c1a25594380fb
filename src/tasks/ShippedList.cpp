/*
 * Reads a property-list file once, on the first call that needs it, and caches up to maxCount
 * records from it. valueAt and values both go through records(), so the file is read at most once
 * per object, whichever is called first.
 */
#include "ShippedList.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/PropertyList.h"

#include <optional>

namespace velunto::tasks {

ShippedList::ShippedList(QString path, int maxCount) : m_path(std::move(path)), m_maxCount(maxCount) {}

QVariantList ShippedList::records()
{
    if (!m_read) {
        m_read = true;
        const std::optional<QVariant> list = foundation::PropertyList::readFile(m_path);
        // mid(0, n) with a negative n keeps the whole list. An unreadable file caches an empty
        // list, and m_read stays set, so the read is not retried.
        m_records = list ? foundation::listValue(*list).mid(0, m_maxCount) : QVariantList();
    }
    return m_records;
}

QString ShippedList::valueAt(int index, const QString &key)
{
    const QVariantList all = records();
    // With three records, index 3 or -1 gives an empty string rather than reading outside the
    // list.
    if (index < 0 || index >= all.size())
        return QString();
    return foundation::stringValue(foundation::mapValue(all.at(index)), key);
}

QStringList ShippedList::values(const QString &key)
{
    QStringList texts;
    for (const QVariant &record : records())
        texts.append(foundation::stringValue(foundation::mapValue(record), key));
    return texts;
}

} // namespace velunto::tasks
