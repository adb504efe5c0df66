// The debug overlay drawn on the OpenGL device (offscreen driver) over a
// black frame and read back: with the FPS bit, the FPS line's white pixels
// at the top left and the timing bars in their colours from y 10 to 20 on
// the 1/15 s scale; without it, nothing over the frame.
#include <gtest/gtest.h>

#include <vector>

#include "Overlay_Seams.h"
#include "support/GL_Window.h"

namespace {

constexpr int W = 256, H = 64;

struct DebugOverlayGLTest : ::testing::Test {
    SDL_Window* window = nullptr;
    gfx::Handle staging = 0;
    OverlaySeams seams;
    void SetUp() override
    {
        window = gltest::OpenWindow("overlay", W, H);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(gltest::StartDevice(window, W, H));
        staging = gltest::MakeStaging(W, H);
        seams.Start();
    }
    void TearDown() override
    {
        seams.Stop();
        if (GR_D3D_Device && staging) GR_D3D_Device->Release(staging);
        GR_Shutdown();
        gltest::CloseWindow(window);
    }
    // A black frame whose "Total" lasts half the scale, with a "Draw" bar
    // over its second quarter, ended by the overlay.
    std::vector<uint8_t> OverlaidFrame(uint32_t flags)
    {
        g_CommandLine.debugOverlayFlags = flags;
        OverlaySeams::now = 1000000;
        gltest::BeginFrame(W, H, 0xFF000000u);
        OverlaySeams::now += 16667;
        TimingBar_Begin(0xFF00FFFFu, "Draw");
        OverlaySeams::now += 8333;
        TimingBar_End();
        OverlaySeams::now += 8333;
        DebugOverlay_EndFrame();
        // Presenting waits on the real clock.
        Timing_SetHooks(nullptr);
        return gltest::EndFrame(staging, W, H);
    }
    // B, G, R of pixel (x, y).
    static std::vector<int> At(const std::vector<uint8_t>& px, int x, int y)
    {
        const size_t i = (size_t(y) * W + size_t(x)) * 4;
        return {px[i], px[i + 1], px[i + 2]};
    }
};

TEST_F(DebugOverlayGLTest, TheFpsLineAndBarsSitAtTheTopLeft)
{
    const std::vector<uint8_t> px = OverlaidFrame(kOverlayFps);
    // "Total" (dark red) from 0 to half the width, "Draw" (yellow) over the
    // second quarter of the scale, nothing past the frame's end.
    EXPECT_EQ(At(px, 40, 18), (std::vector<int>{0, 0, 0x80}));
    EXPECT_EQ(At(px, 90, 18), (std::vector<int>{0, 0xFF, 0xFF}));
    EXPECT_EQ(At(px, 110, 18), (std::vector<int>{0, 0, 0x80}));
    EXPECT_EQ(At(px, 160, 18), (std::vector<int>{0, 0, 0}));
    // A white tick at the third quarter of the width (on one of the two
    // columns the line's x falls between).
    EXPECT_TRUE(At(px, 191, 15) == (std::vector<int>{0xFF, 0xFF, 0xFF}) ||
                At(px, 192, 15) == (std::vector<int>{0xFF, 0xFF, 0xFF}));
    // The FPS line ("0fps" and its counts) in light pixels above the bars;
    // nothing below the bars.
    int white = 0, below = 0;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 128; ++x) {
            const std::vector<int> p = At(px, x, y);
            white += p[0] > 0xC0 && p[1] > 0xC0 && p[2] > 0xC0;
        }
    for (int y = 24; y < H; ++y)
        for (int x = 0; x < W; ++x) below += At(px, x, y) != std::vector<int>{0, 0, 0};
    EXPECT_GT(white, 10);
    EXPECT_EQ(below, 0);
}

TEST_F(DebugOverlayGLTest, WithoutTheBitTheFrameStaysAsDrawn)
{
    const std::vector<uint8_t> px = OverlaidFrame(0);
    int other = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) other += At(px, x, y) != std::vector<int>{0, 0, 0};
    EXPECT_EQ(other, 0);
}

}  // namespace
