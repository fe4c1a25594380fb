#include "app/KQTabBarViewController.h"
#include "kit/user/KQUser.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/ProcessReset.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/VirtualClock.h"
#include "platform/ui/containers/TabBar.h"
#include "platform/ui/containers/TabBarButton.h"
#include "platform/ui/containers/TabBarItem.h"
#include "platform/ui/containers/ViewControllerTransition.h"
#include "platform/ui/containers/Window.h"
#include "support/EventWait.h"
#include "support/Screenshot.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QTemporaryDir>

namespace velunto::app {
namespace {

using testing::advance;

// The tab frame at the phone sizes the app is made for: every tab's pictures exist, every title fits its
// slot, the red dot sits over the task tab; the screenshots are kept for a person to look at.
TEST(TabFrameTest, LooksRightAtEachScreenSize)
{
    QTemporaryDir dataDir;
    foundation::Paths::setDataDir(dataDir.path());
    // The app's shared objects as at launch, whatever an earlier test of this binary left in them.
    foundation::ProcessReset::resetAll();
    for (const QSizeF size : {QSizeF(375, 667), QSizeF(320, 568)}) {
        SCOPED_TRACE(size.width());
        ui::Window::setScreenSize(size);
        foundation::VirtualClock clock;
        auto window = std::make_unique<ui::Window>();
        auto *tabs = new KQTabBarViewController;
        window->setRootViewController(tabs);
        window->makeKeyAndVisible();
        tabs->taskRedView()->setViewHidden(false);
        advance(clock, ui::ViewControllerTransition::kDurationMs + 1);

        ui::TabBar *bar = tabs->tabBar();
        EXPECT_EQ(bar->frame(),
                  QRectF(0, size.height() - ui::TabBar::kHeight, size.width(), ui::TabBar::kHeight));
        const QList<QVariantMap> names = KQTabBarViewController::getTitleAndImageArray();
        ASSERT_EQ(bar->items().size(), names.size());
        for (int i = 0; i < names.size(); ++i) {
            ui::TabBarItem *item = bar->items()[i];
            EXPECT_EQ(item->title(), names[i].value("btnTitle").toString());
            EXPECT_FALSE(item->image().isNull()) << names[i].value("btnImage").toString().toStdString();
            EXPECT_FALSE(item->selectedImage().isNull());
            EXPECT_LT(QFontMetricsF(item->titleFont()).horizontalAdvance(item->title()),
                      bar->buttonAt(i)->width());
        }
        const QStringList titles{"首页", "发现", "任务", "我的"};
        for (int i = 0; i < titles.size(); ++i)
            EXPECT_EQ(bar->items()[i]->title(), titles[i]);

        // 15 points right of the task tab's centre, 10 points below the bar's top.
        const QRectF dot = tabs->taskRedView()->frame();
        EXPECT_EQ(dot.center(), QPointF(size.width() * 0.625 + 15, 10));
        EXPECT_TRUE(bar->rect().contains(dot.toAlignedRect()));

        EXPECT_FALSE(testing::saveScreenshot(
                         window.get(), QStringLiteral("tab_frame_%1x%2").arg(size.width()).arg(size.height()))
                         .isEmpty());
        window.reset();
    }
    ui::Window::setScreenSize(QSizeF(375, 667));
    foundation::UserDefaults::resetStandard();
}

} // namespace
} // namespace velunto::app
