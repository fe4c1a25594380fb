#pragma once

#include "IndexPath.h"

namespace velunto::ui {

class TableView;
class TableViewCell;

// Where a table gets its sections, rows and cells. Held weakly, as a scroll view holds its delegate.
class TableViewDataSource
{
public:
    virtual ~TableViewDataSource() = default;

    virtual int numberOfSections(TableView *tableView)
    {
        Q_UNUSED(tableView);
        return 1;
    }
    virtual int numberOfRowsInSection(TableView *tableView, int section) = 0;
    // A cell for a row that comes into view: dequeueReusableCellWithIdentifier's, else a new one. The
    // table takes ownership.
    virtual TableViewCell *cellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) = 0;
};

} // namespace velunto::ui
