// The present on the recording device: the window's first show and the
// frame pacing against the output's vertical blanks, with its fall-back to
// sleeping.
#include "RenderFixture.h"
#include "render/StateManagerM.h"
#include "render/StateObjectsM.h"
#include "render/Window_State.h"
#include "runtime/Timing.h"
#include "support/Console_Recorder.h"

namespace {
int64_t s_clock = 0;
// A clock that moves 50 microseconds each time it is read: the pacing sees
// the same short frames however busy the machine is (a real frame that came
// late would skip its wait for the blank).
int64_t SteadyClock() { return s_clock += 50; }
// The pacing's plain sleeps: the time asked for, and the clock moved there.
std::vector<int64_t> s_sleptUntil;
void SleepUntil(int64_t when)
{
    s_sleptUntil.push_back(when);
    if (when > s_clock) s_clock = when;
}

// Leaves the pacing as a display reset leaves it, vertical-blank timing on,
// for the tests that come after.
class PresentTest : public RecordedBackEnd {
protected:
    TimingHooks clock;
    void SetUp() override
    {
        RecordedBackEnd::SetUp();
        s_clock = 0;
        s_sleptUntil.clear();
        clock.now = SteadyClock;
        clock.sleepUntil = SleepUntil;
        Timing_SetHooks(&clock);
    }
    void TearDown() override
    {
        Timing_SetHooks(nullptr);
        GR_D3D_ResetDisplay();
        GR_SetVSync(false);
        GR_Pacing().occluded = false;
        g_FrameTiming.displayResetCountdown = 0;
        g_FrameTiming.frameDue = 0;
        RecordedBackEnd::TearDown();
    }
};

int s_pumps = 0;
void CountPump() { ++s_pumps; }

// A frame the loop presents.
void PresentedFrame()
{
    Start_Frame();
    End_Frame(true);
}

// One paced frame: a 1 ms frame, so that no sleep to speak of comes before
// the output is asked.
void PacedFrame()
{
    FrameTiming& t = g_FrameTiming;
    t.displayResetCountdown = 0;
    t.presentInterval = 1;
    t.targetRate = 1000;
    t.timingMethod = 0;
    GR_VSyncWait();
}

const std::string kNoOutput =
    "Vsync timing not supported in this output configuration - reverting to sleep-based timing\n";
const std::string kOutOfBounds = "Vsync wait times out of bounds - reverting to sleep based timing\n";
}  // namespace

// The shell makes its window hidden; the first present shows it and lets the
// window system's answers in: one pump for a borderless window, ten otherwise.
TEST_F(PresentTest, TheFirstPresentShowsTheWindowAndPumpsItsAnswers)
{
    const struct {
        uint32_t flags;
        int pumps;
    } cases[] = {{0, 10}, {kDisplayBorderless, 1}};
    Timing_SetMessagePump(CountPump);
    // No pacing sleep, which pumps the messages too.
    g_FrameTiming.presentInterval = 0;
    g_FrameTiming.displayResetCountdown = 0;
    for (const auto& c : cases) {
        GR_Shutdown();
        ASSERT_TRUE(GR_D3D_Init(nullptr, 64, 48, c.flags));
        g_Window.firstShow = true;
        s_pumps = 0;
        Start_Frame();
        End_Frame(false);  // a frame that is not presented shows nothing
        EXPECT_TRUE(g_Window.firstShow);
        EXPECT_EQ(s_pumps, 0);
        PresentedFrame();
        EXPECT_FALSE(g_Window.firstShow);
        EXPECT_EQ(s_pumps, c.pumps) << c.flags;
        PresentedFrame();
        EXPECT_EQ(s_pumps, c.pumps) << "only the first present shows";
    }
    Timing_SetMessagePump(nullptr);
}

// With no output to time blanks by, the frames are paced by sleeping; the
// display reset gives vertical-blank timing a new chance, but the line that
// says so is written once.
TEST_F(PresentTest, WithoutAnOutputTheFallBackIsToldOnce)
{
    ConsoleRecorder debug(&g_DebugConsole);
    GR_Pacing().noOutputTold = false;
    for (int reset = 0; reset < 3; ++reset) {
        GR_D3D_ResetDisplay();
        EXPECT_FALSE(GR_Pacing().sleepFallback);
        GR_Pacing().lastFrameTime = -1;
        GR_Pacing().carry = 0;
        PacedFrame();
        EXPECT_TRUE(GR_Pacing().sleepFallback);
        EXPECT_EQ(g_FrameTiming.rendererTiming, 1);
    }
    EXPECT_EQ(debug.Count(kNoOutput), 1) << debug.text;
    EXPECT_EQ(rec()->Count("WaitForVBlank"), 0u);
}

