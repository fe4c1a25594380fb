#pragma once

#include "MyCircleInforModel.h"

#include "kit/screens/KQBaseViewContrller.h"
#include "platform/ui/scrolling/TableView.h"

#include <QList>
#include <QPointer>

namespace velunto::circles {

// "消息列表": the likes and comments others left on the user's topics, loaded once as the screen loads;
// a row opens its topic. Nothing shows until a good reply (nor for a signed-out user).
class MyCircleNewInforVc : public kit::KQBaseViewContrller,
                           public ui::TableViewDataSource,
                           public ui::TableViewDelegate
{
    Q_OBJECT
public:
    explicit MyCircleNewInforVc(QObject *parent = nullptr);

    const QList<MyCircleInforModel> &bodyDatalist() const { return m_bodyDatalist; }
    // Made on the first good reply; none before.
    ui::TableView *bodyListView() const { return m_bodyListView; }

    void getNetData();

    // ui::TableViewDataSource
    int numberOfRowsInSection(ui::TableView *tableView, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView,
                                             const ui::IndexPath &indexPath) override;
    // ui::TableViewDelegate
    qreal heightForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;

private:
    ui::TableView *makeBodyListView();

    QList<MyCircleInforModel> m_bodyDatalist;
    QPointer<ui::TableView> m_bodyListView;
};

} // namespace velunto::circles
