#pragma once

#include "TaskActionSHeetModel.h"
#include "TaskActionSheetViewDelegate.h"
#include "TaskDetailApi.h"
#include "TaskDetailBtmBtn.h"
#include "kit/requests/LatestRequest.h"
#include "kit/screens/KQBaseViewContrller.h"
#include "kit/screens/LoginVCDelegate.h"
#include "platform/ui/views/ActionSheetDelegate.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/web/WebView.h"
#include "platform/ui/web/WebViewDelegate.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <functional>

namespace velunto::foundation {
class Timer;
}

namespace velunto::tasks {

class StepPictureFetch;
class TaskActionSheetView;
struct StepPageTouch;

// One task and the place where the user works through its steps: a header (logo, title, applicants,
// reward), the task's step page and the start button, whose title and fill tell how far the user has come.
// Every appearance asks the server for the task again. The start button opens the step sheet after a
// login; a chosen step opens its address, its download page, the share screen or the proof form. A
// one-second press on a picture of the step page offers to save the picture.
class TaskDetailVC : public kit::KQBaseViewContrller,
                     public ui::WebViewDelegate,
                     public TaskActionSheetViewDelegate,
                     public kit::LoginVCDelegate,
                     public ui::ActionSheetDelegate
{
    Q_OBJECT
public:
    static constexpr int kPictureSheetTag = 1001;
    static constexpr int kLongPressMs = 1000;

    explicit TaskDetailVC(QObject *parent = nullptr);
    ~TaskDetailVC() override;

    // The task record shown; replaced by each successful detail reply.
    QVariantMap taskData() const { return m_taskData; }
    void setTaskData(const QVariantMap &taskData) { m_taskData = taskData; }
    // The task id, used when no record is set.
    QString taskId() const { return m_taskId; }
    void setTaskId(const QString &taskId) { m_taskId = taskId; }
    // The step page, used when the record has no `stepUrl`.
    QString taskWebUrl() const { return m_taskWebUrl; }
    void setTaskWebUrl(const QString &url) { m_taskWebUrl = url; }

    ui::ImageView *iconImageView() const { return m_iconImageView; }
    ui::Label *titleLabel() const { return m_titleLabel; }
    ui::Label *applyLabel() const { return m_applyLabel; }
    ui::Label *moneyLabel() const { return m_moneyLabel; }
    TaskDetailBtmBtn *bottomBtn() const { return m_bottomBtn; }
    ui::WebView *webView() const { return m_webView; }
    QVariantList dataSource() const { return m_dataSource; }
    QList<TaskActionSHeetModel> stepModels() const { return m_stepModels; }
    QString imageUrl() const { return m_imageUrl; }
    bool isPressTimerRunning() const;

    // The start button's action: the login, then the step sheet.
    void showStepAcctionData();
    // Asks the server for the task and rebuilds the screen from the reply.
    void getTaskDetail();

    // The start button for these steps: its title, title colour and fill.
    struct ButtonLook
    {
        QString title;
        QColor titleColor;
        double percent = 0;
    };
    static ButtonLook buttonLook(const QList<TaskActionSHeetModel> &models);

    // kit::LoginVCDelegate
    void isLoginSucceed(bool succeeded, kit::KQBaseViewContrller *loginVC) override;
    // TaskActionSheetViewDelegate
    void taskActionSheetView(TaskActionSheetView *sheet, int selectNum) override;
    // ui::WebViewDelegate
    bool shouldStartLoad(ui::WebView *webView, const QUrl &url, bool isMainFrame) override;
    void didFinishLoad(ui::WebView *webView) override;
    // ui::ActionSheetDelegate
    void actionSheetClickedButtonAtIndex(ui::ActionSheet *actionSheet, int buttonIndex) override;

    // The script that makes the page report touches (and, on a desktop, presses of the mouse) as
    // "myweb:touch:..." navigations.
    static QString touchScript();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void beginDealloc() override;

    // Hooks for a screen that shows a task in its own way.
    // Puts the header (logo, title, applicants, reward) into the content view.
    virtual void addHeaderView(ui::View *header);
    // Who asks for the task's detail.
    virtual TaskDetailApi::Asker detailAsker() const { return TaskDetailApi::Asker::AppAndUser; }
    // A detail reply with `status` true has been applied.
    virtual void detailApplied() {}
    // A refused or unreadable detail reply: the button tells that the task cannot be done.
    virtual void showCannotStart();
    // Whether the start button asks for a login first.
    virtual bool startNeedsLogin() const { return true; }
    // The start button was tapped (after the login); the sheet opens next when there are steps.
    virtual void willOpenStepSheet() {}
    // The step sheet has been filled and shown.
    virtual void didOpenStepSheet(TaskActionSheetView *sheet) { (void)sheet; }

    // The height of the step sheet's panel: the top of its rows rests this far above the screen's bottom.
    static constexpr qreal kStepSheetBodyHeight = 250;

private:
    // The reward label's narrowest width: a wider text widens it (fitMoneyLabel).
    static constexpr qreal kMoneyLabelMinWidth = 60;

    void addTopView();
    void fitMoneyLabel();
    void addWebView();
    void addBtmBtn();
    void reloadSubViewData();
    void applyDetailReply(const TaskDetailReply &detail);
    void setButtonLook(const ButtonLook &look);

    void openStepAddress(const TaskActionSHeetModel &model);
    void downloadStepApp(const TaskActionSHeetModel &model);
    // Opens a web address in the desktop's browser or in the app's own page screen; false when it did not.
    bool openWebPage(const QUrl &url, const QString &title);
    void openShare(const TaskActionSHeetModel &model);
    void openReport(const TaskActionSHeetModel &model);
    // Reports a step to `path`; `then` runs after a reply with `status` true.
    using StepReport = void (*)(kit::DownLoadTools &, const QString &, QObject &,
                                std::function<void(const StepReported &)>);
    void reportStep(StepReport report, const TaskActionSHeetModel &model, std::function<void()> then);

    bool isOnStepPage(ui::WebView *webView) const;
    void handleTouch(const StepPageTouch &touch);
    void handleLongTouch();
    void stopPressTimer();
    void startLoadingBar();
    void stopLoadingBar();

    QVariantMap m_taskData;
    QString m_taskId;
    QString m_taskWebUrl;
    QPointer<ui::View> m_topView;
    QPointer<ui::ImageView> m_iconImageView;
    QPointer<ui::Label> m_titleLabel;
    QPointer<ui::Label> m_applyLabel;
    QPointer<ui::Label> m_moneyLabel;
    QPointer<TaskDetailBtmBtn> m_bottomBtn;
    QPointer<ui::WebView> m_webView;
    QUrl m_stepPageUrl;
    QVariantList m_dataSource;
    QList<TaskActionSHeetModel> m_stepModels;
    QString m_imageUrl;
    foundation::Timer *m_timer = nullptr;
    StepPictureFetch *m_pictureFetch = nullptr;
    kit::LatestRequest m_detailRequest;
    // Touches answer only while they are the latest.
    quint64 m_touchSerial = 0;
    QSet<QString> m_reportingSteps;
};

} // namespace velunto::tasks
