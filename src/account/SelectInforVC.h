#pragma once

#include "SelectInforVCDelegate.h"
#include "kit/screens/KQBaseViewContrller.h"
#include "platform/ui/scrolling/TableViewDataSource.h"
#include "platform/ui/scrolling/TableViewDelegate.h"
#include "platform/ui/views/WeakDelegate.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <optional>

namespace velunto::ui {
class TableView;
class ViewControllerTransition;
} // namespace velunto::ui

namespace velunto::account {

// A picker that walks a choice tree one level at a time. Every item is a map with its text under `titlekey`
// and, unless it is a leaf, its next level under `bodyKey`. Each level is a table over the content area; a
// deeper one slides in from the right, and back slides it out again. A tap on a leaf reports the chosen row
// of every level to the delegate and closes the picker; back on the first level closes it without a choice.
// Rows whose title occurs in `selectText` carry a dot.
class SelectInforVC : public kit::KQBaseViewContrller,
                      public ui::TableViewDataSource,
                      public ui::TableViewDelegate
{
    Q_OBJECT
public:
    static constexpr qreal kRowHeight = 45;
    static constexpr int kSlideMs = 300;

    explicit SelectInforVC(QObject *parent = nullptr);
    ~SelectInforVC() override;

    QVariantList dataSource() const { return m_dataSource; }
    void setDataSource(const QVariantList &dataSource) { m_dataSource = dataSource; }
    QString selectText() const { return m_selectText; }
    void setSelectText(const QString &selectText) { m_selectText = selectText; }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    SelectInforVCDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(SelectInforVCDelegate *delegate) { m_delegate = delegate; }

    // The level tables, first level first, and the row chosen on each completed level.
    QList<ui::TableView *> tableViewArray() const;
    QList<int> selectNumArray() const { return m_selectNumArray; }
    // The items of the level the chosen rows lead to; nothing when they end on a leaf or leave the tree.
    std::optional<QVariantList> getCurrentData() const;
    // Whether a level is sliding in or out (taps wait for it).
    bool isSliding() const;

    void pullToLastVc() override;

    // ui::TableViewDataSource
    int numberOfRowsInSection(ui::TableView *tableView, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView,
                                             const ui::IndexPath &indexPath) override;
    // ui::TableViewDelegate
    qreal heightForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void addNextTableView();
    void removeLastTableView();
    // Empties the stack and leaves through the base back action.
    void leave();
    QVariantList itemsOf(ui::TableView *tableView) const;
    bool marks(const QString &title) const;

    QVariantList m_dataSource;
    QString m_selectText;
    int m_tag = 0;
    ui::WeakDelegate<SelectInforVCDelegate> m_delegate;
    QList<QPointer<ui::TableView>> m_tableViewArray;
    QList<int> m_selectNumArray;
    QVariantList m_currentDataArray;
    QPointer<ui::ViewControllerTransition> m_slide;
    bool m_firstLevelAdded = false;
};

} // namespace velunto::account
