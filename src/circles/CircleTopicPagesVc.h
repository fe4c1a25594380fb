#pragma once

#include "CircleTopicCellDelegate.h"
#include "CircleTopicItemModel.h"
#include "CircleTopicsApi.h"

#include "kit/requests/LatestRequest.h"
#include "kit/screens/KQBaseViewContrller.h"
#include "platform/ui/scrolling/TableView.h"

#include <QList>
#include <QPointer>

namespace velunto::circles {

// A screen whose content is a paged list of topics, ten a page: a pull down reloads page 1 and a pull up
// asks for the next one. A pull down cancels a pull up still on its way (its reply is never heard), a pull
// up does nothing while a pull down runs, and a page's reply makes it the current page; a topic already
// shown is not appended again. Rows like, open
// the picture browser and open the topic's detail.
class CircleTopicPagesVc : public kit::KQBaseViewContrller,
                           public ui::TableViewDataSource,
                           public ui::TableViewDelegate,
                           public CircleTopicCellDelegate
{
    Q_OBJECT
public:
    explicit CircleTopicPagesVc(QObject *parent = nullptr);

    const QList<CircleTopicItemModelPtr> &bodyDataArray() const { return m_bodyDataArray; }
    qint32 currentPage() const { return m_currentPage; }
    // Made on first use, with the list's header view.
    ui::TableView *bodyListView();

    void writeBtnClick();
    // The pull-down's and the pull-up's work.
    void loadFirstPage();
    void loadNextPage();

    // ui::TableViewDataSource
    int numberOfRowsInSection(ui::TableView *tableView, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView,
                                             const ui::IndexPath &indexPath) override;
    // ui::TableViewDelegate
    qreal heightForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    // CircleTopicCellDelegate
    void circleTopicCellClickImageWithNum(CircleTopicCell *cell, int num) override;
    void circleTopicCellSupportBtnClick(CircleTopicCell *cell, ui::Button *supportBtn) override;
    void circleTopicCellCommendBtnClick(CircleTopicCell *cell, ui::Button *commentBtn) override;

protected:
    // Asks for page `page` of the list's topics.
    virtual kit::RequestHandle sendPageRequest(qint32 page, CircleTopicsApi::PageDone done) = 0;
    // Sets the list's header view; made with the list.
    virtual void addListHeaderView() = 0;
    // Opens the detail of a topic (with the comment field focused when `isCommend`).
    virtual void openDetail(const CircleTopicItemModelPtr &model, bool isCommend);
    // Puts the pull-down header and the pull-up footer on the list.
    void addRefreshControls();
    // The bar's write button at the right edge.
    void addWriteBtn();

private:
    void requestPage(qint32 page, bool firstPage);
    void appendPage(const QList<CircleTopicItemModelPtr> &models);

    QList<CircleTopicItemModelPtr> m_bodyDataArray;
    qint32 m_currentPage = 0;
    // The pages on their way: a reload cancels both.
    kit::LatestRequest m_firstPageRequest;
    kit::LatestRequest m_nextPageRequest;
    QPointer<ui::TableView> m_bodyListView;
};

} // namespace velunto::circles
