/*
 * Makes a named, plain, separator-free table view wired to the given data source and delegate,
 * with an optional background.
 */
#include "PlainTableView.h"

#include "platform/ui/scrolling/TableView.h"

namespace velunto::kit {

ui::TableView *PlainTableView::make(const QRectF &frame, QWidget *parent, const QString &name,
                                    ui::TableViewDataSource *dataSource, ui::TableViewDelegate *delegate,
                                    const QColor &background)
{
    auto *table = new ui::TableView(frame, ui::TableView::Style::Plain, parent);
    table->setObjectName(name);
    // Every table made here has no separators, whatever its style would give.
    table->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    if (background.isValid())
        table->setBackgroundColor(background);
    table->setDataSource(dataSource);
    table->setDelegate(delegate);
    return table;
}

} // namespace velunto::kit
