#pragma once

#include "platform/ui/scrolling/TableView.h"

namespace velunto::kit {

// The cell a table's data source hands out for a row: a free cell of type `Cell` (of its kind,
// `Cell::kReuseIdentifier`), or a new one.
class ReusableCell
{
public:
    template <typename Cell> static Cell *of(ui::TableView *tableView)
    {
        auto *cell =
            qobject_cast<Cell *>(tableView->dequeueReusableCellWithIdentifier(Cell::kReuseIdentifier));
        return cell ? cell : new Cell;
    }

    // The same; a new cell reports to `delegate`.
    template <typename Cell, typename Delegate> static Cell *of(ui::TableView *tableView, Delegate *delegate)
    {
        auto *cell =
            qobject_cast<Cell *>(tableView->dequeueReusableCellWithIdentifier(Cell::kReuseIdentifier));
        if (!cell) {
            cell = new Cell;
            cell->setDelegate(delegate);
        }
        return cell;
    }
};

} // namespace velunto::kit
