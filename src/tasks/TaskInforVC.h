#pragma once

#include "ClassListModel.h"
#include "ShippedList.h"
#include "kit/screens/KQBaseViewContrller.h"
#include "kit/screens/KQScrollView.h"
#include "kit/widgets/PagingTitleBar.h"

#include <QHash>
#include <QPointer>
#include <QVariantList>
#include <memory>

namespace velunto::ui {
class Button;
class TableView;
class View;
} // namespace velunto::ui

namespace velunto::tasks {

class PagedCachedList;

// My Tasks, the task tab: four status tabs (in progress, waiting for review, rejected, done) over a paged
// body with one list of the user's tasks per tab. A red dot on a tab title marks news in that tab until
// the tab shows. The bar's left button opens the message centre.
class TaskInforVC : public kit::KQBaseViewContrller
{
    Q_OBJECT
public:
    static constexpr int kTitleButtonTag = kit::PagingTitleBar::kTitleButtonTag;
    static constexpr int kRedPointTag = 8732;
    static constexpr int kTableTag = 4235;
    static constexpr int kEmptyViewTagOffset = 123512;
    static constexpr int kTitleMoveMs = kit::PagingTitleBar::kLineMoveMs;
    static constexpr int kMaxTabs = 4;

    explicit TaskInforVC(QObject *parent = nullptr);
    ~TaskInforVC() override;

    // The tabs ({name, idKey}) of the shipped list "my_task", at most four, read on first use.
    QVariantList titleDataArray();
    // idKey -> the model of that tab's list; a tab without one has not loaded yet.
    QHash<QString, std::shared_ptr<ClassListModel>> &modelDict() { return m_modelDict; }
    // The cache key of a tab's list: its idKey and the signed-in user's id; "" (no cache) without an id.
    static QString cacheKey(const QString &idKey);
    // The sub text of the rows of each tab.
    static QStringList getCellSubTitles();

    kit::KQScrollView *titleScrollView() const
    {
        return m_titleBar ? m_titleBar->titleScrollView() : nullptr;
    }
    kit::KQScrollView *bodyScrollView() const { return m_titleBar ? m_titleBar->bodyScrollView() : nullptr; }
    ui::View *btmLine() const { return m_titleBar ? m_titleBar->bottomLine() : nullptr; }
    ui::Button *leftNvBtn() const { return m_leftNvBtn; }
    PagedCachedList *listAt(int index) const;

    int getCurrentScrollPageNum() const;
    QString getCurrentIdKey();
    std::shared_ptr<ClassListModel> getCurrentListModel();
    void reSetRedPointState();
    void loadData();
    void titleBtnClick(int tag);
    void leftBtnClick();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void addNVLeftBtn() override;
    void beginDealloc() override;

private:
    void addTitleViews();
    void addBodyView();
    void emptyView(ui::TableView *table);
    QString idKeyAt(int index);
    void clearFlag(int index);

    ShippedList m_titleDataArray;
    QHash<QString, std::shared_ptr<ClassListModel>> m_modelDict;
    QPointer<kit::PagingTitleBar> m_titleBar;
    QPointer<ui::Button> m_leftNvBtn;
    QList<QPointer<PagedCachedList>> m_lists;
};

} // namespace velunto::tasks
