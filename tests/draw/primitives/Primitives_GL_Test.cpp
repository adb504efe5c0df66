// Filled rectangle, filled circle and a line drawn on the OpenGL device
// (offscreen driver) and read back from the back buffer: which pixels the
// primitive offsets and edges light. A missing GL context is a failure.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "draw/Draw_Primitive.h"
#include "render/Draw_State.h"
#include "platform/Gfx_DeviceGL.h"
#include "render/GR_Device.h"
#include "render/Graphics_3D.h"
#include "render/Graphics_DisplayM.h"
#include "render/Matrix_Main.h"
#include "render/StateManagerM.h"
#include "render/VertexBuilderM.h"
#include "support/GL_Window.h"

namespace {
constexpr int W = 64, H = 64;

struct Rgb {
    int r, g, b;
};

class PrimitivesGLTest : public ::testing::Test {
protected:
    SDL_Window* window = nullptr;
    gfx::Handle staging = 0;

    void SetUp() override
    {
        window = gltest::OpenWindow("primitives", W, H);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(gltest::StartDevice(window, W, H));
        staging = gltest::MakeStaging(W, H);
        ASSERT_NE(staging, 0u);
        Draw_ResetDefaults();
        Draw_SetCirclePrecision(64);
    }
    void TearDown() override
    {
        if (GR_D3D_Device && staging) GR_D3D_Device->Release(staging);
        Draw_ResetDefaults();
        Draw_SetCirclePrecision(24);
        GR_Shutdown();
        gltest::CloseWindow(window);
    }

    void Begin()
    {
        gltest::BeginFrame(W, H, 0xFF402010u);  // blue 0x40, green 0x20, red 0x10
    }
    std::vector<uint8_t> End()
    {
        return gltest::EndFrame(staging, W, H);
    }
};

const Rgb kBackground{0x10, 0x20, 0x40};

void ExpectPixel(const std::vector<uint8_t>& px, int x, int y, Rgb want, const char* what)
{
    const uint8_t* p = &px[(size_t(y) * W + x) * 4];
    const Rgb got{p[2], p[1], p[0]};
    EXPECT_LE(std::abs(got.r - want.r), 1) << what << " (" << x << ", " << y << ") red " << got.r;
    EXPECT_LE(std::abs(got.g - want.g), 1) << what << " (" << x << ", " << y << ") green " << got.g;
    EXPECT_LE(std::abs(got.b - want.b), 1) << what << " (" << x << ", " << y << ") blue " << got.b;
}
}  // namespace

TEST_F(PrimitivesGLTest, FilledRectangleCircleAndLineLightTheirPixels)
{
    Begin();
    // Rectangle 4..19 covers pixels 4 to 19 on both axes (its far edge is 20).
    Draw_SetColour(0x0000FF);
    Draw_Rectangle(4, 4, 19, 19, false);
    // Circle of radius 10 about (44, 16), drawn about (45, 17).
    Draw_CircleColour(44, 16, 10, 0x00FF00, 0x00FF00, false);
    // A line through the centres of row 40.
    Draw_SetColour(0xFFFFFF);
    Draw_Line(0, 39.5f, 62, 39.5f);
    auto px = End();

    const Rgb red{255, 0, 0}, green{0, 255, 0}, white{255, 255, 255};
    struct Probe {
        int x, y;
        Rgb want;
        const char* what;
    } probes[] = {
        {4, 4, red, "rectangle near corner"},     {19, 19, red, "rectangle far corner"},
        {10, 10, red, "rectangle inside"},        {3, 10, kBackground, "left of the rectangle"},
        {20, 10, kBackground, "right of the rectangle"}, {10, 20, kBackground, "below the rectangle"},
        {45, 17, green, "circle centre"},         {45, 9, green, "circle, 8 above the centre"},
        {53, 17, green, "circle, 8 right of the centre"}, {37, 9, kBackground, "outside the circle's corner"},
        {45, 29, kBackground, "below the circle"}, {30, 40, white, "line"},
        {5, 40, white, "line near its start"},    {30, 39, kBackground, "above the line"},
        {30, 41, kBackground, "below the line"},
    };
    for (const Probe& p : probes) ExpectPixel(px, p.x, p.y, p.want, p.what);
}
