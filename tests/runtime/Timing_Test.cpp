#include <gtest/gtest.h>

#include <vector>

#include "runtime/Timing.h"

namespace {
// An injected clock: the coarse sleep advances it by exactly what was asked,
// each pump advances it by a fixed step.
int64_t g_now = 0;
int64_t g_pumpStep = 100;
std::vector<int64_t> g_sleeps;
int g_pumps = 0;

int64_t FakeNow() { return g_now; }
void FakeSleep(int64_t ms)
{
    g_sleeps.push_back(ms);
    g_now += ms * 1000;
}
void FakePump()
{
    ++g_pumps;
    g_now += g_pumpStep;
}

struct TimingTest : ::testing::Test {
    void SetUp() override
    {
        g_now = 1000000;
        g_pumpStep = 100;
        g_sleeps.clear();
        g_pumps = 0;
        g_SleepMargin = 10;
        TimingHooks h;
        h.now = FakeNow;
        h.coarseSleepMs = FakeSleep;
        h.pump = FakePump;
        Timing_SetHooks(&h);
    }
    void TearDown() override
    {
        Timing_SetHooks(nullptr);
        g_SleepMargin = 10;
    }
};
}  // namespace

TEST_F(TimingTest, ZeroAndNegativeWaitsReturnAtOnce)
{
    Timing_Sleep(0);
    Timing_Sleep(-5);
    EXPECT_TRUE(g_sleeps.empty());
    EXPECT_EQ(g_pumps, 0);
    EXPECT_EQ(g_now, 1000000);
}

TEST_F(TimingTest, FrameWaitSleepsAllButTheMarginThenPumps)
{
    Timing_Sleep(16667);
    ASSERT_EQ(g_sleeps.size(), 1u);
    EXPECT_EQ(g_sleeps[0], 6);
    // The rest (10,667 us) is pumped away in 100 us steps.
    EXPECT_EQ(g_pumps, 107);
    EXPECT_GE(g_now, 1000000 + 16667);
}

TEST_F(TimingTest, ShortWaitNeverUsesTheTimer)
{
    Timing_Sleep(10999);
    EXPECT_TRUE(g_sleeps.empty());
    EXPECT_GT(g_pumps, 0);
}

TEST_F(TimingTest, LongWaitIsCutToThreeSeconds)
{
    Timing_Sleep(5000000);
    ASSERT_EQ(g_sleeps.size(), 1u);
    EXPECT_EQ(g_sleeps[0], 2990);
    EXPECT_LT(g_now, 1000000 + 3000000 + g_pumpStep + 1);
    EXPECT_GE(g_now, 1000000 + 3000000);
}

TEST_F(TimingTest, MarginComesFromTheSetting)
{
    g_SleepMargin = 2;
    Timing_Sleep(16667);
    ASSERT_EQ(g_sleeps.size(), 1u);
    EXPECT_EQ(g_sleeps[0], 14);
}

TEST_F(TimingTest, NegativeMarginNeverSleepsPastTheWait)
{
    g_SleepMargin = -20;
    Timing_Sleep(16667);
    ASSERT_EQ(g_sleeps.size(), 1u);
    EXPECT_EQ(g_sleeps[0], 16);
}

TEST_F(TimingTest, ClockGoingBackEndsTheWait)
{
    g_pumpStep = -500000;
    Timing_Sleep(5000);
    EXPECT_EQ(g_pumps, 1);
}

// The plain sleep goes to its hook under a replaced clock, and without the
// hook sleeps nothing of the real clock for it.
TEST_F(TimingTest, SleepUntilUnderAReplacedClock)
{
    Timing_SleepUntil(g_now + 5000);
    EXPECT_EQ(g_now, 1000000);
    EXPECT_TRUE(g_sleeps.empty());
    EXPECT_EQ(g_pumps, 0);

    static std::vector<int64_t> s_until;
    s_until.clear();
    TimingHooks h;
    h.now = FakeNow;
    h.sleepUntil = [](int64_t when) { s_until.push_back(when); };
    Timing_SetHooks(&h);
    Timing_SleepUntil(1005000);
    EXPECT_EQ(s_until, std::vector<int64_t>{1005000});
}

// On the real clock it returns no earlier than the time asked for, and at
// once for a time already past.
TEST(TimingRealClock, SleepUntilEndsAfterItsTime)
{
    Timing_Init();
    const int64_t start = Timing_NowMicroseconds();
    Timing_SleepUntil(start + 3000);
    EXPECT_GE(Timing_NowMicroseconds(), start + 3000);
    Timing_SleepUntil(start - 1000000);
}

TEST(TimingRealClock, IsMonotonicAndInMicroseconds)
{
    Timing_Init();
    int64_t a = Timing_NowMicroseconds();
    int64_t b = Timing_NowMicroseconds();
    EXPECT_GE(b, a);
    EXPECT_LT(a, 60 * 1000000LL);  // counted from Timing_Init
}
