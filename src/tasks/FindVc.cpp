/*
 * Shows the discover menu as a table that this screen both feeds and handles. The rows come from
 * bodyDataSource, built once in memory. The table asks here for counts, cells, heights and
 * headers. A tap in section 0 opens the circles; a tap in section 1 pushes a FindNewTaskListVc for
 * the chosen filter. Cells are reused by identifier and refilled from the row's model.
 */
#include "FindVc.h"

#include "FindNewTaskListVc.h"
#include "FindVcCell.h"
#include "circles/CircleSelectVc.h"
#include "circles/CircleTopicListVc.h"
#include "circles/JoinedCircles.h"
#include "kit/user/KQUser.h"
#include "kit/widgets/Palette.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/scrolling/TableView.h"

namespace velunto::tasks {

FindVc::FindVc(QObject *parent) : kit::KQBaseViewContrller(parent)
{
    setTitle(QStringLiteral("发现"));
}

const QList<QList<FindItemModel>> &FindVc::bodyDataSource()
{
    // Built on first use and never emptied afterwards, so this check builds the menu only once.
    // Section 0 holds the single circles row and section 1 holds the two task filters; the last
    // row of each section is marked so its line is hidden.
    if (m_bodyDataSource.isEmpty()) {
        m_bodyDataSource = {
            {FindItemModel::initWithTitle(QStringLiteral("Velunto友圈"), QStringLiteral("icon_found_friends"),
                                          QString(), true)},
            {FindItemModel::initWithTitle(QStringLiteral("高额佣金"), QStringLiteral("icon_found_muchmoney"),
                                          QString(), false),
             FindItemModel::initWithTitle(QStringLiteral("极速完成"), QStringLiteral("icon_found_fastfinish"),
                                          QString(), true)}};
    }
    return m_bodyDataSource;
}

ui::TableView *FindVc::bodyTableView()
{
    if (!m_bodyTableView) {
        m_bodyTableView = new ui::TableView(viewContent()->bounds(), ui::TableView::Style::Plain);
        m_bodyTableView->setObjectName(QStringLiteral("bodyTableView"));
        m_bodyTableView->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
        m_bodyTableView->setBackgroundColor(kit::palette::background());
        m_bodyTableView->setDataSource(this);
        m_bodyTableView->setDelegate(this);
    }
    return m_bodyTableView;
}

void FindVc::viewDidLoad()
{
    kit::KQBaseViewContrller::viewDidLoad();
    viewContent()->addSubview(bodyTableView());
}

int FindVc::numberOfSections(ui::TableView *)
{
    // Two once the menu is built.
    return int(bodyDataSource().size());
}

int FindVc::numberOfRowsInSection(ui::TableView *, int section)
{
    // value() gives an empty list for a section out of range, so such a section has zero rows.
    return int(bodyDataSource().value(section).size());
}

ui::TableViewCell *FindVc::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    // A reused cell comes back holding another row's model; setModel below replaces it.
    auto *cell = qobject_cast<FindVcCell *>(
        tableView->dequeueReusableCellWithIdentifier(FindVcCell::kReuseIdentifier));
    if (!cell)
        cell = new FindVcCell;
    const QList<FindItemModel> rows = bodyDataSource().value(indexPath.section());
    // A row past the end of its section leaves the cell unfilled.
    if (indexPath.row() < rows.size())
        cell->setModel(rows.at(indexPath.row()));
    return cell;
}

qreal FindVc::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &)
{
    return kRowHeight;
}

qreal FindVc::heightForHeaderInSection(ui::TableView *, int)
{
    return kSectionHeaderHeight;
}

QWidget *FindVc::viewForHeaderInSection(ui::TableView *tableView, int)
{
    // A transparent spacer kSectionHeaderHeight high that lets the table's background show between
    // sections.
    auto *header = new ui::View(QRectF(0, 0, tableView->width(), kSectionHeaderHeight));
    header->setBackgroundColor(Qt::transparent);
    return header;
}

void FindVc::didSelectRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    ui::NavigationController *navigation = navigationController();
    if (!navigation)
        return;
    // Section 0 holds only the circles row, so its row index is not checked.
    if (indexPath.section() == 0) {
        openCircles();
        return;
    }
    const QList<FindItemModel> rows = bodyDataSource().value(indexPath.section());
    if (indexPath.row() >= rows.size())
        return;
    auto *list = new FindNewTaskListVc;
    list->setTitle(rows.at(indexPath.row()).title());
    // The first filter row uses id "2" and the second "3"; the id becomes the list's cache key and
    // its requested property.
    list->setIdString(indexPath.row() == 0 ? QStringLiteral("2") : QStringLiteral("3"));
    navigation->pushViewController(list, true);
}

void FindVc::openCircles()
{
    // Reached only from didSelectRowAtIndexPath, which has already returned when there is no
    // navigation controller.
    ui::NavigationController *navigation = navigationController();
    // A signed-in user who has joined no circle chooses some first; everyone else goes to the feed.
    if (kit::KQUser::share()->isLogin() && circles::JoinedCircles::records().isEmpty()) {
        navigation->pushViewController(new circles::CircleSelectVc, true);
        return;
    }
    auto *feed = new circles::CircleTopicListVc;
    feed->setIsSHowBack(true);
    navigation->pushViewController(feed, true);
}

void FindVc::beginDealloc()
{
    // Unhooks the table before it is removed, so no callback reaches this screen while it goes
    // away.
    if (m_bodyTableView) {
        m_bodyTableView->setDataSource(nullptr);
        m_bodyTableView->setDelegate(nullptr);
        m_bodyTableView->removeFromSuperview();
    }
}

} // namespace velunto::tasks
