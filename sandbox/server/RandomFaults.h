#pragma once

#include "server/Fault.h"

#include <QHash>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace velunto::sandbox {

// Faults drawn at random from a seed: a given share of the replies is dropped, delayed, answered 500 or
// answered with a body that is not JSON. Whether the n-th request of a path meets a fault, and which,
// depends only on the seed, the path and n, so a run that sends the same requests per path meets the same
// faults whatever the order of requests across paths.
class RandomFaults
{
public:
    static constexpr int kDefaultPercent = 5;
    static constexpr int kDefaultDelayMs = 65000; // past the app's 60 s time-out

    // From "SEED", "SEED:PERCENT" or "SEED:PERCENT:DELAY_MS"; nothing when it is not that.
    static std::optional<RandomFaults> fromText(const QString &text);

    RandomFaults() = default;
    RandomFaults(quint64 seed, int percent, int delayMs);

    bool isOn() const { return m_percent > 0; }
    // The fault for the next request of `path`, if it draws one.
    std::optional<Fault> draw(const QString &path);
    QJsonObject toJson() const;

private:
    quint64 m_seed = 0;
    int m_percent = 0;
    int m_delayMs = kDefaultDelayMs;
    QHash<QString, quint64> m_counts;
};

} // namespace velunto::sandbox
