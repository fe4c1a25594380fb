#pragma once

#include "ClassListModel.h"
#include "HomeHeaderScrollView.h"
#include "ShippedList.h"
#include "kit/screens/KQBaseViewContrller.h"
#include "kit/screens/KQScrollView.h"
#include "kit/screens/LoginVCDelegate.h"
#include "kit/widgets/PagingTitleBar.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/scrolling/ScrollViewDelegate.h"
#include "platform/ui/views/PageControl.h"
#include "platform/ui/views/View.h"

#include <QHash>
#include <QPointer>
#include <QVariantList>
#include <memory>
#include <optional>

namespace velunto::ui {
class TableView;
}

namespace velunto::tasks {

class PagedCachedList;

// The home tab: a bar of category titles over a horizontally paged body with one task list per category
// (each a paged cached list); the first list carries the banner carousel. A category's
// list loads the first time it is shown. The bar's sign-in button opens the daily sign-in, or the login
// when nobody is signed in.
class HomeNewVc : public kit::KQBaseViewContrller, public ui::ScrollViewDelegate, public kit::LoginVCDelegate
{
    Q_OBJECT
public:
    // View tags: title buttons, category tables, and a table's empty-state view (its table's tag plus this).
    static constexpr int kTitleButtonTag = kit::PagingTitleBar::kTitleButtonTag;
    static constexpr int kTableTag = 4235;
    static constexpr int kEmptyViewTagOffset = 123512;
    static constexpr int kCarouselIntervalMs = 3000;
    static constexpr int kTitleMoveMs = kit::PagingTitleBar::kLineMoveMs;

    explicit HomeNewVc(QObject *parent = nullptr);
    ~HomeNewVc() override;

    bool keepsTabsWhenLoginLeft() const override { return true; }

    // The categories ({name, num}) of the shipped list "classifyList", read on first use.
    QVariantList classifyList();
    // The `num` of the category at `index`.
    QString getIdWidthNum(int index);
    // Category `num` -> the model of its list; a category without one has not loaded yet.
    QHash<QString, std::shared_ptr<ClassListModel>> &dataSource() { return m_dataSource; }

    kit::KQScrollView *titleScrollView() const
    {
        return m_titleBar ? m_titleBar->titleScrollView() : nullptr;
    }
    ui::View *bottomLine() const { return m_titleBar ? m_titleBar->bottomLine() : nullptr; }
    kit::KQScrollView *bodyScrollView() const { return m_titleBar ? m_titleBar->bodyScrollView() : nullptr; }
    HomeHeaderScrollView *headerScrollView() const { return m_headerScrollView; }
    ui::PageControl *headerPager() const { return m_headerPager; }
    // The banners of the last banner reply; nothing until one has set them.
    std::optional<QVariantList> headerScrollDataSource() const { return m_headerScrollDataSource; }
    foundation::Timer *autoPlayTimer() const { return m_autoPlayTimer; }
    // The list of the category at `index`.
    PagedCachedList *listAt(int index) const;

    void getheaderScrollViewData();
    void startPlayImage();
    void timeLoop();
    void headerScrollTap(const QPointF &point);
    void titleBtnClick(int tag);
    void nvRightBtnClick();

    // kit::LoginVCDelegate
    void isLoginSucceed(bool succeeded, kit::KQBaseViewContrller *loginVC) override;

    // ui::ScrollViewDelegate
    void scrollViewDidEndDecelerating(ui::ScrollView *scrollView) override;
    void scrollViewDidEndScrollingAnimation(ui::ScrollView *scrollView) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void addNVRightBtn() override;
    void beginDealloc() override;

private:
    void addTitleView();
    void addMySubViews();
    void addHeaderView(ui::TableView *table);
    void emptyView(ui::TableView *table);
    void pageShown(int page);
    void carouselDidStop();
    void showDeferredNotification();
    void stopPlayImage();

    ShippedList m_classifyList;
    QHash<QString, std::shared_ptr<ClassListModel>> m_dataSource;
    QPointer<kit::PagingTitleBar> m_titleBar;
    QPointer<HomeHeaderScrollView> m_headerScrollView;
    QPointer<ui::PageControl> m_headerPager;
    std::optional<QVariantList> m_headerScrollDataSource;
    QPointer<foundation::Timer> m_autoPlayTimer;
    QList<QPointer<PagedCachedList>> m_lists;
};

} // namespace velunto::tasks
