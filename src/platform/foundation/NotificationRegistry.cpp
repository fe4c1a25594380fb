/*
 * Keeps observations in a vector ordered by id: ids come from a counter that only grows and add
 * only appends, so remove and find can binary-search. post first gathers the ids that match the
 * name, then looks each one up again just before its call. A handler that removes entries
 * therefore never breaks the loop, and entries added during a post are not in the gathered ids, so
 * they are not run.
 */
#include "NotificationRegistry.h"

#include <algorithm>

namespace velunto::foundation {

quint64 NotificationRegistry::add(const QString &name, Handler handler)
{
    // Ids start at 1, so 0, the id of an empty handle, never names an entry.
    const quint64 id = m_nextId++;
    m_entries.push_back({id, name, std::move(handler)});
    return id;
}

void NotificationRegistry::remove(quint64 id)
{
    // Ids grow in the order of the entries.
    const auto it = std::lower_bound(m_entries.begin(), m_entries.end(), id,
                                     [](const Entry &entry, quint64 wanted) { return entry.id < wanted; });
    if (it != m_entries.end() && it->id == id)
        m_entries.erase(it);
}

bool NotificationRegistry::contains(quint64 id) const
{
    return find(id) != nullptr;
}

const NotificationRegistry::Entry *NotificationRegistry::find(quint64 id) const
{
    const auto it = std::lower_bound(m_entries.begin(), m_entries.end(), id,
                                     [](const Entry &entry, quint64 wanted) { return entry.id < wanted; });
    return it != m_entries.end() && it->id == id ? &*it : nullptr;
}

void NotificationRegistry::post(const QString &name, const QVariantMap &userInfo) const
{
    std::vector<quint64> ids;
    for (const Entry &entry : m_entries) {
        if (entry.name == name)
            ids.push_back(entry.id);
    }
    for (quint64 id : ids) {
        const Entry *entry = find(id);
        if (!entry)
            continue;
        // A copy: the handler may end its own observation (and so free the entry) while it runs.
        const Handler handler = entry->handler;
        handler(userInfo);
    }
}

} // namespace velunto::foundation
