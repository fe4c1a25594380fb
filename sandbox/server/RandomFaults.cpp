/*
 * draw counts the requests of each path and mixes the seed, a hash of the path and that count into
 * one 64-bit roll. The roll's last two decimal digits decide whether a fault comes, and the digits
 * above them pick one of four kinds. fromText reads the colon-separated text with the class
 * defaults, and toJson reports the settings.
 */
#include "server/RandomFaults.h"

#include <QStringList>

namespace velunto::sandbox {

namespace {

// A hash that is the same in every process (qHash is seeded per process).
quint64 stableHash(const QString &text)
{
    // A byte-wise xor-and-multiply over the UTF-8 bytes, with no per-process seed.
    quint64 hash = 14695981039346656037ULL;
    for (const char byte : text.toUtf8()) {
        hash ^= quint8(byte);
        hash *= 1099511628211ULL;
    }
    return hash;
}

quint64 mix(quint64 value)
{
    value += 0x9e3779b97f4a7c15ULL;
    value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9ULL;
    value = (value ^ (value >> 27)) * 0x94d049bb133111ebULL;
    return value ^ (value >> 31);
}

} // namespace

// Values out of range are clamped: percent 150 becomes 100, and a delay of -5 becomes 0.
RandomFaults::RandomFaults(quint64 seed, int percent, int delayMs)
    : m_seed(seed), m_percent(qBound(0, percent, 100)), m_delayMs(qMax(0, delayMs))
{
}

std::optional<RandomFaults> RandomFaults::fromText(const QString &text)
{
    // Splitting an empty text yields one empty part, which fails as a seed; an empty trailing
    // part, as in "7:5:", fails too.
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.isEmpty() || parts.size() > 3)
        return std::nullopt;
    bool ok = false;
    const quint64 seed = parts[0].toULongLong(&ok);
    if (!ok)
        return std::nullopt;
    int percent = kDefaultPercent;
    if (parts.size() > 1) {
        percent = parts[1].toInt(&ok);
        if (!ok || percent < 0 || percent > 100)
            return std::nullopt;
    }
    int delayMs = kDefaultDelayMs;
    if (parts.size() > 2) {
        delayMs = parts[2].toInt(&ok);
        if (!ok || delayMs < 0)
            return std::nullopt;
    }
    return RandomFaults(seed, percent, delayMs);
}

std::optional<Fault> RandomFaults::draw(const QString &path)
{
    if (!isOn())
        return std::nullopt;
    // The count advances on every draw, fault or not, so with the same seed the n-th request of a
    // path gets the same roll.
    const quint64 n = m_counts[path]++;
    const quint64 roll = mix(m_seed ^ mix(stableHash(path) ^ mix(n)));
    // At percent 5, rolls whose remainder is 0 to 4 fault: 5 in every 100.
    if (roll % 100 >= quint64(m_percent))
        return std::nullopt;
    Fault fault;
    switch ((roll / 100) % 4) {
    case 0:
        fault.drop = true;
        break;
    case 1:
        fault.delayMs = m_delayMs;
        break;
    case 2:
        fault.status = 500;
        break;
    default:
        fault.body = Fault::Body::Garbage;
        break;
    }
    fault.times = 1;
    return fault;
}

QJsonObject RandomFaults::toJson() const
{
    // The seed goes out as text so that all 64 bits survive readers that hold numbers as doubles.
    return QJsonObject{{"seed", QString::number(m_seed)}, {"percent", m_percent}, {"delay_ms", m_delayMs}};
}

} // namespace velunto::sandbox
