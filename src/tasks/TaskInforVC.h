#pragma once

#include "ClassListModel.h"
#include "kit/KQBaseViewContrller.h"
#include "kit/KQScrollView.h"
#include "platform/ui/scrolling/ScrollViewDelegate.h"

#include <QHash>
#include <QPointer>
#include <QVariantList>
#include <memory>

namespace velunto::ui {
class Button;
class TableView;
class View;
} // namespace velunto::ui
namespace velunto::foundation {
class Timer;
}

namespace velunto::tasks {

class PagedCachedList;

// My Tasks, the task tab: four status tabs (in progress, waiting for review, rejected, done) over a paged
// body with one list of the user's tasks per tab. A red dot on a tab title marks news in that tab until
// the tab shows. The bar's left button opens the message centre.
class TaskInforVC : public kit::KQBaseViewContrller, public ui::ScrollViewDelegate
{
    Q_OBJECT
public:
    static constexpr int kTitleButtonTag = 2523;
    static constexpr int kRedPointTag = 8732;
    static constexpr int kTableTag = 4235;
    static constexpr int kEmptyViewTagOffset = 123512;
    static constexpr int kTitleMoveMs = 300;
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

    kit::KQScrollView *titleScrollView() const { return m_titleScrollView; }
    kit::KQScrollView *bodyScrollView() const { return m_bodyScrollView; }
    ui::View *btmLine() const { return m_btmLine; }
    ui::Button *leftNvBtn() const { return m_leftNvBtn; }
    PagedCachedList *listAt(int index) const;

    int getCurrentScrollPageNum() const;
    QString getCurrentIdKey();
    std::shared_ptr<ClassListModel> getCurrentListModel();
    void reSetRedPointState();
    void loadData();
    void titleBtnClick(int tag);
    void leftBtnClick();

    // ui::ScrollViewDelegate
    void scrollViewDidEndDecelerating(ui::ScrollView *scrollView) override;
    void scrollViewDidEndScrollingAnimation(ui::ScrollView *scrollView) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void addNVLeftBtn() override;
    void beginDealloc() override;

private:
    void addTitleViews();
    void addBodyView();
    void emptyView(ui::TableView *table);
    QVariantMap listFields(const QString &idKey) const;
    QString idKeyAt(int index);
    void bodyDidStop();
    void moveBtmLine(const QRectF &target);
    void clearFlag(int index);

    QVariantList m_titleDataArray;
    bool m_titleDataRead = false;
    QHash<QString, std::shared_ptr<ClassListModel>> m_modelDict;
    QPointer<kit::KQScrollView> m_titleScrollView;
    QPointer<kit::KQScrollView> m_bodyScrollView;
    QPointer<ui::View> m_btmLine;
    QPointer<ui::Button> m_leftNvBtn;
    QPointer<foundation::Timer> m_btmLineAnimation;
    QList<QPointer<PagedCachedList>> m_lists;
};

} // namespace velunto::tasks
