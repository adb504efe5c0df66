// The overlay's drawing tools on the recording device: the bitmap font's
// quads, tab stops and characters without a glyph, the outlined print, the
// filled rectangle, the timing bars across the 1/15 s scale with their ticks,
// and the frame's draw counters.
#include <gtest/gtest.h>

#include <string>

#include "render/Overlay_Draw.h"
#include "render/Texture_Builtin.h"
#include "render/TexturesM.h"
#include "runtime/Timing.h"
#include "runtime/Timing_Bars.h"
#include "support/QuadFixture.h"

namespace {

int64_t s_now = 0;

struct OverlayDrawTest : QuadFixture {
    TimingHooks clock;
    void SetUp() override
    {
        QuadFixture::SetUp();
        BuiltinTextures_Register();
        Overlay_Init();
        s_now = 0;
        clock.now = [] { return s_now; };
        Timing_SetHooks(&clock);
    }
    void TearDown() override
    {
        TimingBar_EndFrame();
        Timing_SetHooks(nullptr);
        QuadFixture::TearDown();
    }
    static int Width(char c) { return BuiltinImages_GlyphCell(static_cast<uint8_t>(c))[2]; }
};

TEST_F(OverlayDrawTest, TextIsOneQuadPerVisibleGlyphWithTabStops)
{
    const float w = Overlay_DrawText(3.7f, 5.2f, 1, 1, 0xFF00FF00u, "A\tB C\xC8", 100);
    const std::vector<VertexTextured> v = Vertices();
    ASSERT_EQ(v.size(), 18u);  // the tab, the space and the character without a glyph draw nothing
    const uint8_t* a = BuiltinImages_GlyphCell('A');
    // 'A' at the truncated pen, its cell's texture corners, in front.
    EXPECT_EQ(v[0].x, 3);
    EXPECT_EQ(v[0].y, 5);
    EXPECT_EQ(v[0].u, a[0] / 256.0f);
    EXPECT_EQ(v[0].v, a[1] / 128.0f);
    EXPECT_EQ(v[2].x, 3 + a[2]);
    EXPECT_EQ(v[2].y, 5 + a[3]);
    EXPECT_EQ(v[2].u, (a[0] + a[2]) / 256.0f);
    EXPECT_EQ(v[0].z, 0.7f);
    EXPECT_EQ(v[0].colour, 0xFF00FF00u);
    // The tab moves the pen to the next multiple of 64.
    EXPECT_EQ(v[6].x, 64);
    EXPECT_EQ(v[12].x, 64 + Width('B') + Width(' '));
    EXPECT_EQ(w, 64 + Width('B') + Width(' ') + Width('C') - 3);
    EXPECT_EQ(Overlay_TextWidth("AB C", 3), Width('A') + Width('B') + Width(' '));
    EXPECT_EQ(Overlay_LineHeight(), BuiltinImages_GlyphCell('@')[3] + 2);
}

TEST_F(OverlayDrawTest, OutlinedTextIsFourShadowsThenTheText)
{
    const float w = Overlay_PrintOutlined(10, 10, 0xFF000000u, 0xFFFFFFFFu, "%dfps", 7);
    const std::vector<VertexTextured> v = Vertices();
    ASSERT_EQ(v.size(), 5u * 4 * 6);
    const float offsets[5][2] = {{9, 9}, {11, 9}, {9, 11}, {11, 11}, {10, 10}};
    for (int copy = 0; copy < 5; ++copy) {
        EXPECT_EQ(v[size_t(copy) * 24].x, offsets[copy][0]) << copy;
        EXPECT_EQ(v[size_t(copy) * 24].y, offsets[copy][1]) << copy;
        EXPECT_EQ(v[size_t(copy) * 24].colour, copy < 4 ? 0xFF000000u : 0xFFFFFFFFu);
    }
    EXPECT_EQ(w, Width('7') + Width('f') + Width('p') + Width('s') + 2);
}

TEST_F(OverlayDrawTest, RectangleAndTimingBarsOnTheFifteenthOfASecondScale)
{
    Overlay_FillRect(0, 0, 40, 100, 0xC0000000u);
    std::vector<VertexTextured> v = Vertices();
    // The strip's two triangles as a list, the second turned to keep the winding.
    ASSERT_EQ(v.size(), 6u);
    EXPECT_EQ(Positions(v), "0,100 0,0 40,100 40,100 0,0 40,0");

    s_now = 1000;
    TimingBar_Reset();
    s_now = 1000 + 16666;
    TimingBar_Begin(0xFF00FFFFu, "Draw");
    s_now = 1000 + 33333;
    TimingBar_End();
    TimingBar_CloseFrame();
    Overlay_DrawTimingBars(400);
    v = Vertices();
    ASSERT_EQ(v.size(), 2u * 6 + 10);
    // "Total" from 0 to half the width, "Draw" over its second quarter.
    EXPECT_EQ(v[0].x, 0);
    EXPECT_NEAR(v[1].x, 200, 0.01);
    EXPECT_NEAR(v[6].x, 100, 0.01);
    EXPECT_NEAR(v[7].x, 200, 0.01);
    EXPECT_EQ(v[6].y, 10);
    EXPECT_EQ(v[8].y, 20);
    EXPECT_EQ(v[6].colour, 0xFF00FFFFu);
    EXPECT_EQ(v[6].z, 0.5f);
    // Ticks a 60 Hz frame apart.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(v[12 + 2 * i].x, 100 * i);
        EXPECT_EQ(v[12 + 2 * i].y, 8);
        EXPECT_EQ(v[13 + 2 * i].y, 20);
        EXPECT_EQ(v[12 + 2 * i].colour, 0xFFFFFFFFu);
    }
}

TEST_F(OverlayDrawTest, FrameCountersCountFromTheReset)
{
    Overlay_ClearFrameCounters();
    const int32_t a = MakeTexture(4, 4), b = MakeTexture(4, 4);
    (void)a;
    (void)b;
    Overlay_FillRect(0, 0, 1, 1, 1);
    GR_Batch_Flush();
    Overlay_DrawText(0, 0, 1, 1, 1, "A", 1);
    GR_Batch_Flush();
    const OverlayFrameCounters c = Overlay_FrameCounters();
    EXPECT_EQ(c.flushes, 2u);
    EXPECT_GE(c.textureBinds, 1u);
    Overlay_ClearFrameCounters();
    EXPECT_EQ(Overlay_FrameCounters().flushes, 0u);
    EXPECT_EQ(Overlay_FrameCounters().textureBinds, 0u);
}

}  // namespace
