#pragma once

#include "IndexPath.h"

#include <QList>
#include <functional>
#include <vector>

namespace velunto::ui {

// Where the sections, their headers and their rows of a table lie, from the top of the first section. The
// cumulative offsets are computed once per build, so that finding the rows in a band of the table is two
// binary searches, however many rows there are.
class TableViewLayout
{
public:
    void build(const std::vector<int> &rowsPerSection, const std::function<qreal(int)> &headerHeight,
               const std::function<qreal(const IndexPath &)> &rowHeight);

    int numberOfSections() const { return int(m_sections.size()); }
    int numberOfRowsInSection(int section) const;
    bool contains(const IndexPath &indexPath) const;

    qreal headerTop(int section) const { return m_sections[size_t(section)].headerTop; }
    qreal headerHeight(int section) const { return m_sections[size_t(section)].headerHeight; }
    qreal sectionBottom(int section) const { return m_sections[size_t(section)].rowTops.back(); }
    qreal rowTop(const IndexPath &indexPath) const;
    qreal rowHeight(const IndexPath &indexPath) const;
    // The end of the last section.
    qreal height() const { return m_sections.empty() ? 0 : m_sections.back().rowTops.back(); }

    // Rows of non-zero height that overlap [top, bottom), in order.
    QList<IndexPath> rowsBetween(qreal top, qreal bottom) const;
    // Sections that overlap [top, bottom), in order.
    QList<int> sectionsBetween(qreal top, qreal bottom) const;
    // The row at `y`; invalid where there is none (a header, beyond the last row).
    IndexPath rowAt(qreal y) const;

private:
    struct Section
    {
        qreal headerTop = 0;
        qreal headerHeight = 0;
        // rowTops[i] is the top of row i; the last entry is the section's bottom.
        std::vector<qreal> rowTops;
    };
    // The first section whose bottom lies below `y`.
    size_t firstSectionEndingAfter(qreal y) const;

    std::vector<Section> m_sections;
};

} // namespace velunto::ui