// With an output every frame waits for its vertical blank; ten waits longer
// than 1.1 refresh periods among the last 59 end vertical-blank timing.
TEST_F(PresentTest, LongBlankWaitsEndVerticalBlankTiming)
{
    ConsoleRecorder debug(&g_DebugConsole);
    DisplayPacing& p = GR_Pacing();
    const float period = 1000000.0f / p.refreshRate;
    const struct {
        int64_t wait;
        bool fallsBack;
    } cases[] = {{int64_t(period), false}, {int64_t(period * 1.1f) - 1, false}, {int64_t(period * 1.2f), true}};
    for (const auto& c : cases) {
        GR_D3D_ResetDisplay();
        p.lastFrameTime = -1;
        p.carry = 0;
        rec()->vblankWait = c.wait;
        rec()->calls.clear();
        for (int frame = 0; frame < 20 && !p.sleepFallback; ++frame) {
            rec()->FailNext("GetContainingOutput", gfx::Result::Ok);
            PacedFrame();
            EXPECT_EQ(p.sleepFallback, c.fallsBack && frame >= 9) << c.wait << " frame " << frame;
        }
        EXPECT_EQ(p.sleepFallback, c.fallsBack) << c.wait;
        EXPECT_EQ(rec()->Count("WaitForVBlank"), c.fallsBack ? 10u : 20u);
    }
    EXPECT_EQ(debug.Count(kOutOfBounds), 1) << debug.text;
    EXPECT_EQ(debug.Count(kNoOutput), 0) << debug.text;
}

// The screen texture going one texel a pixel onto the window is copied, not
// drawn, whatever the stage's sampler (here filtered and repeating) would
// do to a draw; that sampler is still the one made for the draw after it.
TEST_F(PresentTest, TheOneToOneScreenCopyIsACopyAndLeavesTheStageItsSampler)
{
    GR_SetTextureFilter(true);
    GR_SetTextureRepeat(true);
    Start_Frame();
    rec()->calls.clear();
    End_Frame(true);
    EXPECT_EQ(IndexOf("Draw "), -1);
    const int copy = IndexOf("CopySubresourceRegion");
    ASSERT_GE(copy, 0);
    EXPECT_LT(copy, IndexOf("Present"));
    EXPECT_EQ(IndexOf("CreateSamplerState"), -1) << "a copy samples nothing";

    rec()->calls.clear();
    GR_ApplyStates(true);
    const int after = IndexOf("CreateSamplerState");
    ASSERT_GE(after, 0);
    EXPECT_EQ(rec()->calls[size_t(after)].rfind("CreateSamplerState min=1 mag=1", 0), 0u) << rec()->calls[size_t(after)];
    EXPECT_NE(rec()->calls[size_t(after)].find("u=0 v=0"), std::string::npos) << rec()->calls[size_t(after)];
}

namespace {
// The calls of a present that order its waits, in their order.
std::vector<std::string> PacingCalls(const std::vector<std::string>& calls)
{
    std::vector<std::string> out;
    for (const std::string& c : calls)
        if (c == "Finish" || c.rfind("WaitForVBlank", 0) == 0 || c.rfind("Present", 0) == 0) out.push_back(c);
    return out;
}
}  // namespace

