/*
 * Declares the about page's controller, which is its own table's data source and delegate; the
 * rows come from bodyData, built on first use from m_dataSource and settings.
 */
#pragma once

#include "KQTalkVcModel.h"
#include "kit/screens/KQBaseViewContrller.h"
#include "platform/ui/scrolling/TableView.h"
#include "platform/ui/scrolling/TableViewDataSource.h"
#include "platform/ui/scrolling/TableViewDelegate.h"

#include <QList>
#include <QPointer>
#include <QVariantMap>

namespace velunto::usercentre {

// The about page: logo, version, the operator's contacts (the about record's values where it has them)
// and the legal notice.
class KQTalkFieldController : public kit::KQBaseViewContrller,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate
{
    Q_OBJECT
public:
    explicit KQTalkFieldController(QObject *parent = nullptr);

    QVariantMap dataSource() const { return m_dataSource; }
    // The record is read only when bodyData is first built, which happens as the view loads; set
    // it before the page is shown, because later changes leave the rows as they were.
    void setDataSource(const QVariantMap &dataSource) { m_dataSource = dataSource; }

    ui::TableView *bodyListView();
    // Built once, on first use.
    const QList<QList<KQTalkVcModel>> &bodyData();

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

private:
    void addHeaderView();
    void addBtmLabel();

    QVariantMap m_dataSource;
    // Guarded, so it reads as null once the table is destroyed, and bodyListView then makes a new
    // one.
    QPointer<ui::TableView> m_bodyListView;
    QList<QList<KQTalkVcModel>> m_bodyData;
    // Set on the first bodyData call, so the rows are never rebuilt, even when the data source
    // changes.
    bool m_bodyDataBuilt = false;
};

} // namespace velunto::usercentre
