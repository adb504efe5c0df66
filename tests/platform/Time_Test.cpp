// The monotonic clock's ticks and sleeps to a moment on it.
#include <gtest/gtest.h>

#include "platform/Platform_Time.h"

TEST(PlatformTime, TheNextTickFallsStrictlyAfterNow)
{
    const struct {
        int64_t origin, period, now, next;
    } cases[] = {
        {1000, 100, 1000, 1100},  // on a tick: the next one
        {1000, 100, 1099, 1100},
        {1000, 100, 1100, 1200},
        {1000, 16666, 51000, 50998 + 16666},
        {1000, 100, 400, 1000},  // before the clock starts: its first tick
    };
    for (const auto& c : cases) EXPECT_EQ(Time_NextTick(c.origin, c.period, c.now), c.next) << c.now;
}

TEST(PlatformTime, SleepingUntilAMomentEndsAtItAndAPastMomentAtOnce)
{
    const int64_t start = Time_MonotonicMicroseconds();
    Time_SleepUntilMicroseconds(start + 20000);
    const int64_t woke = Time_MonotonicMicroseconds();
    EXPECT_GE(woke, start + 20000);
    Time_SleepUntilMicroseconds(start);
    EXPECT_LT(Time_MonotonicMicroseconds() - woke, 20000);
}
