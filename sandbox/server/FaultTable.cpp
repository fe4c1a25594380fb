/*
 * Keeps per-path fault switches and hands each request its fault, counting its uses down. Paths
 * without a switch fall through to the random faults.
 */
#include "server/FaultTable.h"

namespace velunto::sandbox {

QString FaultTable::normalisedPath(QString path)
{
    while (path.endsWith(QLatin1Char('?')))
        path.chop(1);
    return path;
}

void FaultTable::set(const QString &path, const Fault &fault)
{
    m_faults.insert(normalisedPath(path), fault);
}

void FaultTable::clear(const QString &path)
{
    m_faults.remove(normalisedPath(path));
}

void FaultTable::clearAll()
{
    m_faults.clear();
}

std::optional<Fault> FaultTable::take(const QString &path)
{
    const auto it = m_faults.find(path);
    if (it == m_faults.end())
        return m_random.draw(path);
    const Fault fault = it.value();
    // A positive count drops by one per request and the switch is removed at zero; with -1 it
    // never counts down.
    if (it->times > 0 && --it->times == 0)
        m_faults.erase(it);
    return fault;
}

QJsonObject FaultTable::toJson() const
{
    QJsonObject object;
    for (auto it = m_faults.begin(); it != m_faults.end(); ++it)
        object.insert(it.key(), it->toJson());
    return object;
}

} // namespace velunto::sandbox
