#include "NotificationCenter.h"

#include <algorithm>

namespace velunto::foundation {

NotificationCenter &NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(QObject *observer, const QString &name, Handler handler)
{
    if (!observer || !handler)
        return;
    m_observations.push_back({observer, name, std::move(handler), m_nextId++});
}

void NotificationCenter::removeObserver(QObject *observer, const QString &name)
{
    std::erase_if(m_observations, [&](const Observation &o) {
        return o.observer == observer && (name.isEmpty() || o.name == name);
    });
}

void NotificationCenter::post(const QString &name, const QVariantMap &userInfo)
{
    std::erase_if(m_observations, [](const Observation &o) { return o.observer.isNull(); });
    // Handlers may add or remove observations: run a snapshot, skipping any removed meanwhile.
    std::vector<quint64> ids;
    for (const Observation &o : m_observations) {
        if (o.name == name)
            ids.push_back(o.id);
    }
    for (quint64 id : ids) {
        auto it = std::find_if(m_observations.begin(), m_observations.end(),
                               [id](const Observation &o) { return o.id == id; });
        if (it == m_observations.end() || it->observer.isNull())
            continue;
        Handler handler = it->handler;
        handler(userInfo);
    }
}

} // namespace velunto::foundation
