#pragma once

#include "TaskDetailVC.h"

#include <QPointer>

namespace velunto::tasks {

class GuidePulse;

// The guided task of a new user: the task detail with hints. A hint picture beside the header until the
// step page is first scrolled or the start button first tapped; a pulsing dot on the start button while
// some step has not passed; a guidance picture above the open step sheet. No login is asked for.
class NewUserTaskDetailVC : public TaskDetailVC
{
    Q_OBJECT
public:
    static constexpr qreal kDotSize = 40;

    explicit NewUserTaskDetailVC(QObject *parent = nullptr);
    ~NewUserTaskDetailVC() override;

    ui::ImageView *bodyIndcatorView() const { return m_bodyIndcatorView; }
    ui::ImageView *stepIndicatorView() const { return m_stepIndicatorView; }
    ui::View *tapImageView() const { return m_tapImageView; }
    GuidePulse *timer() const { return m_timer; }

    // The dot shows while some step has not passed.
    void showStepIndicatorView();

    // TaskActionSheetViewDelegate
    void taskActionSheetView(TaskActionSheetView *sheet, int selectNum) override;
    void taskActionSheetViewDismiss(TaskActionSheetView *sheet) override;
    // ui::WebViewDelegate
    void didScroll(ui::WebView *webView) override;
    // ui::ActionSheetDelegate: the picture sheet's entries only close it.
    void actionSheetClickedButtonAtIndex(ui::ActionSheet *actionSheet, int buttonIndex) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void addHeaderView(ui::View *header) override;
    // The guided task is asked for as the user, whenever a token is stored.
    TaskDetailApi::Asker detailAsker() const override { return TaskDetailApi::Asker::UserWhenSignedIn; }
    void detailApplied() override;
    void showCannotStart() override;
    bool startNeedsLogin() const override { return false; }
    void willOpenStepSheet() override;
    void didOpenStepSheet(TaskActionSheetView *sheet) override;

private:
    void addMidIndicatorView();
    void removeBodyIndicator();
    void removeStepIndicator();

    QPointer<ui::ImageView> m_bodyIndcatorView;
    QPointer<ui::ImageView> m_stepIndicatorView;
    QPointer<ui::View> m_tapImageView;
    GuidePulse *m_timer = nullptr; // a child of the screen
};

} // namespace velunto::tasks
