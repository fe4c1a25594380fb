#include "platform/ui/containers/Application.h"
#include "support/EventWait.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <memory>

using velunto::testing::waitFor;
using velunto::ui::Application;

// What the first frame does not need runs once the event loop has run out of work and waited: never while
// events are only being handled, once only, and not at all for a context that is gone.
TEST(WhenIdle, RunsOnceAfterTheLoopHasWaitedAndNeverForAGoneContext)
{
    int kept = 0;
    int dropped = 0;
    auto context = std::make_unique<QObject>();
    auto goneContext = std::make_unique<QObject>();
    Application::whenIdle(context.get(), [&] { ++kept; });
    Application::whenIdle(goneContext.get(), [&] { ++dropped; });

    QCoreApplication::processEvents();
    EXPECT_EQ(kept, 0);
    goneContext.reset();

    ASSERT_TRUE(waitFor([&] { return kept == 1; }));
    velunto::testing::processEvents();
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(dropped, 0);
}
