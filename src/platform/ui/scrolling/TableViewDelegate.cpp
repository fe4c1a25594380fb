/*
 * The default heights fall back to the table's own properties, so a delegate that overrides
 * neither gets uniform rows and headers.
 */
#include "TableViewDelegate.h"

#include "TableView.h"

namespace velunto::ui {

qreal TableViewDelegate::heightForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    Q_UNUSED(indexPath);
    return tableView->rowHeight();
}

qreal TableViewDelegate::heightForHeaderInSection(TableView *tableView, int section)
{
    Q_UNUSED(section);
    return tableView->sectionHeaderHeight();
}

} // namespace velunto::ui
