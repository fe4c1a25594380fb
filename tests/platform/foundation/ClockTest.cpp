/*
 * Tests the foundation timers under VirtualClock and once on the real clock. Under VirtualClock,
 * time only moves during advance, and due timers fire in order within it. Constructing a
 * VirtualClock makes it Clock::current. A delayed call whose context object is destroyed is
 * dropped, and a callback may delete its own context.
 */
#include "platform/foundation/Timer.h"
#include "platform/foundation/VirtualClock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QObject>
#include <gtest/gtest.h>
#include <memory>

using namespace velunto::foundation;

TEST(VirtualClock, FiresTimersInDueOrderAndRepeats)
{
    // The clock comes first so every timer below is armed on it.
    VirtualClock clock;
    QObject owner;
    QStringList fired;
    Timer::singleShot(300, &owner, [&] { fired << "late"; });
    Timer::singleShot(100, &owner, [&] { fired << "early"; });
    Timer repeating(&owner);
    repeating.setRepeating(true);
    repeating.setCallback([&] { fired << QString("tick@%1").arg(clock.nowMs()); });
    repeating.start(150);

    clock.advance(299);
    // By 299 ms only the 100 ms call and the first tick at 150 have fired.
    EXPECT_EQ(fired, (QStringList{"early", "tick@150"}));
    clock.advance(1);
    // Both fall due at 300: the one armed first fires first.
    EXPECT_EQ(fired, (QStringList{"early", "tick@150", "late", "tick@300"}));
    // Once stopped, the repeating timer adds nothing, and the single shots are spent, so 1000 more
    // ms leave four entries.
    repeating.stop();
    clock.advance(1000);
    EXPECT_EQ(fired.size(), 4);
}

TEST(VirtualClock, DelayedCallIsDroppedWithItsContext)
{
    VirtualClock clock;
    bool ran = false;
    auto context = std::make_unique<QObject>();
    Timer::singleShot(500, context.get(), [&] { ran = true; });
    // Destroying the context before the call is due removes it, leaving nothing pending.
    context.reset();
    clock.advance(1000);
    EXPECT_FALSE(ran);
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST(VirtualClock, CallbackMayDestroyItsOwnContext)
{
    VirtualClock clock;
    auto *context = new QObject;
    int runs = 0;
    Timer::singleShot(10, context, [&] {
        ++runs;
        // The clock must finish this call without touching the deleted context, and the single
        // shot runs once.
        delete context;
    });
    clock.advance(20);
    EXPECT_EQ(runs, 1);
}

TEST(VirtualClock, WallTimeMovesWithTheClock)
{
    VirtualClock clock(QDateTime(QDate(2026, 3, 1), QTime(8, 0)));
    // Ninety minutes in milliseconds moves the wall time by one hour thirty.
    clock.advance(90 * 60 * 1000);
    EXPECT_EQ(clock.currentDateTime(), QDateTime(QDate(2026, 3, 1), QTime(9, 30)));
    EXPECT_EQ(&Clock::current(), &clock);
}

namespace velunto::foundation {
namespace {

// On the real clock, a timer stopped by another one due at the same moment never fires: a stopped
// repeating timer used to fire once more without its clock.
TEST(RealClock, ATimerStoppedByAnotherDueAtTheSameTimeNeverFires)
{
    // Both a repeating and a one-shot timer are checked.
    for (const bool repeating : {true, false}) {
        SCOPED_TRACE(repeating ? "repeating" : "once");
        Timer stopped;
        stopped.setRepeating(repeating);
        int stoppedFired = 0;
        stopped.setCallback([&] { ++stoppedFired; });
        Timer stopper;
        bool stopperFired = false;
        stopper.setCallback([&] {
            stopperFired = true;
            stopped.stop();
        });
        // Both are due at once with stopper armed first, so stopper runs first in the same pass
        // and stops the other before its turn.
        stopper.start(0);
        stopped.start(0);
        const QDeadlineTimer deadline(20000);
        // Real events are waited for in 50 ms passes, giving up after 20 s.
        while (!stopperFired && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        ASSERT_TRUE(stopperFired);
        // One more pass gives any late firing of the stopped timer the chance to show.
        QCoreApplication::processEvents();
        EXPECT_EQ(stoppedFired, 0);
    }
}

} // namespace
} // namespace velunto::foundation
