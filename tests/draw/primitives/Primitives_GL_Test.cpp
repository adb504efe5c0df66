// Filled rectangle, filled circle and a line drawn on the OpenGL device
// (offscreen driver) and read back from the back buffer: which pixels the
// primitive offsets and edges light, and that untextured script primitives
// joining sprite batches light the same bytes. A missing GL context is a failure.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "draw/Draw_Primitive.h"
#include "render/Draw_State.h"
#include "platform/Gfx_DeviceGL.h"
#include "render/GR_Device.h"
#include "render/Graphics_3D.h"
#include "render/Graphics_DisplayM.h"
#include "render/Matrix_Main.h"
#include "render/StateManagerM.h"
#include "render/TexturesM.h"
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

// The fewer triangles of a disc go as a strip across it, two fewer than
// their fan; copies of a disc a whole number of pixels apart are judged
// once and sent alike, copies between the pixels are judged apart. Tall,
// flat and round discs, each copied along both axes by whole pixels, by a
// hair under the reuse tolerance, a hair over it and by a third of a pixel,
// plain and shrunk, translucent: every way lights the whole fans' bytes.
TEST_F(PrimitivesGLTest, DiscStripsAndCopiesLightTheSameBytesAsTheirWholeFans)
{
    Matrix shrink, identity;
    Matrix_SetIdentity(&identity);
    Matrix_SetIdentity(&shrink);
    shrink.m[0] = 0.0375f, shrink.m[5] = 0.173f;  // the play room's squeeze of a wide level
    shrink.m[12] = 1.37f, shrink.m[13] = 2.11f;
    const struct {
        const Matrix* world;
        float sx, sy;  // room units per window pixel
    } views[] = {{&identity, 1.0f, 1.0f}, {&shrink, 1.0f / 0.0375f, 1.0f / 0.173f}};
    const struct {
        float w, h;
    } shapes[] = {{3.3f, 23.5f}, {17.0f, 5.2f}, {14.0f, 14.0f}, {5.8f, 5.8f}};
    const float shifts[][2] = {{0, 0},        {1, 0},       {0, 1},           {7, 3},        {19, 11},  // whole pixels
                               {0.0004f, 0},  {0, 0.0004f},  // under the tolerance
                               {0.003f, 0.002f}, {0.33f, 0.6f}};
    auto draw = [&](const Matrix* world, float sx, float sy, bool merge, bool strips, std::vector<uint32_t>* each) {
        Begin();
        GR_SetMatrix(kMatrixWorld, world);
        Draw_SetMergeFans(merge);
        Draw_SetDiscStrips(strips);
        Draw_SetAlpha(0.4f);
        each->clear();
        int k = 0;
        for (const auto& shape : shapes)
            for (const auto& shift : shifts) {
                const float x = 2.6f + float((k * 7) % 30) + shift[0], y = 3.1f + float((k * 5) % 28) + shift[1];
                GR_Batch_Flush();
                const uint32_t before = GR_Batch_Counters().verticesThisFrame;
                Draw_EllipseColour(x * sx, y * sy, (x + shape.w) * sx, (y + shape.h) * sy, 0xF0A030, 0xF0A030, false);
                GR_Batch_Flush();
                each->push_back(GR_Batch_Counters().verticesThisFrame - before);
                ++k;
            }
        Draw_SetMergeFans(true);
        Draw_SetDiscStrips(true);
        return End();
    };
    for (const auto& v : views) {
        std::vector<uint32_t> whole, fans, strips;
        const std::vector<uint8_t> wholeBytes = draw(v.world, v.sx, v.sy, false, false, &whole);
        const std::vector<uint8_t> fanBytes = draw(v.world, v.sx, v.sy, true, false, &fans);
        const std::vector<uint8_t> stripBytes = draw(v.world, v.sx, v.sy, true, true, &strips);
        EXPECT_TRUE(fanBytes == wholeBytes);
        EXPECT_TRUE(stripBytes == wholeBytes);
        const size_t copies = std::size(shifts);
        size_t asStrips = 0;
        for (size_t i = 0; i < whole.size(); ++i) {
            const size_t shape = i / copies, copy = i % copies;
            SCOPED_TRACE(testing::Message() << "shape " << shape << " copy " << copy);
            EXPECT_LT(fans[i], whole[i]);
            // A disc whose first spoke runs near a pixel centre keeps its fan.
            EXPECT_TRUE(strips[i] + 6 == fans[i] || strips[i] == fans[i]);
            asStrips += strips[i] + 6 == fans[i];
            // Whole-pixel copies and those within the tolerance take the first one's triangles.
            if (copy < 7) {
                EXPECT_EQ(strips[i], strips[shape * copies]);
            }
        }
        EXPECT_GE(asStrips + 2, whole.size()) << "most discs were not sent as strips";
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

namespace {
// A quad showing the whole of `page`.
void PageQuad(D3DTexture* page, float x0, float y0, float x1, float y1, uint32_t c)
{
    auto* v = static_cast<VertexTextured*>(GR_Batch_Alloc(PR_TRIANGLELIST, page, kVertexTextured, 6));
    const float z = GR_GetDepth();
    v[0] = {0, 0, c, x0, y0, z}, v[1] = {1, 0, c, x1, y0, z}, v[2] = {0, 1, c, x0, y1, z};
    v[3] = {1, 0, c, x1, y0, z}, v[4] = {1, 1, c, x1, y1, z}, v[5] = {0, 1, c, x0, y1, z};
}

// Points or lines of `page` in the cell at (x, y), each vertex on a texel of
// its own, so that untextured ones of the same kind may join their batch.
void PageList(D3DTexture* page, int32_t type, float x, float y)
{
    auto* v = static_cast<VertexTextured*>(GR_Batch_Alloc(type, page, kVertexTextured, 4));
    const float z = GR_GetDepth();
    for (int i = 0; i < 4; ++i)
        v[i] = {(float(i * 3 % 8) + 0.5f) / 8, (float(i * 5 % 8) + 0.5f) / 8, 0xFFFFFFFFu, x + 2.5f + float(i * 4),
                y + 18.5f - float(i * 5), z};
}

// 8 x 8 texels of colours and alphas, with a white block centred on (5, 2)
// or that block broken by one texel.
std::vector<uint32_t> PagePixels(bool whole)
{
    std::vector<uint32_t> px(64);
    for (uint32_t i = 0; i < 64; ++i)
        px[i] = (i % 3 == 0 ? 0xFF000000u : i % 3 == 1 ? 0x80000000u : 0x00000000u) | (i * 0x2F1B07u & 0xFFFFFFu);
    for (int y = 1; y <= 3; ++y)
        for (int x = 4; x <= 6; ++x) px[size_t(y * 8 + x)] = 0xFFFFFFFFu;
    if (!whole) px[3 * 8 + 6] = 0xFFFEFFFFu;
    return px;
}

// A primitive a script builds without a texture inside the 20 x 20 cell at
// (x, y): vertex colours and alphas of their own, one vertex in the draw
// colour; with `coordinates`, one vertex given texture coordinates too.
void ScriptPrimitive(int32_t type, int count, float x, float y, bool coordinates = false)
{
    Draw_PrimitiveBegin(type, -1);
    const float at[][2] = {{1.5f, 2.25f}, {17.0f, 1.0f}, {3.0f, 16.5f}, {18.5f, 18.0f}, {9.75f, 4.0f},
                           {14.0f, 11.5f}, {2.0f, 9.0f}, {11.0f, 19.0f}, {6.5f, 12.25f}};
    for (int i = 0; i < count; ++i) {
        const float vx = x + at[i][0], vy = y + at[i][1];
        if (i == 3) Draw_Vertex(vx, vy);
        else if (i == 5 && coordinates) Draw_VertexTexture(vx, vy, 0.9f, 0.05f);
        else Draw_VertexColour(vx, vy, int32_t(0x40C0F0u ^ (uint32_t(i) * 0x351F2Du)), i == 6 ? 0.3f : 1.0f);
    }
    Draw_PrimitiveEnd();
}
}  // namespace

// Untextured script primitives go to the batch as untextured shapes, joining
// sprite batches through a white block: every kind, between sprites of a page
// with the block and one without, with none, translucent and opaque, under the
// blend modes, filtered or not, must light the very bytes they light drawn on
// no texture; and with the block fewer draws reach the device.
TEST_F(PrimitivesGLTest, UntexturedPrimitivesLightTheSameBytesAsOnNoTexture)
{
    const std::vector<uint32_t> whole = PagePixels(true), broken = PagePixels(false);
    D3DTexture* block = D3DTexture_CreateFromPixels(whole.data(), 8, 8, nullptr);
    D3DTexture* noBlock = D3DTexture_CreateFromPixels(broken.data(), 8, 8, nullptr);
    D3DTexture_Prefetch(block);
    D3DTexture_Prefetch(noBlock);
    float u, v;
    ASSERT_TRUE(Texture_WhiteTexel(block, &u, &v));
    ASSERT_FALSE(Texture_WhiteTexel(noBlock, &u, &v));
    // Lists with vertices left over after their last whole primitive, whole
    // ones right after them and one with texture coordinates included.
    const struct {
        int32_t type;
        int count;
        bool coordinates;
    } kinds[] = {{PR_POINTLIST, 7, false},     {PR_LINELIST, 8, false},      {PR_LINELIST, 7, false},
                 {PR_LINESTRIP, 5, false},     {PR_TRIANGLELIST, 6, false},  {PR_TRIANGLELIST, 8, false},
                 {PR_TRIANGLELIST, 6, false},  {PR_TRIANGLESTRIP, 8, false}, {PR_TRIANGLEFAN, 7, true},
                 {PR_TRIANGLEFAN, 7, false}};
    auto draw = [&](D3DTexture* page, bool asShapes, uint32_t* draws) {
        Draw_SetPrimitivesAsShapes(asShapes);
        Begin();
        GR_Batch_Flush();
        const uint32_t before = GR_Batch_Counters().drawCalls;
        int k = 0;
        for (const auto& kind : kinds) {
            const float x = float(2 + (k % 3) * 20), y = float(2 + (k / 3 % 3) * 20 + k / 9 * 7);
            if (page) PageQuad(page, x - 6.5f, y + 3.0f, x + 14.0f, y + 17.5f, k % 2 ? 0xFFFFFFFFu : 0xC0FFA060u);
            const bool listed = kind.type == PR_POINTLIST || kind.type == PR_LINELIST;
            if (page && listed) PageList(page, kind.type, x, y);
            ScriptPrimitive(kind.type, kind.count, x, y, kind.coordinates);
            if (page && listed) PageList(page, kind.type, x + 1.0f, y - 1.0f);
            if (k == 4) Draw_Arrow(x, y + 19.0f, x + 18.0f, y + 1.0f, 6.0f);
            ++k;
        }
        if (page) PageQuad(page, 30.5f, 30.0f, 62.0f, 61.5f, 0xFFFFFFFFu);
        ScriptPrimitive(PR_TRIANGLESTRIP, 9, 40.0f, 42.0f);
        GR_Batch_Flush();
        *draws = GR_Batch_Counters().drawCalls - before;
        Draw_SetPrimitivesAsShapes(true);
        return End();
    };
    const struct {
        const char* what;
        D3DTexture* page;
        bool fewer;  // the lists join the sprites' batches
    } pages[] = {{"page with a white block", block, true}, {"page without one", noBlock, false}, {"no sprites", nullptr, false}};
    for (const auto& p : pages)
        for (int blendMode : {0, 1, 3})
            for (bool filter : {false, true})
                for (float alpha : {1.0f, 0.55f}) {
                    GR_SetBlendMode(blendMode);
                    GR_SetTextureFilter(filter);
                    Draw_SetAlpha(alpha);
                    uint32_t oldDraws = 0, newDraws = 0;
                    const std::vector<uint8_t> old = draw(p.page, false, &oldDraws);
                    const std::vector<uint8_t> now = draw(p.page, true, &newDraws);
                    const std::string what = std::string(p.what) + ", blend " + std::to_string(blendMode) +
                                             (filter ? ", filtered" : "") + ", alpha " + std::to_string(alpha);
                    ASSERT_EQ(old.size(), now.size());
                    EXPECT_TRUE(old == now) << what;
                    if (p.fewer) {
                        EXPECT_LT(newDraws, oldDraws) << what;
                    }
                }
    GR_SetBlendMode(0);
    GR_SetTextureFilter(false);
    Draw_SetAlpha(1.0f);
    D3DTexture_Free(block);
    D3DTexture_Free(noBlock);
}

// The rotation ring the editor draws round a selected object: two strip bands
// with a disc between them, after a sprite of a page with a white block. On
// no texture each band is a draw of its own, cut from the sprite and the disc.
TEST_F(PrimitivesGLTest, StripBandsBetweenSpritesAndDiscsBecomeOneDraw)
{
    const std::vector<uint32_t> whole = PagePixels(true);
    D3DTexture* page = D3DTexture_CreateFromPixels(whole.data(), 8, 8, nullptr);
    D3DTexture_Prefetch(page);
    auto band = [](float cx, float cy, float inner, float outer) {
        Draw_PrimitiveBegin(PR_TRIANGLESTRIP, -1);
        for (int a = 0; a <= 360; a += 30) {
            const float c = float(std::cos(a * 3.14159265 / 180)), s = float(std::sin(a * 3.14159265 / 180));
            Draw_Vertex(cx + inner * c, cy + inner * s);
            Draw_Vertex(cx + outer * c, cy + outer * s);
        }
        Draw_PrimitiveEnd();
    };
    auto draw = [&](bool asShapes, uint32_t* draws) {
        Draw_SetPrimitivesAsShapes(asShapes);
        Begin();
        GR_Batch_Flush();
        const uint32_t before = GR_Batch_Counters().drawCalls;
        Draw_SetColour(0xFF8020);
        PageQuad(page, 10, 10, 40, 40, 0xFFFFFFFFu);
        band(25, 25, 18, 20);
        Draw_Circle(45, 8, 3, false);
        band(46, 9, 8, 10);
        PageQuad(page, 30, 30, 60, 60, 0xFFFFFFFFu);
        GR_Batch_Flush();
        *draws = GR_Batch_Counters().drawCalls - before;
        Draw_SetPrimitivesAsShapes(true);
        return End();
    };
    uint32_t oldDraws = 0, newDraws = 0;
    const std::vector<uint8_t> old = draw(false, &oldDraws);
    const std::vector<uint8_t> now = draw(true, &newDraws);
    EXPECT_TRUE(old == now);
    EXPECT_EQ(oldDraws, 5u);
    EXPECT_EQ(newDraws, 1u);
    D3DTexture_Free(page);
}
