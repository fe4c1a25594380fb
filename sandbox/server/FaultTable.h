#pragma once

#include "server/Fault.h"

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
    // The fault for this request, counting one use of it; nothing when the path has none.
    std::optional<Fault> take(const QString &path);
    QJsonObject toJson() const;

private:
    QHash<QString, Fault> m_faults;
};

} // namespace velunto::sandbox
