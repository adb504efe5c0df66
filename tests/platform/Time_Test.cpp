// The monotonic clock's ticks and sleeps to a moment on it, and a thread's
// own processor time.
#include <gtest/gtest.h>

#include <thread>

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

// The processor time is the calling thread's alone, in microseconds: a
// thread that spins until its own time has grown by 20 ms has spent at
// least as long on the wall clock, and a thread that waits meanwhile for
// another to do the same gains next to nothing.
TEST(PlatformTime, ThreadCpuTimeCountsTheThreadsOwnRunningOnly)
{
    constexpr int64_t kSpin = 20000, kGiveUp = 5000000;
    // Spins until the calling thread has run kSpin more; returns the wall time taken.
    auto spin = [] {
        const int64_t cpu = Time_ThreadCpuMicroseconds(), wall = Time_MonotonicMicroseconds();
        while (Time_ThreadCpuMicroseconds() - cpu < kSpin && Time_MonotonicMicroseconds() - wall < kGiveUp) {
        }
        return Time_MonotonicMicroseconds() - wall;
    };
    EXPECT_GE(Time_ThreadCpuMicroseconds(), 0);
    const int64_t took = spin();
    EXPECT_GE(took, kSpin) << "more processor time than wall time";
    EXPECT_LT(took, kGiveUp) << "the thread's time never grew by " << kSpin;

    const int64_t before = Time_ThreadCpuMicroseconds();
    int64_t otherTook = 0;
    std::thread other([&] { otherTook = spin(); });
    other.join();
    EXPECT_LT(otherTook, kGiveUp);
    EXPECT_LT(Time_ThreadCpuMicroseconds() - before, 3000) << "another thread's time counted";
}
