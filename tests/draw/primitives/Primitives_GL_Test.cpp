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

// A filled one-colour disc may be sent as fewer triangles than its fan; the
// pixels must be the very bytes the whole fan gives. Discs from a tenth of a
// pixel to twenty pixels across and ellipses, on and off pixel centres, at
// every precision class, translucent (a pixel lit twice or missed shows),
// under a plain view, a play-room-like shrink and a turned one.
TEST_F(PrimitivesGLTest, OneColourDiscsLightTheSameBytesAsTheirWholeFans)
{
    Matrix shrink, turn, identity;
    Matrix_SetIdentity(&identity);
    Matrix_SetIdentity(&shrink);
    shrink.m[0] = shrink.m[5] = 0.0375f;
    shrink.m[12] = 1.37f, shrink.m[13] = 2.11f;
    Matrix_BuildRotationZ(&turn, 17.0f);
    turn.m[12] = 20.3f, turn.m[13] = -9.8f;
    const struct {
        const char* what;
        const Matrix* world;
        float scale;  // room units per window pixel
    } views[] = {{"plain", &identity, 1.0f}, {"shrunk", &shrink, 1.0f / 0.0375f}, {"turned", &turn, 1.0f}};
    auto draw = [&](const Matrix* world, float scale, bool merge, uint32_t* vertices) {
        Begin();
        GR_SetMatrix(kMatrixWorld, world);
        Draw_SetMergeFans(merge);
        Draw_SetAlpha(0.4f);
        int k = 0;
        for (int precision : {64, 24, 4})
            for (float r : {0.1f, 0.45f, 0.8f, 1.3f, 2.0f, 2.9f, 4.4f, 7.0f, 11.5f, 20.0f})
                for (float offset : {0.0f, 0.25f, 0.5f, 0.71f}) {
                    Draw_SetCirclePrecision(precision);
                    const float x = float(4 + (k * 7) % 56) + offset, y = float(4 + (k * 11) % 56) + offset * 0.5f;
                    Draw_CircleColour(x * scale, y * scale, r * scale, 0x30C0F0, 0x30C0F0, false);
                    ++k;
                }
        // Ellipses, flat and tall.
        for (float w : {0.6f, 3.3f, 17.0f})
            for (float h : {0.9f, 5.2f, 23.5f}) {
                const float x = float(3 + (k * 13) % 40), y = float(3 + (k * 5) % 40);
                Draw_EllipseColour(x * scale, y * scale, (x + w) * scale, (y + h) * scale, 0xF03060, 0xF03060, false);
                ++k;
            }
        // A two-colour disc is always its whole fan.
        Draw_SetCirclePrecision(64);
        Draw_CircleColour(30 * scale, 30 * scale, 9 * scale, 0x0000FF, 0x00FF00, false);
        GR_Batch_Flush();
        *vertices = GR_Batch_Counters().verticesThisFrame;
        Draw_SetMergeFans(true);
        return End();
    };
    for (const auto& v : views) {
        uint32_t whole = 0, merged = 0;
        const std::vector<uint8_t> fans = draw(v.world, v.scale, false, &whole);
        const std::vector<uint8_t> fewer = draw(v.world, v.scale, true, &merged);
        ASSERT_EQ(fans.size(), fewer.size());
        EXPECT_TRUE(fans == fewer) << v.what;
        EXPECT_LT(merged, whole) << v.what << ": the fewer triangles were not used";
    }
}

// Whatever could move or multiply the pixels differently keeps the whole fan:
// a two-colour disc, wire frames, a projection by w.
TEST_F(PrimitivesGLTest, DiscsKeepTheirWholeFanWhereFewerTrianglesCouldDiffer)
{
    Matrix projective;
    Matrix_SetIdentity(&projective);
    projective.m[15] = 2.0f;
    const struct {
        const char* what;
        int32_t edge;
        bool wire;
        bool projected;
    } cases[] = {
        {"two colours", 0x00FF00, false, false},
        {"wire frame", 0x0000FF, true, false},
        {"projected by w", 0x0000FF, false, true},
    };
    for (const auto& c : cases) {
        Begin();
        if (c.projected) GR_SetMatrix(kMatrixWorld, &projective);
        if (c.wire) GR_SetRenderState(RS_FillMode, 2);
        GR_Batch_Flush();
        const uint32_t before = GR_Batch_Counters().verticesThisFrame;
        Draw_CircleColour(30, 30, 12, 0x0000FF, c.edge, false);
        GR_Batch_Flush();
        EXPECT_EQ(GR_Batch_Counters().verticesThisFrame - before, 3u * 64u) << c.what;
        GR_SetRenderState(RS_FillMode, 3);
        End();
    }
}
