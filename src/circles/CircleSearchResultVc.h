#pragma once

#include "CIrcleSearchResultTopItemModel.h"
#include "CircleSearchResultTopCellDelegate.h"
#include "CircleTopicCellDelegate.h"
#include "CircleTopicItemModel.h"

#include "kit/screens/KQBaseViewContrller.h"
#include "platform/ui/scrolling/TableView.h"
#include "platform/ui/views/SearchBar.h"

#include <QList>
#include <QPointer>

namespace velunto::circles {

// The results of one search: the circles found ("  圈子", one row of logos) above the topics found
// ("  话题"), ten topics a page, more with a pull up once the first search has answered.
class CircleSearchResultVc : public kit::KQBaseViewContrller,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate,
                             public CircleTopicCellDelegate,
                             public CircleSearchResultTopCellDelegate,
                             public ui::SearchBarDelegate
{
    Q_OBJECT
public:
    explicit CircleSearchResultVc(QObject *parent = nullptr);

    const QString &searchKey() const { return m_searchKey; }
    void setSearchKey(const QString &searchKey) { m_searchKey = searchKey; }
    // Empty when the search found no circle.
    const QList<CIrcleSearchResultTopItemModel> &circleArray() const { return m_circleArray; }
    const QList<CircleTopicItemModelPtr> &topicBodyDataArray() const { return m_topicBodyDataArray; }
    qint32 currentPage() const { return m_currentPage; }
    ui::TableView *bodyListView() const { return m_bodyListView; }
    ui::SearchBar *searchBar() const { return m_searchBar; }

    void getFirstData();
    // The pull-up's work.
    void getMoreData();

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
    // CircleTopicCellDelegate
    void circleTopicCellClickImageWithNum(CircleTopicCell *cell, int num) override;
    void circleTopicCellSupportBtnClick(CircleTopicCell *cell, ui::Button *supportBtn) override;
    void circleTopicCellCommendBtnClick(CircleTopicCell *cell, ui::Button *commentBtn) override;
    // CircleSearchResultTopCellDelegate
    void circleSearchResultTopCellClickModel(CircleSearchResultTopCell *cell,
                                             const CIrcleSearchResultTopItemModel &model) override;
    void circleSearchResultTopCellGetMoreCircle(CircleSearchResultTopCell *cell) override;
    // ui::SearchBarDelegate: both only take the keyboard away.
    void searchBarSearchButtonClicked(ui::SearchBar *searchBar) override;
    void searchBarCancelButtonClicked(ui::SearchBar *searchBar) override;

protected:
    void viewDidLoad() override;

private:
    bool hasCircleSection() const { return !m_circleArray.isEmpty(); }
    bool isTopicSection(int section) const { return section == (hasCircleSection() ? 1 : 0); }
    void endFooter();
    void openDetail(const CircleTopicItemModelPtr &model, bool isCommend);

    QString m_searchKey;
    QList<CIrcleSearchResultTopItemModel> m_circleArray;
    QList<CircleTopicItemModelPtr> m_topicBodyDataArray;
    qint32 m_currentPage = 0;
    // The pull-up waits for the first search's answer; one next page at a time.
    bool m_firstAnswered = false;
    bool m_moreRunning = false;
    QPointer<ui::TableView> m_bodyListView;
    QPointer<ui::SearchBar> m_searchBar;
};

} // namespace velunto::circles
