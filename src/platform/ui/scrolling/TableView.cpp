/*
 * Builds a table view on ScrollView. reloadData reads section and row counts from the data source
 * and heights from the delegate into m_layout, then sets the content size from that layout plus
 * the table header and footer views. On each offset change, layoutVisibleRows asks the layout
 * which rows lie in the visible band. It returns cells that left the band to a reuse pool keyed by
 * reuse identifier, asks the data source for new ones, and places section headers, pinning them in
 * the plain style. Setters only set m_needsReload; the reload runs at the next layout pass or at a
 * query that calls ensureLoaded. m_layingOut keeps a data source that reloads or scrolls while
 * handing out cells from starting a nested pass.
 */
#include "TableView.h"

#include "TableViewCell.h"

#include <QScopedValueRollback>

namespace velunto::ui {

namespace {
constexpr qreal kSeparatorLeftInset = 15;
const QColor kGroupedBackground(239, 239, 244);

// Gives the height of a table end view, or zero when there is none. A View is asked through
// View::height, any other widget through QWidget::height.
qreal heightOf(const QWidget *view)
{
    if (!view)
        return 0;
    if (auto *asView = qobject_cast<const View *>(view))
        return asView->height();
    return view->height();
}
} // namespace

TableView::TableView(Style style, QWidget *parent) : ScrollView(parent), m_style(style)
{
    setBackgroundColor(style == Style::Grouped ? kGroupedBackground : QColor(Qt::white));
    // A table drags vertically even when all its rows fit on screen.
    setAlwaysBounceVertical(true);
}

TableView::TableView(const QRectF &frame, Style style, QWidget *parent) : TableView(style, parent)
{
    setFrame(frame);
}

TableView::~TableView() = default;

TableViewDataSource *TableView::dataSource() const
{
    return m_dataSource.get();
}

void TableView::setDataSource(TableViewDataSource *dataSource)
{
    m_dataSource = dataSource;
    // Setting a data source only marks the table for reload: the counts are read at the next
    // layout pass or query.
    m_needsReload = true;
    setNeedsLayout();
}

TableViewDelegate *TableView::delegate() const
{
    // Someone may have set a plain scroll delegate through the base class meanwhile.
    ScrollViewDelegate *current = ScrollView::delegate();
    TableViewDelegate *table = m_tableDelegate.get();
    // Returns the table delegate only while it is still the scroll view's delegate. Once
    // ScrollView::setDelegate has installed another one, the table acts as if it had no delegate.
    return current && current == static_cast<ScrollViewDelegate *>(table) ? table : nullptr;
}

void TableView::setDelegate(TableViewDelegate *delegate)
{
    m_tableDelegate = delegate;
    // The same object also receives the scroll view's events through the base class.
    ScrollView::setDelegate(delegate);
    m_needsReload = true;
    setNeedsLayout();
}

void TableView::setRowHeight(qreal height)
{
    // A negative height is taken as zero.
    m_rowHeight = qMax<qreal>(0, height);
    m_needsReload = true;
    setNeedsLayout();
}

void TableView::setSectionHeaderHeight(qreal height)
{
    m_sectionHeaderHeight = qMax<qreal>(0, height);
    m_needsReload = true;
    setNeedsLayout();
}

void TableView::setTableHeaderView(QWidget *view)
{
    setTableEndView(m_tableHeaderView, view);
}

void TableView::setTableFooterView(QWidget *view)
{
    setTableEndView(m_tableFooterView, view);
}

void TableView::setTableEndView(QPointer<QWidget> &slot, QWidget *view)
{
    // Setting the view already in place does nothing, so it is neither deleted nor added again.
    if (slot == view)
        return;
    if (QWidget *old = slot) {
        old->hide();
        old->setParent(nullptr);
        // The replaced end view is hidden, detached and deleted later.
        old->deleteLater();
    }
    slot = view;
    if (view)
        addSubview(view);
    // While a reload is pending, the next layout does this work. Otherwise the content size and
    // the rows shift at once by the new end view's height.
    if (!m_needsReload) {
        updateContentSize();
        layoutVisibleRows();
    }
}

void TableView::setSeparatorStyle(SeparatorStyle style)
{
    m_separatorStyle = style;
    layoutVisibleRows();
}

void TableView::setSeparatorColor(const QColor &color)
{
    m_separatorColor = color;
    layoutVisibleRows();
}

// Loading ---------------------------------------------------------------------------------------------

void TableView::ensureLoaded()
{
    if (m_needsReload)
        reloadData();
}

void TableView::buildLayout()
{
    TableViewDataSource *source = dataSource();
    TableViewDelegate *tableDelegate = delegate();
    std::vector<int> rows;
    if (source) {
        // A negative count from the data source is taken as zero.
        const int sections = qMax(0, source->numberOfSections(this));
        rows.reserve(size_t(sections));
        for (int section = 0; section < sections; ++section)
            rows.push_back(qMax(0, source->numberOfRowsInSection(this, section)));
    }
    // Heights come from the delegate when there is one, and otherwise from the fixed row and
    // section-header heights.
    m_layout.build(
        rows,
        [&](int section) {
            return tableDelegate ? tableDelegate->heightForHeaderInSection(this, section)
                                 : m_sectionHeaderHeight;
        },
        [&](const IndexPath &indexPath) {
            return tableDelegate ? tableDelegate->heightForRowAtIndexPath(this, indexPath) : m_rowHeight;
        });
}

bool TableView::deferReloadDuringLayout()
{
    // A data source that reloads while it hands out a cell gets its reload after the pass that asked.
    if (!m_layingOut)
        return false;
    // The pending reload runs at the next layout or query; the caller returns without rebuilding.
    m_needsReload = true;
    setNeedsLayout();
    return true;
}

void TableView::reloadData()
{
    if (deferReloadDuringLayout())
        return;
    // This is cleared before rebuilding so that layoutVisibleRows below runs instead of returning
    // early.
    m_needsReload = false;
    for (const auto &[indexPath, cell] : m_visibleCells)
        enqueueCell(cell);
    m_visibleCells.clear();
    for (const auto &[section, view] : m_headerViews) {
        // Headers are hidden and set aside rather than deleted at once: the delegate may hand the
        // same view back for a section, and deleteRetiredHeaders spares those.
        if (view)
            retireHeader(section);
    }
    m_headerViews.clear();
    // The selection is dropped because the new data may not have that row.
    m_selectedRow = {};
    buildLayout();
    updateContentSize();
    layoutVisibleRows();
    deleteRetiredHeaders();
}

// Returns true when the caller may replace only some cells: the layout is rebuilt from fresh
// counts while the other visible cells stay. When a full reload is pending it runs instead, and
// during a layout pass the reload waits; either way the caller stops.
bool TableView::beginPartialReload()
{
    if (deferReloadDuringLayout())
        return false;
    if (m_needsReload) {
        reloadData();
        return false;
    }
    buildLayout();
    return true;
}

void TableView::recycleVisibleCells(const std::function<bool(const IndexPath &)> &shouldRecycle)
{
    for (auto it = m_visibleCells.begin(); it != m_visibleCells.end();) {
        if (shouldRecycle(it->first)) {
            enqueueCell(it->second);
            it = m_visibleCells.erase(it);
        } else {
            ++it;
        }
    }
}

void TableView::reloadRowsAtIndexPaths(const QList<IndexPath> &indexPaths)
{
    if (!beginPartialReload())
        return;
    // Only the named rows get new cells. The other cells stay, and layoutVisibleRows moves them to
    // their rebuilt positions.
    recycleVisibleCells([&](const IndexPath &indexPath) { return indexPaths.contains(indexPath); });
    updateContentSize();
    layoutVisibleRows();
}

void TableView::reloadSections(const QList<int> &sections)
{
    if (!beginPartialReload())
        return;
    recycleVisibleCells([&](const IndexPath &indexPath) { return sections.contains(indexPath.section()); });
    for (int section : sections) {
        retireHeader(section);
        // Erasing the entry makes placeHeaders ask the delegate for a fresh header view for that
        // section.
        m_headerViews.erase(section);
    }
    updateContentSize();
    layoutVisibleRows();
    deleteRetiredHeaders();
}

void TableView::retireHeader(int section)
{
    const auto found = m_headerViews.find(section);
    if (found == m_headerViews.end() || !found->second)
        return;
    found->second->hide();
    m_retiredHeaders.append(found->second);
}

void TableView::deleteRetiredHeaders()
{
    QList<QWidget *> inUse;
    for (const auto &[section, view] : m_headerViews)
        inUse.append(view);
    for (const QPointer<QWidget> &view : std::as_const(m_retiredHeaders)) {
        // A retired header that the delegate handed back and that is again in m_headerViews stays.
        // All the others are detached and deleted later.
        if (view && !inUse.contains(view.data())) {
            view->setParent(nullptr);
            view->deleteLater();
        }
    }
    m_retiredHeaders.clear();
}

// Geometry --------------------------------------------------------------------------------------------

qreal TableView::sectionsTop() const
{
    return heightOf(m_tableHeaderView);
}

void TableView::updateContentSize()
{
    // The content height is the table header, plus the sections' layout height, plus the footer;
    // for example 44 + 500 + 0 = 544. The width follows the table.
    setContentSize(QSizeF(width(), sectionsTop() + m_layout.height() + heightOf(m_tableFooterView)));
}

int TableView::numberOfSections()
{
    // Queries run a pending reload first, so they read current counts, except during a layout
    // pass, where the reload is deferred.
    ensureLoaded();
    return m_layout.numberOfSections();
}

int TableView::numberOfRowsInSection(int section)
{
    ensureLoaded();
    return m_layout.numberOfRowsInSection(section);
}

QRectF TableView::rectForRowAtIndexPath(const IndexPath &indexPath)
{
    ensureLoaded();
    // A row not in the layout gives a null rect, which scrollToRowAtIndexPath takes as nothing to
    // scroll to.
    if (!m_layout.contains(indexPath))
        return {};
    return QRectF(0, sectionsTop() + m_layout.rowTop(indexPath), width(), m_layout.rowHeight(indexPath));
}

QRectF TableView::rectForHeaderInSection(int section)
{
    ensureLoaded();
    if (section < 0 || section >= m_layout.numberOfSections())
        return {};
    return QRectF(0, sectionsTop() + m_layout.headerTop(section), width(), m_layout.headerHeight(section));
}

IndexPath TableView::indexPathForRowAtPoint(const QPointF &point)
{
    ensureLoaded();
    // The point is in content coordinates, and the table header's height is taken off before the
    // layout lookup.
    return m_layout.rowAt(point.y() - sectionsTop());
}

void TableView::layoutSubviews()
{
    ScrollView::layoutSubviews();
    // A pending reload does the full work itself, including the content size and the visible rows.
    if (m_needsReload) {
        reloadData();
        return;
    }
    updateContentSize();
    layoutVisibleRows();
}

void TableView::contentOffsetDidChange()
{
    // Each offset change refills and repositions the visible rows; while a reload is pending, this
    // waits for it.
    if (!m_needsReload)
        layoutVisibleRows();
}

void TableView::layoutVisibleRows()
{
    // Handing out cells runs the data source, which may scroll or reload: no nested passes.
    if (m_layingOut || m_needsReload)
        return;
    // The flag is set for the pass and restored on every return, including the early one when a
    // reload is asked for mid-pass.
    QScopedValueRollback<bool> guard(m_layingOut, true);

    const qreal top = sectionsTop();
    for (QWidget *end : {m_tableHeaderView.data(), m_tableFooterView.data()}) {
        if (end) {
            // The header sits at content y 0 and the footer right after the last section; with a
            // 44-point header and 500 points of sections, the footer is at 544.
            const qreal y = end == m_tableFooterView ? top + m_layout.height() : 0;
            View::setWidgetFrame(end, QRectF(0, y, width(), heightOf(end)));
        }
    }

    // The visible band is in layout coordinates: with a 44-point header, offset 100 and height 600
    // it runs from 56 to 656. Content insets are not taken off, so rows under an inset are loaded
    // too.
    const qreal visibleTop = contentOffset().y() - top;
    const qreal visibleBottom = visibleTop + height();
    const QList<IndexPath> wanted = m_layout.rowsBetween(visibleTop, visibleBottom);
    for (auto it = m_visibleCells.begin(); it != m_visibleCells.end();) {
        // std::binary_search assumes that wanted is in ascending IndexPath order.
        if (!std::binary_search(wanted.begin(), wanted.end(), it->first)) {
            // Cells of rows that left the band return to the pool before new ones are asked for,
            // so the data source can dequeue them in the same pass.
            enqueueCell(it->second);
            it = m_visibleCells.erase(it);
        } else {
            ++it;
        }
    }
    const bool separators = m_separatorStyle == SeparatorStyle::SingleLine;
    for (const IndexPath &indexPath : wanted) {
        const auto found = m_visibleCells.find(indexPath);
        TableViewCell *cell = found != m_visibleCells.end() ? found->second : nullptr;
        if (!cell) {
            cell = makeCell(indexPath);
            // A new cell shows the current selection; reused cells were deselected when they were
            // pooled.
            cell->setSelected(indexPath == m_selectedRow);
            m_visibleCells[indexPath] = cell;
        }
        // Separator settings are applied to every visible cell on each pass, which is how
        // setSeparatorStyle and setSeparatorColor reach cells already shown.
        cell->setSeparator(separators, m_separatorColor, kSeparatorLeftInset);
        cell->setFrame(QRectF(0, top + m_layout.rowTop(indexPath), width(), m_layout.rowHeight(indexPath)));
        // A reload asked for meanwhile: the rows still to come may be gone from the data source.
        if (m_needsReload)
            return;
    }
    // Headers are placed after the cells, and each is raised above them.
    placeHeaders(visibleTop, visibleBottom);
}

TableViewCell *TableView::makeCell(const IndexPath &indexPath)
{
    TableViewDataSource *source = dataSource();
    TableViewCell *cell = source ? source->cellForRowAtIndexPath(this, indexPath) : nullptr;
    if (!cell) {
        qWarning("TableView: the data source gave no cell for row %d of section %d", indexPath.row(),
                 indexPath.section());
        // A plain cell fills the row, so every visible row still has a cell.
        cell = new TableViewCell;
    }
    // The data source may return a pooled cell without dequeuing it; removing it keeps it from
    // being dequeued again while it shows a row.
    m_reusePool.remove(cell->reuseIdentifier(), cell);
    // The cell joins the content view, so its frame is in content coordinates.
    addSubview(cell);
    return cell;
}

void TableView::placeHeaders(qreal visibleTop, qreal visibleBottom)
{
    const qreal top = sectionsTop();
    const QList<int> sections = m_layout.sectionsBetween(visibleTop, visibleBottom);
    // Headers of sections that left the band are hidden but kept: headerViewForSection then gives
    // null for them, and they come back without a new delegate call.
    for (auto &[section, view] : m_headerViews) {
        if (view && !sections.contains(section))
            view->hide();
    }
    TableViewDelegate *tableDelegate = delegate();
    // A plain table pins the header of the section at the top below the top inset.
    const qreal pinnedTop = visibleTop + contentInset().top();
    for (int section : sections) {
        const qreal headerHeight = m_layout.headerHeight(section);
        // A section with no header height gets no header view and no delegate call.
        if (headerHeight <= 0)
            continue;
        auto found = m_headerViews.find(section);
        if (found == m_headerViews.end()) {
            QWidget *view = tableDelegate ? tableDelegate->viewForHeaderInSection(this, section) : nullptr;
            if (view)
                addSubview(view);
            // A null view is stored as well, so a delegate that gives none is not asked again
            // until that section or the table reloads.
            found = m_headerViews.emplace(section, view).first;
        }
        QWidget *view = found->second;
        if (!view)
            continue;
        qreal y = m_layout.headerTop(section);
        if (m_style == Style::Plain)
            y = qMax(y, qMin(pinnedTop, m_layout.sectionBottom(section) - headerHeight));
        View::setWidgetFrame(view, QRectF(0, top + y, width(), headerHeight));
        view->show();
        view->raise();
    }
}

// Cells -----------------------------------------------------------------------------------------------

void TableView::enqueueCell(TableViewCell *cell)
{
    cell->hide();
    cell->setSelected(false);
    // A cell without a reuse identifier cannot be dequeued, so it is deleted instead of pooled.
    if (cell->reuseIdentifier().isEmpty()) {
        cell->setParent(nullptr);
        cell->deleteLater();
        return;
    }
    // A pooled cell stays a hidden child of the content view until it is dequeued.
    m_reusePool.insert(cell->reuseIdentifier(), cell);
}

TableViewCell *TableView::dequeueReusableCellWithIdentifier(const QString &identifier)
{
    const auto found = m_reusePool.find(identifier);
    if (found == m_reusePool.end())
        return nullptr;
    TableViewCell *cell = found.value();
    m_reusePool.erase(found);
    // prepareForReuse runs when a cell is handed out, not when it is pooled.
    cell->prepareForReuse();
    return cell;
}

TableViewCell *TableView::cellForRowAtIndexPath(const IndexPath &indexPath)
{
    ensureLoaded();
    // Only rows in the visible band have cells, and any other row gives null.
    const auto found = m_visibleCells.find(indexPath);
    return found == m_visibleCells.end() ? nullptr : found->second;
}

IndexPath TableView::indexPathForCell(const TableViewCell *cell) const
{
    // Searches the visible cells one by one; a cell that shows no row gives an invalid IndexPath.
    for (const auto &[indexPath, visible] : m_visibleCells) {
        if (visible == cell)
            return indexPath;
    }
    return {};
}

QList<TableViewCell *> TableView::visibleCells()
{
    ensureLoaded();
    QList<TableViewCell *> cells;
    for (const auto &[indexPath, cell] : m_visibleCells)
        cells.append(cell);
    return cells;
}

QList<IndexPath> TableView::indexPathsForVisibleRows()
{
    ensureLoaded();
    QList<IndexPath> rows;
    for (const auto &[indexPath, cell] : m_visibleCells)
        rows.append(indexPath);
    return rows;
}

QWidget *TableView::headerViewForSection(int section) const
{
    const auto found = m_headerViews.find(section);
    // A header that exists but is hidden because it is off the band counts as none.
    return found != m_headerViews.end() && found->second && !found->second->isHidden() ? found->second.data()
                                                                                       : nullptr;
}

// Scrolling and selection -----------------------------------------------------------------------------

void TableView::scrollToRowAtIndexPath(const IndexPath &indexPath, ScrollPosition position, bool animated)
{
    // This runs any pending reload, and an unknown row gives a null rect, so nothing scrolls.
    const QRectF row = rectForRowAtIndexPath(indexPath);
    if (row.isNull())
        return;
    const qreal current = contentOffset().y();
    const qreal shownTop = current + contentInset().top();
    const qreal shownBottom = current + height() - contentInset().bottom();
    qreal y = current;
    switch (position) {
    case ScrollPosition::Top:
        // Example: a row from 300 to 344, height 600, insets 64 at top and 0 at bottom, offset 0.
        // Top gives 236, Middle 22, and Bottom -256, which the bounds below raise to -64. None
        // keeps 0, since the row lies between 64 and 600.
        y = row.top() - contentInset().top();
        break;
    case ScrollPosition::Middle:
        y = row.center().y() - height() / 2;
        break;
    case ScrollPosition::Bottom:
        y = row.bottom() - height() + contentInset().bottom();
        break;
    case ScrollPosition::None:
        if (row.top() < shownTop)
            y = row.top() - contentInset().top();
        else if (row.bottom() > shownBottom)
            y = row.bottom() - height() + contentInset().bottom();
        break;
    }
    // The target is kept within the resting range, so rows near either end do not scroll past the
    // edge.
    y = qBound(minimumContentOffset().y(), y, maximumContentOffset().y());
    setContentOffset(QPointF(contentOffset().x(), y), animated);
}

void TableView::selectRowAtIndexPath(const IndexPath &indexPath, bool animated, ScrollPosition position)
{
    ensureLoaded();
    // The previous cell is deselected only if it is visible; an off-screen one was already
    // deselected when it was pooled.
    if (TableViewCell *previous = cellForRowAtIndexPath(m_selectedRow))
        previous->setSelected(false, animated);
    // A row outside the layout clears the selection.
    m_selectedRow = m_layout.contains(indexPath) ? indexPath : IndexPath();
    if (TableViewCell *cell = cellForRowAtIndexPath(m_selectedRow))
        cell->setSelected(true, animated);
    // With None this scrolls nothing, whereas scrollToRowAtIndexPath with None scrolls just enough
    // to show the row.
    if (m_selectedRow.isValid() && position != ScrollPosition::None)
        scrollToRowAtIndexPath(m_selectedRow, position, animated);
}

void TableView::deselectRowAtIndexPath(const IndexPath &indexPath, bool animated)
{
    // Deselecting a row that is not the selected one does nothing.
    if (indexPath != m_selectedRow)
        return;
    if (TableViewCell *cell = cellForRowAtIndexPath(m_selectedRow))
        cell->setSelected(false, animated);
    m_selectedRow = {};
}

void TableView::touchesEnded(const QPointF &point)
{
    // Only a tap on a cell selects: not one on a section header or the table's own header and footer.
    // Content coordinates are the content view's own.
    QWidget *hit = contentView()->childAt(point.toPoint());
    // Walks up from the deepest widget under the point to the content view's direct child, which
    // is the cell when a cell was hit.
    while (hit && hit->parentWidget() != contentView())
        hit = hit->parentWidget();
    // qobject_cast gives null for headers and end views, and indexPathForCell then gives an
    // invalid path.
    const IndexPath indexPath = indexPathForCell(qobject_cast<TableViewCell *>(hit));
    if (!indexPath.isValid())
        return;
    // The selection shows, without scrolling, before the delegate hears of it.
    selectRowAtIndexPath(indexPath, false, ScrollPosition::None);
    if (TableViewDelegate *tableDelegate = delegate())
        tableDelegate->didSelectRowAtIndexPath(this, indexPath);
}

} // namespace velunto::ui
