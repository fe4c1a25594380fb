/*
 * Runs a paged topic list screen. bodyListView builds the table on first use and asks the subclass
 * for its header. The pull-down header calls loadFirstPage and the pull-up footer calls
 * loadNextPage; both go through requestPage, which sends the subclass's sendPageRequest. On reply,
 * page 1 replaces the rows and a later page appends only unseen topics. The requests in flight are
 * held in two LatestRequest slots, and a reload cancels both. Rows read m_bodyDataArray and pass
 * picture taps, likes and detail openings to CircleTopicActions; subclasses can override
 * openDetail.
 */
#include "CircleTopicPagesVc.h"

#include "CircleTopicActions.h"
#include "CircleTopicCell.h"
#include "WriteTopicVc.h"

#include "kit/browsing/PlainTableView.h"
#include "kit/browsing/PullDownNormalHeader.h"
#include "kit/browsing/ReusableCell.h"
#include "kit/widgets/Palette.h"
#include "platform/ui/containers/Application.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/scrolling/RefreshControlFooter.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Image.h"

#include <QSet>

namespace velunto::circles {

CircleTopicPagesVc::CircleTopicPagesVc(QObject *parent) : kit::KQBaseViewContrller(parent)
{
    setIsSHowBack(true);
}

ui::TableView *CircleTopicPagesVc::bodyListView()
{
    // addListHeaderView runs only after m_bodyListView is set, so a subclass's header code can
    // call bodyListView() and get this same list instead of making another.
    if (!m_bodyListView) {
        m_bodyListView =
            kit::PlainTableView::make(viewContent()->bounds(), viewContent(), QStringLiteral("bodyListView"),
                                      this, this, kit::palette::background());
        addListHeaderView();
    }
    return m_bodyListView;
}

void CircleTopicPagesVc::addRefreshControls()
{
    // Both controls call back into this screen's methods; bodyListView() here also creates the
    // list if it does not exist yet.
    kit::PullDownNormalHeader::headerWithRefreshingTarget(this, &CircleTopicPagesVc::loadFirstPage)
        ->attachTo(bodyListView());
    ui::RefreshControlFooter::footerWithRefreshingTarget(this, &CircleTopicPagesVc::loadNextPage)
        ->attachTo(bodyListView());
}

void CircleTopicPagesVc::addWriteBtn()
{
    // A 44 by 44 button flush with the navigation view's right edge, just below the status bar;
    // with a 375-wide bar it spans x 331 to 375.
    auto *write =
        new ui::Button(QRectF(nvView()->width() - 44, ui::Application::statusBarHeight(), 44, 44), nvView());
    write->setObjectName(QStringLiteral("writeBtn"));
    write->setImage(ui::Image::named(QStringLiteral("icon_friends_write")));
    write->addTarget(this, [this](ui::Button *) { writeBtnClick(); });
}

void CircleTopicPagesVc::writeBtnClick()
{
    auto *composer = new WriteTopicVc;
    composer->setIsSHowBack(true);
    navigationController()->pushViewController(composer, true);
}

void CircleTopicPagesVc::loadFirstPage()
{
    requestPage(1, true);
}

void CircleTopicPagesVc::loadNextPage()
{
    // While a reload is running, the pull-up is refused: its footer is ended at once so it stops
    // spinning, no request goes out, and m_currentPage stays as it was.
    auto *header = ui::RefreshControlHeader::of(bodyListView());
    if (header && header->isRefreshing()) {
        ui::RefreshControlFooter::of(bodyListView())->endRefreshing();
        return;
    }
    // The next page follows the last page whose reply carried a value; after page 3 succeeded this
    // asks for page 4, and after a failed page 4 the next pull-up asks for page 4 again.
    requestPage(m_currentPage + 1, false);
}

void CircleTopicPagesVc::requestPage(qint32 page, bool firstPage)
{
    // A reload cancels both slots and ends a spinning footer, because the cancelled pull-up's
    // completion will not reach endControl.
    if (firstPage) {
        // A reload cancels the pages still on their way.
        m_firstPageRequest.cancel();
        m_nextPageRequest.cancel();
        if (auto *footer = ui::RefreshControlFooter::of(bodyListView()); footer && footer->isRefreshing())
            footer->endRefreshing();
    }
    // Ends the control that started this request: the header for page 1, the footer for any other
    // page.
    auto endControl = [this, firstPage] {
        if (firstPage) {
            if (auto *header = ui::RefreshControlHeader::of(bodyListView()))
                header->endRefreshing();
        } else if (auto *footer = ui::RefreshControlFooter::of(bodyListView())) {
            footer->endRefreshing();
        }
    };
    kit::RequestHandle request =
        sendPageRequest(page, [this, page, firstPage,
                               endControl](const kit::ApiResult<QList<CircleTopicItemModelPtr>> &result) {
            // The spinner is ended for every reply, before the reply is checked, so a failure does
            // not leave it spinning.
            endControl();
            // An unanswered reply leaves rows and page untouched and does not reload the table.
            if (!result.reply.isAnswered())
                return;
            // Only a reply with a value moves m_currentPage; an answered reply without one still
            // reloads the table with unchanged rows.
            if (result.value) {
                m_currentPage = page;
                if (firstPage)
                    m_bodyDataArray = *result.value;
                else
                    appendPage(*result.value);
            }
            bodyListView()->reloadData();
        });
    (firstPage ? m_firstPageRequest : m_nextPageRequest).replace(std::move(request));
}

// Pages are counted from the newest topic, so a topic written since the last page moves the rest down: the
// next page then starts with topics already shown, which are left out.
void CircleTopicPagesVc::appendPage(const QList<CircleTopicItemModelPtr> &models)
{
    // Ids of the rows already listed; null rows are skipped.
    QSet<QString> shown;
    for (const CircleTopicItemModelPtr &model : std::as_const(m_bodyDataArray)) {
        if (model)
            shown.insert(model->topicId);
    }
    for (const CircleTopicItemModelPtr &model : models) {
        // Null models are dropped. Topics with an empty id are always appended because they cannot
        // be matched. Each appended id is added to `shown`, so repeats within the same page are
        // dropped too: with a,b,c shown, the page c,d,d,"" appends d and "".
        if (model && (model->topicId.isEmpty() || !shown.contains(model->topicId))) {
            shown.insert(model->topicId);
            m_bodyDataArray.append(model);
        }
    }
}

int CircleTopicPagesVc::numberOfRowsInSection(ui::TableView *tableView, int section)
{
    Q_UNUSED(tableView);
    Q_UNUSED(section);
    // The row count is the number of stored topics, whatever section is asked.
    return int(m_bodyDataArray.size());
}

ui::TableViewCell *CircleTopicPagesVc::cellForRowAtIndexPath(ui::TableView *tableView,
                                                             const ui::IndexPath &indexPath)
{
    // A reused CircleTopicCell, given this screen.
    auto *cell = kit::ReusableCell::of<CircleTopicCell>(tableView, this);
    // QList::value yields a null pointer for a row out of range instead of failing.
    cell->setModel(m_bodyDataArray.value(indexPath.row()));
    return cell;
}

qreal CircleTopicPagesVc::heightForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    Q_UNUSED(tableView);
    const CircleTopicItemModelPtr model = m_bodyDataArray.value(indexPath.row());
    // The height comes from the text and the number of pictures; a null model gives a row of
    // height 0.
    return model ? CircleTopicCell::getCellHeight(model->textInfor, qint32(model->imageUrls.size())) : 0;
}

void CircleTopicPagesVc::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    Q_UNUSED(tableView);
    // A row tap opens the detail without the comment focus; the comment button at the cell opens
    // it with the focus.
    openDetail(m_bodyDataArray.value(indexPath.row()), false);
}

void CircleTopicPagesVc::circleTopicCellClickImageWithNum(CircleTopicCell *cell, int num)
{
    CircleTopicActions::clickImageWithNum(cell, num, view());
}

void CircleTopicPagesVc::circleTopicCellSupportBtnClick(CircleTopicCell *cell, ui::Button *supportBtn)
{
    Q_UNUSED(supportBtn);
    // The like goes through CircleTopicActions with this screen as its owner.
    CircleTopicActions::supportBtnClick(cell, this);
}

void CircleTopicPagesVc::circleTopicCellCommendBtnClick(CircleTopicCell *cell, ui::Button *commentBtn)
{
    Q_UNUSED(commentBtn);
    openDetail(cell->model(), true);
}

void CircleTopicPagesVc::openDetail(const CircleTopicItemModelPtr &model, bool isCommend)
{
    CircleTopicActions::openDetail(this, model, isCommend);
}

} // namespace velunto::circles
