#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

class QWidget;

namespace velunto::ui {
class TableView;
class TableViewDataSource;
class TableViewDelegate;
} // namespace velunto::ui

namespace velunto::kit {

// How a screen makes the list it shows: a plain table without separators whose rows come from
// `dataSource` and whose taps go to `delegate` (most often the screen itself).
class PlainTableView
{
public:
    // `name` is the object name the tests find it by; an invalid `background` leaves the table's own.
    static ui::TableView *make(const QRectF &frame, QWidget *parent, const QString &name,
                               ui::TableViewDataSource *dataSource, ui::TableViewDelegate *delegate,
                               const QColor &background = QColor());
};

} // namespace velunto::kit
