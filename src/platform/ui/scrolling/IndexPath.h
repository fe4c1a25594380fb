#pragma once

#include <QHashFunctions>
#include <compare>

namespace velunto::ui {

// A row of a table: its section and its row within the section. The default one is invalid (no row).
class IndexPath
{
public:
    constexpr IndexPath() = default;

    static constexpr IndexPath indexPathForRow(int row, int section) { return IndexPath(section, row); }

    constexpr int section() const { return m_section; }
    constexpr int row() const { return m_row; }
    constexpr bool isValid() const { return m_section >= 0 && m_row >= 0; }

    // Section first, then row: the order in which a table shows its rows.
    constexpr auto operator<=>(const IndexPath &other) const = default;

private:
    constexpr IndexPath(int section, int row) : m_section(section), m_row(row) {}

    int m_section = -1;
    int m_row = -1;
};

inline size_t qHash(const IndexPath &path, size_t seed = 0)
{
    return qHashMulti(seed, path.section(), path.row());
}

} // namespace velunto::ui
