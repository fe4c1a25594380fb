#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace velunto::tasks {

// A list of records shipped with the app (a property list among the resources), read on first use: the
// pages of a paging tab root, for instance. A missing or unreadable file reads as no records.
class ShippedList
{
public:
    // `maxCount`: how many records are kept at most (all when negative).
    explicit ShippedList(QString path, int maxCount = -1);

    QVariantList records();
    // The text of `key` in the record at `index`; "" outside the list.
    QString valueAt(int index, const QString &key);
    // The text of `key` in each record.
    QStringList values(const QString &key);

private:
    QString m_path;
    int m_maxCount;
    bool m_read = false;
    QVariantList m_records;
};

} // namespace velunto::tasks
