#pragma once

#include "kit/screens/KQBaseViewContrller.h"
#include "kit/screens/LoginVCDelegate.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/scrolling/ScrollViewDelegate.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/PageControl.h"

#include <QPointer>

namespace velunto::app {

// The start screen that greets a user who has never logged in: three full-screen guide pictures that turn
// every 3 seconds while the screen shows, page dots, a skip button into the tab bar, and the buttons
// "登录" and "新用户".
class StartVC : public kit::KQBaseViewContrller, public ui::ScrollViewDelegate, public kit::LoginVCDelegate
{
    Q_OBJECT
public:
    static constexpr int kAutoPlayIntervalMs = 3000;

    explicit StartVC(QObject *parent = nullptr);

    kit::KQScrollView *bodyScrollView() const { return m_bodyScrollView; }
    ui::PageControl *pager() const { return m_pager; }
    // The page timer while the screen shows, else nullptr.
    foundation::Timer *autoPlayTimer() const { return m_autoPlayTimer; }

    // Turns to the next picture, animated, or from the last one back to the first at once.
    void timerLoop();
    // Skip: stops the page timer and makes the tab bar the window root, logged out.
    void nextBtnClick();
    // "登录": pushes the login screen.
    void leftBtnClick();
    // "新用户": pushes the registration screen.
    void rightBtnClick();

    // kit::LoginVCDelegate: a login from here that succeeds leads into the tab bar.
    void isLoginSucceed(bool succeeded, kit::KQBaseViewContrller *loginVC) override;
    // ui::ScrollViewDelegate: the page dots follow the pictures, and a moved pager has them all.
    void scrollViewDidScroll(ui::ScrollView *scrollView) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void beginDealloc() override;

private:
    void addBodyScrollView();
    void addNextBtn();
    void addTwoBtn();
    void scrollViewAddImage();
    void showPicture(int page);
    void showAllPictures();
    void stopAutoPlayTimer();

    QPointer<kit::KQScrollView> m_bodyScrollView;
    QPointer<ui::PageControl> m_pager;
    QList<QPointer<ui::ImageView>> m_pictures;
    QStringList m_pictureNames;
    QPointer<foundation::Timer> m_autoPlayTimer;
};

} // namespace velunto::app
