#pragma once

#include "IndexPath.h"
#include "ScrollView.h"
#include "TableViewDataSource.h"
#include "TableViewDelegate.h"
#include "TableViewLayout.h"

#include <QMultiHash>
#include <functional>
#include <map>

namespace velunto::ui {

class TableViewCell;

// A scroll view of rows in sections, from a data source, with heights and section headers from its
// delegate, a table header view above the first section and a table footer view below the last.
//
// Cells exist only for the rows in view: a cell that scrolls out goes to a reuse pool under its reuse
// identifier, and the data source gets it back from dequeueReusableCellWithIdentifier. Heights are asked
// for every row once per reload; finding the rows in view is a binary search over their offsets.
//
// In the plain style a section's header stays pinned at the top while its rows pass under it; in the
// grouped style headers scroll with their rows, and the background is the grouped gray.
class TableView : public ScrollView
{
    Q_OBJECT
public:
    enum class Style { Plain, Grouped };
    enum class ScrollPosition { None, Top, Middle, Bottom };
    enum class SeparatorStyle { None, SingleLine };

    explicit TableView(Style style = Style::Plain, QWidget *parent = nullptr);
    TableView(const QRectF &frame, Style style, QWidget *parent = nullptr);
    ~TableView() override;

    Style style() const { return m_style; }

    TableViewDataSource *dataSource() const;
    void setDataSource(TableViewDataSource *dataSource);
    TableViewDelegate *delegate() const;
    void setDelegate(TableViewDelegate *delegate);

    // Used where the delegate gives no height.
    qreal rowHeight() const { return m_rowHeight; }
    void setRowHeight(qreal height);
    qreal sectionHeaderHeight() const { return m_sectionHeaderHeight; }
    void setSectionHeaderHeight(qreal height);

    // The table takes ownership; a view it replaces is removed and deleted. Its height is its frame's
    // height when set; its width follows the table's.
    QWidget *tableHeaderView() const { return m_tableHeaderView; }
    void setTableHeaderView(QWidget *view);
    QWidget *tableFooterView() const { return m_tableFooterView; }
    void setTableFooterView(QWidget *view);

    SeparatorStyle separatorStyle() const { return m_separatorStyle; }
    void setSeparatorStyle(SeparatorStyle style);
    QColor separatorColor() const { return m_separatorColor; }
    void setSeparatorColor(const QColor &color);

    // Asks the data source and the delegate again for everything; clears the selection. Old section
    // header views are deleted unless the delegate hands the same view back.
    void reloadData();
    void reloadRowsAtIndexPaths(const QList<IndexPath> &indexPaths);
    void reloadSections(const QList<int> &sections);

    int numberOfSections();
    int numberOfRowsInSection(int section);
    // In content coordinates.
    QRectF rectForRowAtIndexPath(const IndexPath &indexPath);
    QRectF rectForHeaderInSection(int section);
    IndexPath indexPathForRowAtPoint(const QPointF &point);

    // A pooled cell ready for reuse (prepareForReuse done), or none.
    TableViewCell *dequeueReusableCellWithIdentifier(const QString &identifier);
    // The cell of a row in view, else none.
    TableViewCell *cellForRowAtIndexPath(const IndexPath &indexPath);
    // Invalid for a cell that is not showing a row.
    IndexPath indexPathForCell(const TableViewCell *cell) const;
    QList<TableViewCell *> visibleCells();
    QList<IndexPath> indexPathsForVisibleRows();
    // The header view of a section in view, else none.
    QWidget *headerViewForSection(int section) const;

    void scrollToRowAtIndexPath(const IndexPath &indexPath, ScrollPosition position, bool animated);

    IndexPath indexPathForSelectedRow() const { return m_selectedRow; }
    void selectRowAtIndexPath(const IndexPath &indexPath, bool animated, ScrollPosition position);
    void deselectRowAtIndexPath(const IndexPath &indexPath, bool animated);

protected:
    // A tap on a row selects it and tells the delegate.
    void touchesEnded(const QPointF &point) override;
    void contentOffsetDidChange() override;
    void layoutSubviews() override;

private:
    void ensureLoaded();
    void buildLayout();
    void updateContentSize();
    void layoutVisibleRows();
    void placeHeaders(qreal visibleTop, qreal visibleBottom);
    void enqueueCell(TableViewCell *cell);
    bool deferReloadDuringLayout();
    // The common start of reloading some rows or sections: false when the reload was put off or became a
    // whole reload.
    bool beginPartialReload();
    void recycleVisibleCells(const std::function<bool(const IndexPath &)> &shouldRecycle);
    void retireHeader(int section);
    void deleteRetiredHeaders();
    TableViewCell *makeCell(const IndexPath &indexPath);
    void setTableEndView(QPointer<QWidget> &slot, QWidget *view);
    qreal sectionsTop() const;

    Style m_style;
    WeakDelegate<TableViewDataSource> m_dataSource;
    WeakDelegate<TableViewDelegate> m_tableDelegate;

    qreal m_rowHeight = 44;
    qreal m_sectionHeaderHeight = 0;
    QPointer<QWidget> m_tableHeaderView;
    QPointer<QWidget> m_tableFooterView;
    SeparatorStyle m_separatorStyle = SeparatorStyle::SingleLine;
    QColor m_separatorColor = QColor(200, 199, 204);

    TableViewLayout m_layout;
    bool m_needsReload = true;
    bool m_layingOut = false;
    std::map<IndexPath, TableViewCell *> m_visibleCells;
    QMultiHash<QString, TableViewCell *> m_reusePool;
    // Sections whose header has been asked for since the last reload (the view may be none).
    std::map<int, QPointer<QWidget>> m_headerViews;
    QList<QPointer<QWidget>> m_retiredHeaders;
    IndexPath m_selectedRow;
};

} // namespace velunto::ui