// A present that will wait (for a blank, or for the steady point of a frame
// loop that waits between frames when there are no blanks) has the frame's
// drawing finished first, so that what it waits before is only the put of
// the image. Without vsync, with the window showing nothing, or with a loop
// that does not wait, the present keeps its old calls and no sleep is added.
TEST_F(PresentTest, APresentThatWaitsFinishesTheDrawingFirst)
{
    const int64_t frame = 16666;
    const struct {
        const char* name;
        bool blanks;    // vertical-blank timing (else the sleep fallback)
        bool vsync;
        bool occluded;  // the last present showed nothing
        bool loopWaits;
        std::vector<std::string> calls;
        bool sleeps;
    } cases[] = {
        {"no blanks", false, true, false, true, {"Finish", "Present 1"}, true},
        {"no blanks, vsync off", false, false, false, true, {"Present 0"}, false},
        {"no blanks, occluded", false, true, true, true, {"Present 1"}, false},
        {"no blanks, loop without a wait", false, true, false, false, {"Present 1"}, false},
        {"blanks", true, true, false, true, {"Finish", "WaitForVBlank", "Present 1"}, false},
        {"blanks, vsync off", true, false, false, true, {"Present 0"}, false},
        {"blanks, occluded", true, true, true, true, {"WaitForVBlank", "Present 1"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GR_D3D_ResetDisplay();
        DisplayPacing& p = GR_Pacing();
        FrameTiming& t = g_FrameTiming;
        GR_SetVSync(c.vsync);
        p.sleepFallback = !c.blanks;
        p.occluded = c.occluded;
        p.lastFrameTime = -1;
        p.carry = 0;
        t.timingMethod = 0;
        t.displayResetCountdown = 0;
        t.targetRate = 60;
        t.presentInterval = c.vsync ? 1 : 0;
        t.frameStart = s_clock;
        t.frameDue = c.loopWaits ? t.frameStart + frame : 0;
        if (c.blanks) rec()->FailNext("GetContainingOutput", gfx::Result::Ok);
        s_sleptUntil.clear();
        Start_Frame();
        rec()->calls.clear();
        End_Frame(true);
        EXPECT_EQ(PacingCalls(rec()->calls), c.calls);
        EXPECT_EQ(!s_sleptUntil.empty(), c.sleeps);
        if (c.sleeps) {
            EXPECT_EQ(s_sleptUntil.back(), t.frameDue - 3000) << "the put's time kept back";
        }
    }
}

// The steady point is a time before the next frame is due: a frame drawn
// past it is presented at once. The sleep is a wait, not the present's
// work: the present time the frame statistics read leaves it out.
TEST_F(PresentTest, WithoutBlanksAFrameIsPresentedAtItsSteadyPoint)
{
    const struct {
        int64_t drawn;  // microseconds from the frame start to its present
        bool sleeps;
    } cases[] = {{2000, true}, {13000, true}, {13700, false}, {20000, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.drawn);
        // The whole pacing state set here, whichever test ran before.
        GR_D3D_ResetDisplay();
        FrameTiming& t = g_FrameTiming;
        DisplayPacing& p = GR_Pacing();
        GR_SetVSync(true);
        p.sleepFallback = true;
        p.occluded = false;
        p.lastFrameTime = -1;
        p.carry = 0;
        t.timingMethod = 0;
        t.displayResetCountdown = 0;
        t.targetRate = 60;
        t.presentInterval = 1;
        t.frameStart = s_clock;
        t.frameDue = t.frameStart + 16666;
        s_clock += c.drawn;
        s_sleptUntil.clear();
        Start_Frame();
        End_Frame(true);
        EXPECT_EQ(!s_sleptUntil.empty(), c.sleeps);
        if (c.sleeps) {
            EXPECT_GE(s_clock, t.frameDue - 3000);
        }
        EXPECT_LT(p.presentTime, 1000) << "the wait for the point is not presenting";
    }
}

// The time kept back for the put follows the puts measured: the full 3 ms
// until 32 are known, then the fourth longest of the last 32 with half a
// millisecond to spare, held within 1 and 3 ms.
TEST_F(PresentTest, TheTimeKeptForThePutFollowsTheMeasuredPuts)
{
    const struct {
        const char* name;
        int32_t known;
        int64_t usual;
        int32_t longOnes;  // puts of `longPut` among the last 32
        int64_t longPut;
        int64_t reserve;
    } cases[] = {
        {"fewer than 32 known", 31, 1300, 0, 0, 3000},
        {"steady puts", 32, 1300, 0, 0, 1800},
        {"three long puts pass", 32, 1300, 3, 9000, 1800},
        {"a fourth holds the point back", 32, 1300, 4, 2000, 2500},
        {"short puts keep 1 ms", 32, 100, 0, 0, 1000},
        {"long puts keep 3 ms", 32, 2800, 0, 0, 3000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DisplayPacing p = GR_Pacing();
        p.putCount = c.known;
        p.putNext = c.known % 32;
        for (int i = 0; i < 32; ++i) p.puts[i] = (i * 7) % 32 < c.longOnes ? c.longPut : c.usual;
        EXPECT_EQ(GR_PutReserve(p), c.reserve);
    }
}

// Through the present itself: with vsync on and a loop that waits, every
// present finishes the drawing, sleeps to its point and puts; the puts it
// times (50 microseconds on the test clock) bring the point from 3 ms before
// the frame is due to 1 ms once 32 are known. Presents that do not wait
// for the point time nothing, and new buffers start the measure again.
TEST_F(PresentTest, ThePointBeforeTheFrameIsDueFollowsThePresentsPuts)
{
    DisplayPacing& p = GR_Pacing();
    FrameTiming& t = g_FrameTiming;
    GR_D3D_ResetDisplay();
    const auto frame = [&](bool vsync) {
        GR_SetVSync(vsync);
        p.sleepFallback = true;
        p.occluded = false;
        t.timingMethod = 0;
        t.displayResetCountdown = 0;
        t.frameStart = s_clock;
        t.frameDue = t.frameStart + 16666;
        s_sleptUntil.clear();
        Start_Frame();
        rec()->calls.clear();
        End_Frame(true);
        return s_sleptUntil.empty() ? int64_t(-1) : t.frameDue - s_sleptUntil.back();
    };
    for (int i = 0; i < 32; ++i) EXPECT_EQ(frame(false), -1) << "no wait without vsync";
    EXPECT_EQ(frame(true), 3000) << "unpaced presents time no put";
    for (int i = 1; i < 32; ++i) EXPECT_EQ(frame(true), 3000) << i;
    EXPECT_EQ(PacingCalls(rec()->calls), (std::vector<std::string>{"Finish", "Present 1"}));
    EXPECT_EQ(frame(true), 1000);
    EXPECT_EQ(PacingCalls(rec()->calls), (std::vector<std::string>{"Finish", "Present 1"}));
    GR_D3D_ResetDisplay();
    EXPECT_EQ(frame(true), 3000) << "new buffers, puts not yet known";
}
