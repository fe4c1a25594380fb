#pragma once

#include "CircleTopicCellDelegate.h"
#include "CircleTopicItemModel.h"

#include "kit/KQBaseViewContrller.h"
#include "platform/ui/scrolling/TableView.h"
#include "platform/ui/views/AlertViewDelegate.h"

#include <QList>
#include <QPointer>

namespace velunto::circles {

// The circles feed "Velunto友圈": the newest topics of every circle, ten a page, reloaded by a pull down
// and continued by a pull up; likes, pictures, the topic detail behind a nickname gate, the composer,
// the search, and a banner with the number of unread circle messages.
class CircleTopicListVc : public kit::KQBaseViewContrller,
                          public ui::TableViewDataSource,
                          public ui::TableViewDelegate,
                          public CircleTopicCellDelegate,
                          public ui::AlertViewDelegate
{
    Q_OBJECT
public:
    explicit CircleTopicListVc(QObject *parent = nullptr);

    const QList<CircleTopicItemModelPtr> &bodyDataArray() const { return m_bodyDataArray; }
    qint32 currentPage() const { return m_currentPage; }
    ui::TableView *bodyListView();

    void writeBtnClick();
    void searchBtnClick();
    void indicatorBtnClick();
    void getMyNewInforData();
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
    // ui::AlertViewDelegate: the nickname prompt.
    void alertViewClickedButtonAtIndex(ui::AlertView *alertView, int buttonIndex) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void addNVRightBtn() override;

private:
    void requestPage(qint32 page, bool firstPage);
    void setGapHeader();
    // Opens the detail when a nickname is stored, else asks for one.
    void openDetail(const CircleTopicItemModelPtr &model, bool isCommend);
    void showNickNameAlert();
    void saveNickName(const QString &nickName);

    QList<CircleTopicItemModelPtr> m_bodyDataArray;
    qint32 m_currentPage = 0;
    // Every pull-down starts a new load; replies of an older one are dropped.
    quint64 m_loadGeneration = 0;
    QPointer<ui::TableView> m_bodyListView;
};

} // namespace velunto::circles
