/*
 * Drives the message list screen. Loading the view asks CirclesApi for the messages once; a reply
 * with a value replaces the stored list and reloads the table, which is only created on that first
 * good reply. The table then calls back into this controller for the row count, cells, heights and
 * taps, all of which read the same stored list by row. A tap opens the row's topic in a detail
 * screen.
 */
#include "MyCircleNewInforVc.h"

#include "CircleTopicItemModel.h"
#include "CirclesApi.h"
#include "MyCircleInforItemCell.h"
#include "TopicDetailVc.h"

#include "kit/browsing/PlainTableView.h"
#include "kit/browsing/ReusableCell.h"
#include "kit/settings/Settings.h"
#include "kit/user/KQUser.h"
#include "kit/widgets/Palette.h"
#include "platform/ui/containers/NavigationController.h"

namespace velunto::circles {

MyCircleNewInforVc::MyCircleNewInforVc(QObject *parent) : kit::KQBaseViewContrller(parent)
{
    setIsSHowBack(true);
}

void MyCircleNewInforVc::viewDidLoad()
{
    kit::KQBaseViewContrller::viewDidLoad();
    setIsSHowBack(true);
    nvTitleLabel()->setText(QStringLiteral("消息列表"));
    getNetData();
}

void MyCircleNewInforVc::getNetData()
{
    // Signed in without a stored token there is nobody to ask for: the screen stays empty.
    if (!kit::KQUser::share()->isLogin() || kit::storedAccessToken().isEmpty())
        return;
    CirclesApi::messages(*downLoadTools(), *this,
                         [this](const kit::ApiResult<QList<MyCircleInforModel>> &result) {
                             // A failed reply changes nothing: the old list and table stay, and on
                             // a first failure no table is made at all.
                             if (!result.value)
                                 return;
                             m_bodyDatalist = *result.value;
                             // makeBodyListView creates the table on the first good reply, and
                             // later replies reuse that same table.
                             makeBodyListView()->reloadData();
                         });
}

ui::TableView *MyCircleNewInforVc::makeBodyListView()
{
    if (!m_bodyListView) {
        m_bodyListView =
            kit::PlainTableView::make(viewContent()->bounds(), viewContent(), QStringLiteral("messageList"),
                                      this, this, kit::palette::background());
        m_bodyListView->show();
    }
    return m_bodyListView;
}

int MyCircleNewInforVc::numberOfRowsInSection(ui::TableView *tableView, int section)
{
    Q_UNUSED(tableView);
    Q_UNUSED(section);
    return int(m_bodyDatalist.size());
}

ui::TableViewCell *MyCircleNewInforVc::cellForRowAtIndexPath(ui::TableView *tableView,
                                                             const ui::IndexPath &indexPath)
{
    auto *cell = kit::ReusableCell::of<MyCircleInforItemCell>(tableView);
    if (indexPath.row() < m_bodyDatalist.size())
        cell->setModel(m_bodyDatalist.at(indexPath.row()));
    return cell;
}

qreal MyCircleNewInforVc::heightForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    Q_UNUSED(tableView);
    // value() yields a default record for a row outside the list, so such a row is measured as a
    // comment with empty text.
    const MyCircleInforModel model = m_bodyDatalist.value(indexPath.row());
    // Likes are measured as empty text whatever their content holds, so every like row gets the
    // same height.
    return MyCircleInforItemCell::getCellHeiht(model.isSupport ? QString() : model.content);
}

void MyCircleNewInforVc::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    Q_UNUSED(tableView);
    if (indexPath.row() >= m_bodyDatalist.size() || m_bodyDatalist.at(indexPath.row()).topicId.isEmpty())
        return;
    // The detail screen receives a fresh topic that carries only the id; every other field keeps
    // its default.
    auto topic = std::make_shared<CircleTopicItemModel>();
    topic->topicId = m_bodyDatalist.at(indexPath.row()).topicId;
    auto *detail = new TopicDetailVc;
    detail->setModel(topic);
    navigationController()->pushViewController(detail, true);
}

} // namespace velunto::circles
