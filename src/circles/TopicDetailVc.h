/*
 * Declares the topic-detail screen controller, which serves as both data source and delegate of
 * its own comment table. Callers set the model and comment mode before the screen loads, because
 * viewDidLoad reads both. The public network and button handlers are the same ones the screen's
 * controls and callbacks call.
 */
#pragma once

#include "CircleTopicItemModel.h"
#include "TopDetailItemModel.h"
#include "TopicDetailHeaderView.h"

#include "kit/screens/KQBaseViewContrller.h"
#include "kit/screens/KeyboardObserver.h"
#include "platform/ui/scrolling/TableView.h"
#include "platform/ui/views/TextField.h"

#include <QList>
#include <QPointer>

namespace velunto::ui {
class Button;
class View;
} // namespace velunto::ui

namespace velunto::circles {

class TopicDetailHeaderView;

// "帖子详情": one topic in full above its comments, with a comment bar that follows the keyboard. A tap on
// a comment answers it; one's own topic can be deleted.
class TopicDetailVc : public kit::KQBaseViewContrller,
                      public ui::TableViewDataSource,
                      public ui::TableViewDelegate
{
    Q_OBJECT
public:
    // Height of the comment bar; the list is this much shorter than the content.
    static constexpr qreal kBarHeight = 55;

    explicit TopicDetailVc(QObject *parent = nullptr);
    ~TopicDetailVc() override;

    CircleTopicItemModelPtr model() const { return m_model; }
    // Only stores the model. It shows if set before viewDidLoad, or when a fetch answers.
    void setModel(const CircleTopicItemModelPtr &model) { m_model = model; }
    bool isCommend() const { return m_isCommend; }
    // Comment mode focuses the field on open and hides the comments heading.
    void setIsCommend(bool isCommend) { m_isCommend = isCommend; }
    // The comment being answered; "0" while none is.
    QString targetId() const { return m_targetId.isEmpty() ? QStringLiteral("0") : m_targetId; }
    const QList<TopDetailItemModel> &commendList() const { return m_commendList; }

    TopicDetailHeaderView *headerView() const { return m_headerView; }
    ui::TableView *bodyListView() const { return m_bodyListView; }
    ui::View *btmBgView() const { return m_btmBgView; }
    ui::TextField *commendView() const { return m_commendView; }

    void getNetCommendData();
    void sendBtnClick();
    void deleteBTnClick();
    void keyBoardShowNotify(qreal keyboardHeight);
    void keyBoardHideNotify();
    void textFieldDidEndEditing();

    // ui::TableViewDataSource
    int numberOfRowsInSection(ui::TableView *tableView, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView,
                                             const ui::IndexPath &indexPath) override;
    // ui::TableViewDelegate
    qreal heightForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForHeaderInSection(ui::TableView *tableView, int section) override;
    QWidget *viewForHeaderInSection(ui::TableView *tableView, int section) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void scrollViewWillBeginDragging(ui::ScrollView *scrollView) override;

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void beginDealloc() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addBtmView();
    void addHeaderView();
    void showModelInHeader();

    CircleTopicItemModelPtr m_model;
    bool m_isCommend = false;
    QString m_targetId;
    QList<TopDetailItemModel> m_commendList;
    // Guarded pointers: each can be null before viewDidLoad builds its view.
    QPointer<TopicDetailHeaderView> m_headerView;
    QPointer<ui::TableView> m_bodyListView;
    QPointer<ui::View> m_btmBgView;
    QPointer<ui::TextField> m_commendView;
    // The field's inner line edit, held as a QObject so eventFilter can compare it after its
    // widget type is gone.
    QPointer<QObject> m_commendInput;
    // In-flight guards: m_sending and m_deleting block a repeated request, and m_appeared limits
    // the viewDidAppear focus request to the first appearance.
    bool m_sending = false;
    bool m_appeared = false;
    bool m_deleting = false;
    kit::KeyboardObserver m_keyboardObserver;
};

} // namespace velunto::circles
