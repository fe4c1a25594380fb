#pragma once

#include "IndexPath.h"
#include "ScrollViewDelegate.h"

namespace velunto::ui {

class TableView;

// What a table asks of its delegate and tells it, beside the scroll events. Every method is optional.
class TableViewDelegate : public ScrollViewDelegate
{
public:
    // Defaults: the table's rowHeight() and sectionHeaderHeight().
    virtual qreal heightForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath);
    virtual qreal heightForHeaderInSection(TableView *tableView, int section);
    // The header of a section, asked once per section after each reload; the table takes ownership.
    virtual QWidget *viewForHeaderInSection(TableView *tableView, int section)
    {
        Q_UNUSED(tableView);
        Q_UNUSED(section);
        return nullptr;
    }
    // A tap selected the row.
    virtual void didSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
    {
        Q_UNUSED(tableView);
        Q_UNUSED(indexPath);
    }
};

} // namespace velunto::ui
