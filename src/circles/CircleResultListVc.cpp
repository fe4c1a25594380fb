/*
 * Shows the circles a search found as a table of CircleResultListCell rows, 80 points each. The
 * screen is its own data source and delegate, and it is also the delegate of every row. Selecting
 * a row pushes that circle's home screen. "关注" passes the row's id to CircleFocusRequest together
 * with this screen's set of follows in flight.
 */
#include "CircleResultListVc.h"

#include "CircleFocusRequest.h"
#include "CircleResultListCell.h"
#include "TheCircleHomeVc.h"

#include "kit/browsing/PlainTableView.h"
#include "kit/browsing/ReusableCell.h"
#include "platform/ui/containers/NavigationController.h"

namespace velunto::circles {

CircleResultListVc::CircleResultListVc(QObject *parent) : kit::KQBaseViewContrller(parent)
{
    setIsSHowBack(true);
}

void CircleResultListVc::viewDidLoad()
{
    kit::KQBaseViewContrller::viewDidLoad();
    nvTitleLabel()->setText(QStringLiteral("圈子列表"));
    // Shows whatever was passed to setBodyDataArray before the view loaded.
    bodyListView()->reloadData();
}

ui::TableView *CircleResultListVc::bodyListView()
{
    if (!m_bodyListView) {
        m_bodyListView = kit::PlainTableView::make(viewContent()->bounds(), viewContent(),
                                                   QStringLiteral("circleList"), this, this);
    }
    return m_bodyListView;
}

int CircleResultListVc::numberOfRowsInSection(ui::TableView *tableView, int section)
{
    Q_UNUSED(tableView);
    Q_UNUSED(section);
    return int(m_bodyDataArray.size());
}

ui::TableViewCell *CircleResultListVc::cellForRowAtIndexPath(ui::TableView *tableView,
                                                             const ui::IndexPath &indexPath)
{
    auto *cell = kit::ReusableCell::of<CircleResultListCell>(tableView, this);
    // value() gives an empty model for a row past the end, and the cell is still filled from it.
    cell->setModel(m_bodyDataArray.value(indexPath.row()));
    return cell;
}

qreal CircleResultListVc::heightForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    Q_UNUSED(tableView);
    Q_UNUSED(indexPath);
    // Fixed height; the cell's layout centres the icon and button within it.
    return 80;
}

void CircleResultListVc::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    Q_UNUSED(tableView);
    // A stale index past the end of the list opens nothing.
    if (indexPath.row() >= m_bodyDataArray.size())
        return;
    auto *home = new TheCircleHomeVc;
    home->setCircleModel(m_bodyDataArray.at(indexPath.row()));
    navigationController()->pushViewController(home, true);
}

void CircleResultListVc::guanZhuCellBtnClick(CircleResultListCell *cell,
                                             const CIrcleSearchResultTopItemModel &model)
{
    Q_UNUSED(cell);
    // m_following lives in this screen, so a second tap on a circle whose follow is still on its
    // way is ignored.
    CircleFocusRequest::guanZhu(this, m_following, model._id);
}

} // namespace velunto::circles
