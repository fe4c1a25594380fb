/*
 * Shows the results of one search. viewDidLoad builds the bar and a plain table with a pull-up
 * footer, then runs getFirstData for page 1; its answer sets the circles, appends topics and sets
 * m_currentPage to 1. The table has a circle section holding one row of logos only when circles
 * were found, followed by the topic section, so isTopicSection picks index 1 or 0 to match. The
 * pull-up calls getMoreData, which waits for the first answer, allows one request at a time and
 * appends each following page. Taps on rows and cell buttons open a topic's detail, a circle's
 * home or the full circle list.
 */
#include "CircleSearchResultVc.h"

#include "CircleResultListVc.h"
#include "CircleSearchApi.h"
#include "CircleSearchResultTopCell.h"
#include "CircleSearchStyle.h"
#include "CircleTopicActions.h"
#include "CircleTopicCell.h"
#include "TheCircleHomeVc.h"

#include "kit/browsing/PlainTableView.h"
#include "kit/browsing/ReusableCell.h"
#include "kit/screens/ScreenMetrics.h"
#include "kit/widgets/KQLabel.h"
#include "kit/widgets/Palette.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/scrolling/RefreshControlFooter.h"
#include "platform/ui/views/Font.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/SearchBar.h"

namespace velunto::circles {

namespace {

constexpr qreal kSectionHeaderHeight = 37;

} // namespace

CircleSearchResultVc::CircleSearchResultVc(QObject *parent) : kit::KQBaseViewContrller(parent)
{
    setIsSHowBack(true);
}

void CircleSearchResultVc::viewDidLoad()
{
    kit::KQBaseViewContrller::viewDidLoad();
    // The bar spans from x 30 to screenWidth − 10, narrower than on the first search screen.
    m_searchBar = CircleSearchStyle::addSearchBar(this, 30, kit::screenWidth() - 40);
    m_searchBar->setDelegate(this);

    m_bodyListView = kit::PlainTableView::make(viewContent()->bounds(), viewContent(),
                                               QStringLiteral("resultList"), this, this);
    // The footer calls getMoreData on each pull-up; every path through getMoreData, and every
    // answer, ends it through endFooter.
    ui::RefreshControlFooter::footerWithRefreshingTarget(this, &CircleSearchResultVc::getMoreData)
        ->attachTo(m_bodyListView);
    getFirstData();
    // Draws the empty table at once; the answer reloads it again.
    m_bodyListView->reloadData();
}

void CircleSearchResultVc::endFooter()
{
    // If the table has no footer, nothing is ended.
    if (auto *footer = ui::RefreshControlFooter::of(m_bodyListView))
        footer->endRefreshing();
}

void CircleSearchResultVc::getFirstData()
{
    // The page asked is m_currentPage + 1, which is 1 on a fresh screen.
    CircleSearchApi::searchAll(*downLoadTools(), m_searchKey, m_currentPage + 1, *this,
                               [this](const kit::ApiResult<CircleSearchFinds> &result) {
                                   // This is set even when the answer has no value, so any answer
                                   // unlocks the pull-up.
                                   m_firstAnswered = true;
                                   endFooter();
                                   if (!result.value)
                                       return;
                                   // Circles are replaced while topics are appended.
                                   m_circleArray = result.value->circles;
                                   m_topicBodyDataArray += result.value->topics;
                                   m_currentPage = 1;
                                   m_bodyListView->reloadData();
                               });
}

void CircleSearchResultVc::getMoreData()
{
    // The footer's spinner is ended even when no request is sent; otherwise the footer would stay
    // refreshing.
    if (!m_firstAnswered || m_moreRunning) {
        endFooter();
        return;
    }
    m_moreRunning = true;
    // The page is captured so the answer can be checked against the page that was asked.
    const qint32 page = m_currentPage + 1;
    CircleSearchApi::searchMoreTopics(*downLoadTools(), m_searchKey, page, *this,
                                      [this, page](const kit::ApiResult<CircleSearchFinds> &result) {
                                          m_moreRunning = false;
                                          endFooter();
                                          // An answer is kept only if its page still follows
                                          // m_currentPage. Example: with page 1 loaded, page 2 is
                                          // asked; when it arrives m_currentPage is still 1, so
                                          // its topics are appended and the page becomes 2.
                                          if (page != m_currentPage + 1 || !result.value)
                                              return;
                                          m_topicBodyDataArray += result.value->topics;
                                          m_currentPage = page;
                                          m_bodyListView->reloadData();
                                      });
}

int CircleSearchResultVc::numberOfSections(ui::TableView *tableView)
{
    Q_UNUSED(tableView);
    // There is one section for topics, plus a leading one when circles were found.
    return hasCircleSection() ? 2 : 1;
}

int CircleSearchResultVc::numberOfRowsInSection(ui::TableView *tableView, int section)
{
    Q_UNUSED(tableView);
    // The circle section always has exactly one row, which holds all circles.
    return isTopicSection(section) ? int(m_topicBodyDataArray.size()) : 1;
}

ui::TableViewCell *CircleSearchResultVc::cellForRowAtIndexPath(ui::TableView *tableView,
                                                               const ui::IndexPath &indexPath)
{
    if (!isTopicSection(indexPath.section())) {
        auto *cell = kit::ReusableCell::of<CircleSearchResultTopCell>(tableView, this);
        // All circles go to the cell, which shows at most four.
        cell->setModels(m_circleArray);
        return cell;
    }
    auto *cell = kit::ReusableCell::of<CircleTopicCell>(tableView, this);
    // value() gives a null pointer for an out-of-range row.
    cell->setModel(m_topicBodyDataArray.value(indexPath.row()));
    return cell;
}

qreal CircleSearchResultVc::heightForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    Q_UNUSED(tableView);
    if (!isTopicSection(indexPath.section()))
        return CircleSearchResultTopCell::getCellHeight();
    const CircleTopicItemModelPtr model = m_topicBodyDataArray.value(indexPath.row());
    // A topic row's height comes from its text and its number of images; a null model gets 0.
    return model ? CircleTopicCell::getCellHeight(model->textInfor, qint32(model->imageUrls.size())) : 0;
}

