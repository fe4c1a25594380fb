#pragma once

#include <QString>
#include <QVariantMap>
#include <functional>
#include <vector>

namespace velunto::foundation {

// The observations of one notification center, in the order they were added. Handles refer to it weakly,
// so a handle that outlives its center ends nothing.
class NotificationRegistry
{
public:
    using Handler = std::function<void(const QVariantMap &userInfo)>;

    quint64 add(const QString &name, Handler handler);
    void remove(quint64 id);
    bool contains(quint64 id) const;
    // Runs the handlers of `name` that were observing when the post began and still are when their turn
    // comes: a handler may add or end observations, its own included.
    void post(const QString &name, const QVariantMap &userInfo) const;

private:
    struct Entry
    {
        quint64 id;
        QString name;
        Handler handler;
    };
    const Entry *find(quint64 id) const;

    std::vector<Entry> m_entries;
    quint64 m_nextId = 1;
};

} // namespace velunto::foundation
