// The timing bars of a frame on an injected clock: the reset opens "Total",
// bars nest and close innermost first, the table holds 1,024 a frame, a Begin
// in a frame that was never reset resets it, and the frame's end closes what
// is still open.
#include <gtest/gtest.h>

#include <string>

#include "runtime/Timing.h"
#include "runtime/Timing_Bars.h"

namespace {

int64_t s_now = 0;
int s_cleared = 0;

struct TimingBarsTest : ::testing::Test {
    TimingHooks clock;
    TimingBarHooks bars;
    void SetUp() override
    {
        s_now = 1000;
        s_cleared = 0;
        clock.now = [] { return s_now; };
        Timing_SetHooks(&clock);
        bars.clearFrameCounters = [] { ++s_cleared; };
        TimingBar_SetHooks(&bars);
        TimingBar_EndFrame();
    }
    void TearDown() override
    {
        TimingBar_EndFrame();
        TimingBar_SetHooks(nullptr);
        Timing_SetHooks(nullptr);
    }
    static std::string Bar(int i)
    {
        const TimingBar& b = TimingBar_Table().bars[i];
        return std::string(b.name) + " " + std::to_string(b.start) + "-" + std::to_string(b.end);
    }
};

TEST_F(TimingBarsTest, BarsNestUnderTotalAndCloseInnermostFirst)
{
    TimingBar_Reset();
    EXPECT_EQ(s_cleared, 1);
    s_now = 1010;
    TimingBar_Begin(0xFF0000FFu, "Update");
    s_now = 1020;
    TimingBar_Begin(0x00FFFF00u, "Text");
    s_now = 1030;
    TimingBar_End();
    s_now = 1040;
    TimingBar_End();
    s_now = 1050;
    TimingBar_End();
    TimingBar_End();  // nothing open: nothing happens
    const TimingBarTable& t = TimingBar_Table();
    ASSERT_EQ(t.count, 3);
    EXPECT_EQ(t.frameStart, 1000u);
    EXPECT_EQ(Bar(0), "Total 1000-1050");
    EXPECT_EQ(Bar(1), "Update 1010-1040");
    EXPECT_EQ(Bar(2), "Text 1020-1030");
    EXPECT_EQ(t.bars[0].colour, 0xFF000080u);
    EXPECT_EQ(t.bars[2].colour, 0x00FFFF00u);
}

TEST_F(TimingBarsTest, AFrameHoldsAThousandAndTwentyFourBars)
{
    TimingBar_Reset();
    for (int i = 0; i < 2000; ++i) TimingBar_Begin(1, "b");
    EXPECT_EQ(TimingBar_Table().count, kTimingBarMax);
    EXPECT_EQ(TimingBar_Table().openCount, kTimingBarMax);
}

TEST_F(TimingBarsTest, ABeginBeforeTheResetResetsAndTheEndClosesAllOpenBars)
{
    s_now = 2000;
    TimingBar_Begin(0xFF804040u, "TimingWait");
    EXPECT_EQ(s_cleared, 1);
    ASSERT_EQ(TimingBar_Table().count, 2);
    EXPECT_EQ(Bar(0), "Total 2000-2000");
    s_now = 2500;
    TimingBar_CloseFrame();
    EXPECT_EQ(Bar(0), "Total 2000-2500");
    EXPECT_EQ(Bar(1), "TimingWait 2000-2500");
    EXPECT_EQ(TimingBar_Table().openCount, 0);
    // The next frame's first bar starts a new table.
    TimingBar_EndFrame();
    TimingBar_Begin(1, "x");
    EXPECT_EQ(TimingBar_Table().count, 2);
    EXPECT_EQ(s_cleared, 2);
}

}  // namespace
