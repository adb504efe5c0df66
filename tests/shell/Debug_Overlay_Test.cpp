// The debug overlay's own logic: the tap sequences over the 10 x 10 grid, the
// panel's CLOSE and the menu's switches, the frame-rate statistics with their
// printed line, and what a frame's end draws for each overlay word.
#include <gtest/gtest.h>

#include <string>

#include "Overlay_Seams.h"
#include "support/FileTestTree.h"
#include "support/QuadFixture.h"

namespace {

struct DebugOverlayTest : QuadFixture {
    OverlaySeams seams;
    void SetUp() override
    {
        QuadFixture::SetUp();
        seams.Start();
    }
    void TearDown() override
    {
        seams.Stop();
        QuadFixture::TearDown();
    }
    // A press in the middle of cell (column, row) of a 200 x 100 window.
    static void Tap(int column, int row) { DebugOverlay_Press(column * 20 + 10, row * 10 + 5, 200, 100); }
    // One frame whose "Total" lasts `micros`.
    static void Frame(int64_t micros)
    {
        TimingBar_Reset();
        OverlaySeams::now += micros;
        DebugOverlay_EndFrame();
    }
};

TEST_F(DebugOverlayTest, TapSequencesOpenThePanelAndTheMenu)
{
    const TapStep* panel = DebugOverlay_PanelSequence();
    for (int i = 0; i < 6; ++i) Tap(panel[i].column, panel[i].row);
    // A press outside the grid keeps the progress.
    DebugOverlay_Press(-50, 50, 200, 100);
    EXPECT_EQ(g_CommandLine.debugOverlayFlags, 0u);
    Tap(panel[6].column, panel[6].row);
    EXPECT_EQ(g_CommandLine.debugOverlayFlags, kOverlayPanel);

    // A wrong cell starts the menu's sequence over.
    const TapStep* menu = DebugOverlay_MenuSequence();
    for (int i = 0; i < 4; ++i) Tap(menu[i].column, menu[i].row);
    Tap(5, 5);
    for (int i = 0; i < 7; ++i) Tap(menu[i].column, menu[i].row);
    EXPECT_EQ(g_CommandLine.debugOverlayFlags, kOverlayPanel);
    Tap(menu[7].column, menu[7].row);
    EXPECT_EQ(g_CommandLine.debugOverlayFlags, kOverlayPanel | kOverlayMenu);

    // The menu's two switches, then CLOSE hides panel and menu at once.
    DebugOverlay_Press(20, 15, 200, 100);
    EXPECT_EQ(g_CommandLine.debugOverlayFlags, kOverlayPanel | kOverlayMenu | kOverlayFps);
    DebugOverlay_Press(20, 35, 200, 100);
    EXPECT_EQ(g_CommandLine.debugOverlayFlags, kOverlayPanel | kOverlayMenu | kOverlayFps | kOverlayAudio);
    DebugOverlay_Press(20, 15, 200, 100);
    EXPECT_EQ(g_CommandLine.debugOverlayFlags, kOverlayPanel | kOverlayMenu | kOverlayAudio);
    DebugOverlay_Press(150, 88, 200, 100);
    EXPECT_EQ(g_CommandLine.debugOverlayFlags, kOverlayAudio);
}

TEST_F(DebugOverlayTest, StatisticsStartAfterAHundredFrames)
{
    FileTestTree tree;  // captures the debug console
    for (int i = 0; i < 100; ++i) Frame(10000);
    DebugOverlay_PrintFpsStats();
    const std::string dashes(63, '-');
    EXPECT_EQ(tree.console.text, dashes + "\nminFPS, maxFPS, avgFPS\n30, 30, 30\n" + dashes + "\n");
    Frame(10000);  // frame 101 is still not measured
    Frame(10000);  // 100 fps
    Frame(20000);  // 50 fps
    const FpsStats& s = DebugOverlay_Stats();
    EXPECT_EQ(s.frames, 103);
    EXPECT_EQ(s.minimum, 50);
    EXPECT_EQ(s.maximum, 100);
    EXPECT_EQ(s.average, (50 + (100 + 30) / 2) / 2);
    EXPECT_EQ(s.previousRate, 50.0f);
    // The same measure is fps_real.
    EXPECT_EQ(g_FrameTiming.fpsReal, 50.0);
    tree.console.text.clear();
    DebugOverlay_PrintFpsStats();
    EXPECT_NE(tree.console.text.find("\n50, 100, 57\n"), std::string::npos) << tree.console.text;
    // A frame measured as taking no time keeps fps_real as it was.
    Frame(0);
    EXPECT_EQ(g_FrameTiming.fpsReal, 50.0);
    Frame(8000);
    EXPECT_EQ(g_FrameTiming.fpsReal, 125.0);
}

TEST_F(DebugOverlayTest, AFrameDrawsTheFpsLineAndBarsOnlyWithItsBit)
{
    const struct {
        uint32_t flags;
        bool drawn;
    } cases[] = {{0, false}, {kOverlayFps, true}, {kOverlayAudio, false}, {kOverlayPanel, true}};
    for (const auto& c : cases) {
        g_CommandLine.debugOverlayFlags = c.flags;
        Vertices();
        Frame(16000);
        EXPECT_EQ(!Vertices().empty(), c.drawn) << c.flags;
    }
}

}  // namespace
