#include "app/AppDelegate.h"
#include "app/KQTabBarViewController.h"
#include "kit/settings/DefaultsKeys.h"
#include "kit/user/KQUser.h"
#include "kit/widgets/Palette.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/containers/TabBar.h"
#include "platform/ui/containers/TabBarButton.h"
#include "platform/ui/containers/TabBarItem.h"
#include "platform/ui/containers/Window.h"
#include "support/EventWait.h"
#include "support/Screenshot.h"
#include "support/screen/ScreenTest.h"

#include <QImage>

namespace velunto::testing {
namespace {

// How far apart two colours are, channel by channel.
int distance(QColor a, QColor b)
{
    return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue());
}

// The pixel of `shot` closest to `colour` within `area` (points, window coordinates).
QColor closestIn(const QImage &shot, const QRectF &area, QColor colour)
{
    const qreal scale = shot.devicePixelRatio();
    const QRect pixels =
        QRectF(area.topLeft() * scale, area.size() * scale).toAlignedRect().intersected(shot.rect());
    QColor best;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
            const QColor pixel = shot.pixelColor(x, y);
            if (!best.isValid() || distance(pixel, colour) < distance(best, colour))
                best = pixel;
        }
    }
    return best;
}

QRectF frameIn(QWidget *view, QWidget *window)
{
    return QRectF(view->mapTo(window, QPoint(0, 0)), view->size());
}

// The band of a tab's title, under its picture.
QRectF titleBand(ui::TabBarButton *button, QWidget *window)
{
    const QRectF frame = frameIn(button, window);
    return QRectF(frame.center().x() - 12, frame.bottom() - 14, 24, 5);
}

class TabBarColoursTest : public ScreenTest
{
protected:
    bool dotShown() const
    {
        return delegate.tabBarVC() && !delegate.tabBarVC()->taskRedView()->isViewHidden();
    }
    QImage shot(const QString &name)
    {
        processEvents();
        return QImage(saveScreenshot(delegate.window(), "TabBarColoursTest_" + name));
    }

    app::AppDelegate delegate;
};

// Read back from the picture the user sees: the selected title in brand blue, the others in dark grey, and
// the dot over the task tab in red while a signed-in user has something new; signing out takes it away.
TEST_F(TabBarColoursTest, TitlesAndTheRedDotAsDrawn)
{
    ASSERT_TRUE(storeLogin());
    delegate.didFinishLaunchingWithOptions({});
    advance(1000);
    // The demo user has steps waiting: the task-prompt reply turns the dot on.
    ASSERT_TRUE(waitFor([&] { return dotShown(); }, 15000));

    const QImage signedIn = shot("signed_in");
    ASSERT_FALSE(signedIn.isNull());
    ui::TabBar *bar = delegate.tabBarVC()->tabBar();
    const QColor brand = kit::palette::brand();
    const QColor grey = kit::palette::textDark();
    EXPECT_LT(distance(closestIn(signedIn, titleBand(bar->buttonAt(0), delegate.window()), brand), brand),
              30);
    EXPECT_GT(distance(closestIn(signedIn, titleBand(bar->buttonAt(1), delegate.window()), brand), brand),
              120);
    EXPECT_LT(distance(closestIn(signedIn, titleBand(bar->buttonAt(1), delegate.window()), grey), grey), 30);
    const QRectF dot = frameIn(delegate.tabBarVC()->taskRedView(), delegate.window()).adjusted(3, 3, -3, -3);
    EXPECT_LT(distance(closestIn(signedIn, dot, kit::palette::red()), kit::palette::red()), 10);

    // Signing out (as the settings' logout does): the flags go and the dot with them.
    foundation::UserDefaults::standard().removeObjectForKey(kit::keys::kPassword);
    kit::KQUser::share()->setIsLogin(false);
    EXPECT_FALSE(kit::KQUser::share()->taskPromptModel()->all());
    EXPECT_FALSE(dotShown());
    const QImage signedOut = shot("signed_out");
    EXPECT_GT(distance(closestIn(signedOut, dot, kit::palette::red()), kit::palette::red()), 150);
}

// Flags left in memory never show for a signed-out user, on a new tab bar nor on a refresh.
TEST_F(TabBarColoursTest, NoRedDotOnASignedOutTabBar)
{
    foundation::UserDefaults::standard().setObject(kit::keys::kMyName, SandboxProcess::kDemoPhone);
    delegate.didFinishLaunchingWithOptions({});
    kit::KQUser::share()->taskPromptModel()->setAll(true);
    delegate.settabBarRootVC();
    EXPECT_FALSE(dotShown());
    delegate.setTabBarInforData();
    EXPECT_FALSE(dotShown());
}

} // namespace
} // namespace velunto::testing