qreal CircleSearchResultVc::heightForHeaderInSection(ui::TableView *tableView, int section)
{
    Q_UNUSED(tableView);
    // Each existing section gets a 37-point header; an index past the last section gets none.
    return section < numberOfSections(tableView) ? kSectionHeaderHeight : 0;
}

QWidget *CircleSearchResultVc::viewForHeaderInSection(ui::TableView *tableView, int section)
{
    // The label is one point shorter than the header, so a one-point strip of the background
    // colour shows below each title.
    auto *header = new ui::View(QRectF(0, 0, tableView->width(), kSectionHeaderHeight));
    header->setBackgroundColor(kit::palette::background());
    auto *label = kit::KQLabel::labelFrame(
        QRectF(0, 0, tableView->width(), kSectionHeaderHeight - 1), ui::Font::systemFont(15),
        kit::palette::textDark(), QColor(), Qt::AlignLeft | Qt::AlignVCenter, 1,
        isTopicSection(section) ? QStringLiteral("  话题") : QStringLiteral("  圈子"));
    header->addSubview(label);
    return header;
}

void CircleSearchResultVc::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    Q_UNUSED(tableView);
    if (isTopicSection(indexPath.section()))
        openDetail(m_topicBodyDataArray.value(indexPath.row()), false);
}

void CircleSearchResultVc::openDetail(const CircleTopicItemModelPtr &model, bool isCommend)
{
    CircleTopicActions::openDetail(this, model, isCommend);
}

void CircleSearchResultVc::circleTopicCellClickImageWithNum(CircleTopicCell *cell, int num)
{
    // The images open over the whole view.
    CircleTopicActions::clickImageWithNum(cell, num, view());
}

void CircleSearchResultVc::circleTopicCellSupportBtnClick(CircleTopicCell *cell, ui::Button *supportBtn)
{
    Q_UNUSED(supportBtn);
    CircleTopicActions::supportBtnClick(cell, this);
}

void CircleSearchResultVc::circleTopicCellCommendBtnClick(CircleTopicCell *cell, ui::Button *commentBtn)
{
    Q_UNUSED(commentBtn);
    // Opens the same detail screen as a row tap, but with isCommend true.
    openDetail(cell->model(), true);
}

void CircleSearchResultVc::circleSearchResultTopCellClickModel(CircleSearchResultTopCell *cell,
                                                               const CIrcleSearchResultTopItemModel &model)
{
    Q_UNUSED(cell);
    auto *home = new TheCircleHomeVc;
    // Pushes the chosen circle's home screen.
    home->setCircleModel(model);
    navigationController()->pushViewController(home, true);
}

void CircleSearchResultVc::circleSearchResultTopCellGetMoreCircle(CircleSearchResultTopCell *cell)
{
    Q_UNUSED(cell);
    auto *list = new CircleResultListVc;
    // Pushes the full circle list, not only the four circles shown in the row.
    list->setBodyDataArray(m_circleArray);
    navigationController()->pushViewController(list, true);
}

void CircleSearchResultVc::searchBarSearchButtonClicked(ui::SearchBar *searchBar)
{
    // No new search starts from this bar; Return and cancel only hide the keyboard.
    searchBar->resignFirstResponder();
}

void CircleSearchResultVc::searchBarCancelButtonClicked(ui::SearchBar *searchBar)
{
    searchBar->resignFirstResponder();
}

} // namespace velunto::circles
