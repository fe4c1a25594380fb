/*
 * Runs a full account switch through the tab bar. The first user signs in and their task and
 * profile tabs load. That user then signs out from settings, and a second user signs in through
 * the login screen presented over the tabs. QPointers to the first user's task and profile screens
 * show whether the tabs now hold other screens. Every visible text across the four tabs is then
 * collected and must contain none of the first user's name, phone or figures. avatarLoaded() tells
 * a loaded picture apart from a given one and from the default icon.
 */
#include "account/LoginVC.h"
#include "app/KQTabBarViewController.h"
#include "kit/browsing/PullDownNormalHeader.h"
#include "kit/screens/KQNavigationController.h"
#include "kit/user/KQUser.h"
#include "platform/ui/containers/TabBar.h"
#include "platform/ui/containers/ViewControllerTransition.h"
#include "platform/ui/containers/Window.h"
#include "platform/ui/scrolling/RefreshControl.h"
#include "platform/ui/scrolling/TableView.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/TextField.h"
#include "support/EventWait.h"
#include "support/UserInput.h"
#include "support/ViewQuery.h"
#include "support/screen/ScreenTest.h"
#include "tasks/PagedCachedList.h"
#include "tasks/TaskInforVC.h"
#include "usercentre/MRVSettingVC.h"
#include "usercentre/MineNewVc.h"

#include "platform/ui/views/Label.h"
#include <QPointer>

namespace velunto::testing {
namespace {

constexpr int kTransitionMs = ui::ViewControllerTransition::kDurationMs + 20;
constexpr const char *kSecondPhone = "13800138001";
constexpr const char *kSecondPassword = "chenlu2024";

class AccountSwitchTest : public ScreenTest
{
protected:
    // Each tab holds a navigation controller whose first view controller is the tab's root screen.
    // A missing tab or a wrong type gives nullptr.
    template <typename T> T *tabRoot(int index)
    {
        auto *navigation = qobject_cast<ui::NavigationController *>(tabs->viewControllers().value(index));
        return navigation ? qobject_cast<T *>(navigation->viewControllers().value(0)) : nullptr;
    }
    void select(int index)
    {
        tabs->setSelectedIndex(index);
        advance(kTransitionMs);
    }
    // Every text the four tabs show, each tab selected in turn.
    QStringList textsOfEveryTab()
    {
        QStringList texts;
        for (int index = 0; index < 4; ++index) {
            select(index);
            for (QWidget *view : visibleViews<QWidget>(&window()))
                texts << visibleText(view);
        }
        return texts;
    }
    // Loaded means a non-empty image that differs from the given one and from the bundled
    // "usericon" image. Passing an empty QImage rules out only the default.
    bool avatarLoaded(const QImage &unlike)
    {
        auto *mine = tabRoot<usercentre::MineNewVc>(3);
        auto *icon = mine ? findView<ui::ImageView>(mine->view(), "iconImgView") : nullptr;
        return icon && icon->image().size().width() > 0 && icon->image().toImage() != unlike &&
               icon->image().toImage() != ui::Image::named("usericon").toImage();
    }

