/*
 * Declares the search-result list screen. The caller sets the circles with setBodyDataArray; the
 * table is made on first use and loaded in viewDidLoad. The class also acts as the table's data
 * source and delegate and as the delegate of every row, with m_following tracking the follows
 * still on their way.
 */
#pragma once

#include "CIrcleSearchResultTopItemModel.h"
#include "CircleResultListCellDelegate.h"

#include "kit/screens/KQBaseViewContrller.h"
#include "platform/ui/scrolling/TableView.h"

#include <QList>
#include <QPointer>
#include <QSet>

namespace velunto::circles {

// "圈子列表": every circle a search found, each with "关注"; a row opens the circle's home.
class CircleResultListVc : public kit::KQBaseViewContrller,
                           public ui::TableViewDataSource,
                           public ui::TableViewDelegate,
                           public CircleResultListCellDelegate
{
    Q_OBJECT
public:
    explicit CircleResultListVc(QObject *parent = nullptr);

    const QList<CIrcleSearchResultTopItemModel> &bodyDataArray() const { return m_bodyDataArray; }
    // Does not reload the table. Set this before the view loads, since viewDidLoad is where the
    // reload happens.
    void setBodyDataArray(const QList<CIrcleSearchResultTopItemModel> &bodyDataArray)
    {
        m_bodyDataArray = bodyDataArray;
    }
    // Made on first use.
    ui::TableView *bodyListView();

    // ui::TableViewDataSource
    int numberOfRowsInSection(ui::TableView *tableView, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView,
                                             const ui::IndexPath &indexPath) override;
    // ui::TableViewDelegate
    qreal heightForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    // CircleResultListCellDelegate
    void guanZhuCellBtnClick(CircleResultListCell *cell,
                             const CIrcleSearchResultTopItemModel &model) override;

protected:
    void viewDidLoad() override;

private:
    QList<CIrcleSearchResultTopItemModel> m_bodyDataArray;
    QPointer<ui::TableView> m_bodyListView;
    // Ids of the circles whose follow request has not answered yet; CircleFocusRequest adds to it
    // and removes from it.
    QSet<QString> m_following;
};

} // namespace velunto::circles
