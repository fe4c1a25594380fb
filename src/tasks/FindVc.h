/*
 * Declares the discover tab, a screen that is its own table's data source and delegate. It serves
 * fixed-height rows and transparent section gaps from an in-memory menu, and turns a row tap into
 * a pushed screen.
 */
#pragma once

#include "FindItemModel.h"
#include "kit/screens/KQBaseViewContrller.h"
#include "platform/ui/scrolling/TableViewDataSource.h"
#include "platform/ui/scrolling/TableViewDelegate.h"

#include <QList>
#include <QPointer>

namespace velunto::ui {
class TableView;
}

namespace velunto::tasks {

// The discover tab: a short menu with the way into the circles and the two filtered task lists.
class FindVc : public kit::KQBaseViewContrller, public ui::TableViewDataSource, public ui::TableViewDelegate
{
    Q_OBJECT
public:
    // Every menu row is this high.
    static constexpr qreal kRowHeight = 49;
    // The height of the transparent spacer above each section.
    static constexpr qreal kSectionHeaderHeight = 19;

    explicit FindVc(QObject *parent = nullptr);

    ui::TableView *bodyTableView();
    // The menu's sections of rows, made on first use.
    const QList<QList<FindItemModel>> &bodyDataSource();

    // ui::TableViewDataSource
    int numberOfSections(ui::TableView *tableView) override;
    int numberOfRowsInSection(ui::TableView *tableView, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView,
                                             const ui::IndexPath &indexPath) override;
    // ui::TableViewDelegate
    qreal heightForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForHeaderInSection(ui::TableView *tableView, int section) override;
    QWidget *viewForHeaderInSection(ui::TableView *tableView, int section) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;
    void beginDealloc() override;

private:
    // Pushes either the circle picker or the circle feed, depending on sign-in and joined circles.
    void openCircles();

    // Goes null if the table is destroyed, and bodyTableView then makes a new one.
    QPointer<ui::TableView> m_bodyTableView;
    // Empty until bodyDataSource first fills it.
    QList<QList<FindItemModel>> m_bodyDataSource;
};

} // namespace velunto::tasks
