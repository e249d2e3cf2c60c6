/*
 * Checks the three waits against Qt's event loop: WaitProcessingEvents runs queued timers while it
 * lasts, PlainSleep blocks without running them, and WaitProcessingEventsUntil reports whether its
 * condition held before the limit.
 */
#include "platform/system/Waits.h"

#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(Waits, WaitProcessingEventsRunsQueuedWorkAndLasts)
{
    int fired = 0;
    QTimer::singleShot(0, [&] { ++fired; });
    QTimer::singleShot(30, [&] { ++fired; });
    QElapsedTimer clock;
    clock.start();
    WaitProcessingEvents(80);
    EXPECT_GE(clock.elapsed(), 80);
    EXPECT_EQ(fired, 2);
}

TEST(Waits, PlainSleepBlocksWithoutProcessingEvents)
{
    bool fired = false;
    QTimer::singleShot(0, [&] { fired = true; });
    QElapsedTimer clock;
    clock.start();
    PlainSleep(50);
    EXPECT_GE(clock.elapsed(), 50);
    EXPECT_FALSE(fired);
    // A zero wait still runs events that are already queued, which shows the timer was held back
    // during the sleep and not lost.
    WaitProcessingEvents(0); // the queued call still runs later
    EXPECT_TRUE(fired);
}

TEST(Waits, WaitUntilEndsWhenDoneOrAtTheLimit)
{
    bool done = false;
    QTimer::singleShot(20, [&] { done = true; });
    EXPECT_TRUE(WaitProcessingEventsUntil([&] { return done; }, 5000));

    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(WaitProcessingEventsUntil([] { return false; }, 40));
    EXPECT_GE(clock.elapsed(), 40);
    EXPECT_TRUE(WaitProcessingEventsUntil([] { return true; }, 0));
}

} // namespace
