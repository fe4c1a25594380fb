/*
 * Computes every section's header offset and row offsets in one pass down the table, then answers
 * band and point queries with binary searches over those offsets. build must run before any query.
 * The per-row accessors index m_sections directly with no range check, so callers check first with
 * contains or numberOfSections. Negative counts and heights are clamped to zero, so offsets never
 * decrease and the searches stay valid.
 */
#include "TableViewLayout.h"

#include <algorithm>

namespace velunto::ui {

void TableViewLayout::build(const std::vector<int> &rowsPerSection,
                            const std::function<qreal(int)> &headerHeight,
                            const std::function<qreal(const IndexPath &)> &rowHeight)
{
    m_sections.clear();
    m_sections.reserve(rowsPerSection.size());
    qreal y = 0;
    for (size_t section = 0; section < rowsPerSection.size(); ++section) {
        Section geometry;
        geometry.headerTop = y;
        geometry.headerHeight = qMax<qreal>(0, headerHeight(int(section)));
        y += geometry.headerHeight;
        // Clamping also keeps the reserve below from getting a huge size from a negative count.
        const int rows = qMax(0, rowsPerSection[section]);
        geometry.rowTops.reserve(size_t(rows) + 1);
        for (int row = 0; row < rows; ++row) {
            geometry.rowTops.push_back(y);
            y += qMax<qreal>(0, rowHeight(IndexPath::indexPathForRow(row, int(section))));
        }
        // The extra entry is the section's bottom: the row count is size − 1, and a row's height
        // is the difference of neighbours. For example, a 20-point header and two 44-point rows
        // from y = 0 give {20, 64, 108}.
        geometry.rowTops.push_back(y);
        m_sections.push_back(std::move(geometry));
    }
}

int TableViewLayout::numberOfRowsInSection(int section) const
{
    if (section < 0 || section >= numberOfSections())
        return 0;
    return int(m_sections[size_t(section)].rowTops.size()) - 1;
}

bool TableViewLayout::contains(const IndexPath &indexPath) const
{
    return indexPath.isValid() && indexPath.row() < numberOfRowsInSection(indexPath.section());
}

qreal TableViewLayout::rowTop(const IndexPath &indexPath) const
{
    return m_sections[size_t(indexPath.section())].rowTops[size_t(indexPath.row())];
}

qreal TableViewLayout::rowHeight(const IndexPath &indexPath) const
{
    const auto &tops = m_sections[size_t(indexPath.section())].rowTops;
    return tops[size_t(indexPath.row()) + 1] - tops[size_t(indexPath.row())];
}

size_t TableViewLayout::firstSectionEndingAfter(qreal y) const
{
    // partition_point relies on section bottoms never decreasing; a section whose bottom equals y
    // is skipped, since it ends where the band begins.
    const auto found =
        std::partition_point(m_sections.begin(), m_sections.end(),
                             [y](const Section &section) { return section.rowTops.back() <= y; });
    return size_t(found - m_sections.begin());
}

QList<IndexPath> TableViewLayout::rowsBetween(qreal top, qreal bottom) const
{
    QList<IndexPath> rows;
    for (size_t section = firstSectionEndingAfter(top); section < m_sections.size(); ++section) {
        const Section &geometry = m_sections[section];
        // Every later section starts lower still, so the loop can stop at the first one that
        // begins at or below the band's bottom.
        if (geometry.headerTop >= bottom)
            break;
        const auto &tops = geometry.rowTops;
        // The first row whose bottom lies below `top`.
        auto row = std::upper_bound(tops.begin() + 1, tops.end(), top) - 1;
        for (; row + 1 < tops.end() && *row < bottom; ++row) {
            // Zero-height rows have equal neighbouring tops and are left out.
            if (*(row + 1) > *row)
                rows.append(IndexPath::indexPathForRow(int(row - tops.begin()), int(section)));
        }
    }
    return rows;
}

QList<int> TableViewLayout::sectionsBetween(qreal top, qreal bottom) const
{
    QList<int> sections;
    for (size_t section = firstSectionEndingAfter(top); section < m_sections.size(); ++section) {
        if (m_sections[section].headerTop >= bottom)
            break;
        sections.append(int(section));
    }
    return sections;
}

IndexPath TableViewLayout::rowAt(qreal y) const
{
    // The tiny band finds the row under y; the rowTop check drops a row that starts just below y,
    // such as when y lies in a header 0.0005 above the first row.
    const QList<IndexPath> rows = rowsBetween(y, y + 0.001);
    for (const IndexPath &row : rows) {
        if (rowTop(row) <= y)
            return row;
    }
    return {};
}

} // namespace velunto::ui
