#pragma once

#include "server/Fault.h"
#include "server/RandomFaults.h"

#include <QHash>
#include <QJsonObject>

namespace velunto::sandbox {

// The fault switches in force, per path (without the trailing "?").
class FaultTable
{
public:
    static QString normalisedPath(QString path);

    void set(const QString &path, const Fault &fault);
    void clear(const QString &path);
    void clearAll();
    // The fault for this request, counting one use of it; nothing when the path has none. A path without a
    // switch of its own meets the random faults, when they are on.
    std::optional<Fault> take(const QString &path);
    QJsonObject toJson() const;

    // Random faults for every path (clearAll leaves them on).
    void setRandom(const RandomFaults &random) { m_random = random; }
    const RandomFaults &random() const { return m_random; }

private:
    QHash<QString, Fault> m_faults;
    RandomFaults m_random;
};

} // namespace velunto::sandbox
