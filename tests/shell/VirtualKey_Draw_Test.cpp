// Shown virtual keys drawn after the step: white rectangles in window pixels,
// all keys in one batch reservation, hidden keys left out.
#include <gtest/gtest.h>

#include "render/Window_Views.h"
#include "shell/VirtualKey_Ini.h"
#include "support/QuadFixture.h"
#include "world/IO_VirtualKeys.h"

namespace {
struct VirtualKeyDrawTest : QuadFixture {
    void SetUp() override
    {
        QuadFixture::SetUp();
        IO_DestroyVirtualKeys();
        IO_CreateVirtualKeys();
        Gui_Settings() = GuiSizeSettings();
    }
    void TearDown() override
    {
        IO_DestroyVirtualKeys();
        Gui_Settings() = GuiSizeSettings();
        QuadFixture::TearDown();
    }
};
}  // namespace

TEST_F(VirtualKeyDrawTest, ShownKeysAreOneReservationOfWhiteTriangles)
{
    // GUI 32 x 24 over a 64 x 48 back buffer.
    Gui_Settings().width = 32;
    Gui_Settings().height = 24;
    const int a = IO_AddVirtualKey(2, 3, 4, 5, 'A');
    IO_AddVirtualKey(0, 0, 8, 8, 'B');  // hidden: not drawn
    const int c = IO_AddVirtualKey(10, 0, 6, 2, 'C');
    IO_GetVirtualKey(a - 1)->flags |= kVirtualKeyShown;
    IO_GetVirtualKey(c - 1)->flags |= kVirtualKeyShown;

    const DrawRect r = AppSurface_GetDrawRect();
    const float offX = float(r.left), offY = float(r.top);
    auto X = [&](int gx) { return float(gx) / 32.0f * (64.0f - 2 * offX) + offX; };
    auto Y = [&](int gy) { return float(gy) / 24.0f * (48.0f - 2 * offY) + offY; };

    const uint32_t before = g_VertexBatch.counters.reservations;
    IO_DrawVirtualKeys();
    EXPECT_EQ(g_VertexBatch.counters.reservations - before, 1u);
    const std::vector<VertexTextured> v = Vertices();
    ASSERT_EQ(v.size(), 12u);
    const float expected[12][2] = {
        {X(2), Y(3)},  {X(6), Y(3)},  {X(6), Y(8)},  {X(6), Y(8)},  {X(2), Y(8)},  {X(2), Y(3)},
        {X(10), Y(0)}, {X(16), Y(0)}, {X(16), Y(2)}, {X(16), Y(2)}, {X(10), Y(2)}, {X(10), Y(0)},
    };
    for (size_t i = 0; i < v.size(); ++i) {
        EXPECT_FLOAT_EQ(v[i].x, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(v[i].y, expected[i][1]) << i;
        EXPECT_FLOAT_EQ(v[i].z, 0.5f) << i;
        EXPECT_EQ(v[i].colour, 0xFFFFFFFFu) << i;
    }
}

TEST_F(VirtualKeyDrawTest, NothingShownDrawsNothing)
{
    IO_AddVirtualKey(0, 0, 8, 8, 'B');
    const uint32_t before = g_VertexBatch.counters.reservations;
    IO_DrawVirtualKeys();
    EXPECT_EQ(g_VertexBatch.counters.reservations, before);
    EXPECT_TRUE(Vertices().empty());
}