    QPointer<app::KQTabBarViewController> tabs;
};

// Signing out and in as someone else leaves nothing of the first account on any tab: every screen that
// held its lists, figures, name and picture is gone, and the next user's own take their place.
TEST_F(AccountSwitchTest, NothingOfTheLastAccountShowsAfterAnotherSignsIn)
{
    ASSERT_TRUE(storeLogin());
    // The first user picked a new picture in the profile editor this session.
    QImage picked(65, 65, QImage::Format_RGB32);
    picked.fill(Qt::darkRed);
    kit::KQUser::share()->setLogoImg(picked);
    tabs = new app::KQTabBarViewController;
    showRoot(tabs);
    advance(kTransitionMs);

    select(2);
    // A QPointer becomes null if the screen is deleted, and the checks after the switch rely on
    // that.
    QPointer<tasks::TaskInforVC> firstTasks = tabRoot<tasks::TaskInforVC>(2);
    ASSERT_TRUE(firstTasks);
    ASSERT_TRUE(waitFor([&] { return firstTasks->listAt(0)->table()->numberOfRowsInSection(0) > 0; }));
    select(3);
    QPointer<usercentre::MineNewVc> firstMine = tabRoot<usercentre::MineNewVc>(3);
    // Reads a named label inside the profile's bodyView, falling back to a text field. The profile
    // is looked up on every call because the tab's root can be replaced.
    const auto label = [&](const char *name) {
        auto *mine = tabRoot<usercentre::MineNewVc>(3);
        QWidget *header = mine ? findView<QWidget>(mine->view(), "bodyView") : nullptr;
        if (auto *text = header ? findView<ui::Label>(header, name) : nullptr)
            return text->text();
        auto *field = header ? findView<ui::TextField>(header, name) : nullptr;
        return field ? field->text() : QString();
    };
    // Waits until the money text ends with its unit and a non-default avatar has loaded.
    ASSERT_TRUE(waitFor([&] { return label("moneyLabel").endsWith("元") && avatarLoaded(QImage()); }));
    const QImage firstAvatar = findView<ui::ImageView>(firstMine->view(), "iconImgView")->image().toImage();
    // What only the first account shows: its name, phone and figures.
    const QStringList firstAccount{label("titleLabel"), label("telView"), label("moneyLabel"),
                                   label("jifenLabel")};
    EXPECT_EQ(firstAccount.first(), "小维");

    // Out through the settings, in again as the second user, as a person would.
    auto *settings = new usercentre::MRVSettingVC;
    firstMine->navigationController()->pushViewController(settings, true);
    advance(kTransitionMs);
    // The sign-out is called directly, and the login screen then appears in a navigation
    // controller presented over the tabs.
    settings->unLoginBtnClick();
    advance(kTransitionMs);
    auto *presented = qobject_cast<ui::NavigationController *>(tabs->topOfPresentationChain());
    ASSERT_TRUE(presented);
    auto *login = qobject_cast<account::LoginVC *>(presented->topViewController());
    ASSERT_TRUE(login);
    findView<ui::TextField>(login->view(), "nameTextField")->setText(kSecondPhone);
    findView<ui::TextField>(login->view(), "passWordTextField")->setText(kSecondPassword);
    tap(findView<QWidget>(login->view(), "loginBtn"));
    // After the login completes, two transition periods pass before the check that nothing is
    // presented any more.
    ASSERT_TRUE(waitFor([&] { return kit::KQUser::share()->isLogin(); }));
    advance(kTransitionMs);
    advance(kTransitionMs);
    ASSERT_FALSE(tabs->presentedViewController());

    // The profile tab is still the selected one after sign-in.
    EXPECT_EQ(tabs->selectedIndex(), 3);
    // Not one screen the first account filled is left in the tabs.
    EXPECT_FALSE(firstTasks && tabRoot<tasks::TaskInforVC>(2) == firstTasks);
    EXPECT_FALSE(firstMine && tabRoot<usercentre::MineNewVc>(3) == firstMine);
    // The new avatar must differ from the first user's as well as from the default.
    ASSERT_TRUE(waitFor([&] { return label("moneyLabel").endsWith("元") && avatarLoaded(firstAvatar); }));
    EXPECT_EQ(label("titleLabel"), "陈露");
    EXPECT_EQ(label("telView"), kSecondPhone);
    screenshot("second_user_mine");

    select(2);
    auto *secondTasks = tabRoot<tasks::TaskInforVC>(2);
    ASSERT_TRUE(secondTasks);
    ASSERT_TRUE(waitFor([&] {
        return !secondTasks->hasOperationWithUrl("/Task/ManagerList") &&
               !secondTasks->listAt(0)->header()->isRefreshing();
    }));
    advance(ui::RefreshControl::kBeginAnimationMs + kTransitionMs);
    screenshot("second_user_tasks");
    // Each tab is selected in turn so every tab's texts are collected, and none of the first
    // account's values may appear among them.
    const QStringList shown = textsOfEveryTab();
    for (const QString &first : firstAccount)
        EXPECT_FALSE(shown.contains(first)) << first.toStdString();
}

} // namespace
} // namespace velunto::testing
