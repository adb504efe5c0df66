// The quad drawers on the recording device: corners, vertex order, texture
// coordinates, colours and depth of what reaches the vertex buffer.
#include <cmath>
#include <functional>

#include "support/QuadFixture.h"
#include "render/Texture_Quad.h"

namespace {
using QuadTest = QuadFixture;

constexpr float kHalfPi = 1.5707964f;

void ExpectUVs(const VertexTextured& v, float u, float tv, const char* what)
{
    EXPECT_FLOAT_EQ(v.u, u) << what;
    EXPECT_FLOAT_EQ(v.v, tv) << what;
}
}  // namespace

TEST_F(QuadTest, PageEntryExtendedQuadHonoursCropOriginScaleAndThreshold)
{
    const int32_t id = MakeTexture(64, 64);
    const struct {
        const char* what;
        float xo, yo, x, y, xs, ys, angle;
        const char* corners;  // TL TR BR BR BL TL
    } cases[] = {
        {"origin (16, 16), scale 2, target offset (4, 0)", 16, 16, 100, 100, 2, 2, 0,
         "76,68 124,68 124,132 124,132 76,132 76,68"},
        {"a negative x scale mirrors about x", 0, 0, 50, 10, -1, 1, 0, "46,10 22,10 22,42 22,42 46,42 46,10"},
        {"an angle below 0.001 is not turned", 0, 0, 10, 20, 1, 1, 0.0005f, "14,20 38,20 38,52 38,52 14,52 14,20"},
    };
    for (const auto& c : cases) {
        TexturePageEntry e = Entry(8, 16, 24, 32, 4, 0, 24, 32, 32, 32, id);
        ASSERT_TRUE(TPE_DrawExt(&e, c.xo, c.yo, c.x, c.y, c.xs, c.ys, c.angle, 0xFFFFFF, 1)) << c.what;
        const auto v = Vertices();
        ASSERT_EQ(v.size(), 6u) << c.what;
        EXPECT_EQ(Positions(v), c.corners) << c.what;
        ExpectUVs(v[0], 8 / 64.0f, 16 / 64.0f, c.what);
        ExpectUVs(v[1], 32 / 64.0f, 16 / 64.0f, c.what);
        ExpectUVs(v[2], 32 / 64.0f, 48 / 64.0f, c.what);
        ExpectUVs(v[4], 8 / 64.0f, 48 / 64.0f, c.what);
    }
}

TEST_F(QuadTest, PositiveAnglesTurnAnticlockwiseAboutThePivot)
{
    const int32_t id = MakeTexture(64, 64);
    TexturePageEntry e = Entry(0, 0, 24, 32, 4, 0, 24, 32, 32, 32, id);
    // A quarter turn: a corner right of the pivot goes above it.
    ASSERT_TRUE(TPE_DrawExt(&e, 0, 0, 100, 100, 1, 1, kHalfPi, 0xFFFFFF, 1));
    auto v = Vertices();
    ASSERT_EQ(v.size(), 6u);
    const float want[4][2] = {{100, 96}, {100, 72}, {132, 72}, {132, 96}};  // TL TR BR BL
    const int at[4] = {0, 1, 2, 4};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(v[size_t(at[i])].x, want[i][0], 1e-4) << "corner " << i;
        EXPECT_NEAR(v[size_t(at[i])].y, want[i][1], 1e-4) << "corner " << i;
    }
    // 0.0005 is under the extended drawer's threshold but over the general one's.
    TexturePageEntry g = Entry(0, 0, 32, 32, 0, 0, 32, 32, 32, 32, id);
    ASSERT_TRUE(TPE_DrawGeneral(&g, 0, 0, 32, 32, 0, 0, 1, 1, 0.0005f, 0, 0, 0, 0, 1));
    v = Vertices();
    ASSERT_EQ(v.size(), 6u);
    EXPECT_NEAR(v[1].y, -32 * std::sin(0.0005f), 1e-6) << "the top-right corner rises";
    EXPECT_NE(v[1].y, 0.0f);
}

TEST_F(QuadTest, AlphaBecomesTheColoursTopByteTruncatedOrRounded)
{
    const int32_t id = MakeTexture(16, 16);
    TexturePageEntry e = Entry(0, 0, 16, 16, 0, 0, 16, 16, 16, 16, id);
    using Draw = std::function<bool(int32_t colour, float alpha)>;
    const Draw ext = [&](int32_t c, float a) { return TPE_DrawExt(&e, 0, 0, 0, 0, 1, 1, 0, c, a); };
    const Draw general = [&](int32_t c, float a) { return TPE_DrawGeneral(&e, 0, 0, 16, 16, 0, 0, 1, 1, 0, c, c, c, c, a); };
    const Draw textureExt = [&](int32_t c, float a) { return Texture_DrawExt(id, 0, 0, 0, 0, 1, 1, 0, c, a); };
    const Draw textureGeneral = [&](int32_t c, float a) {
        return Texture_DrawGeneral(id, 0, 0, 16, 16, 0, 0, 1, 1, 0, c, c, c, c, a);
    };
    const Draw tiled = [&](int32_t c, float a) {
        return Texture_DrawTiled(id, 0, 0, 0, 0, 1, 1, false, false, 0, 0, 16, 16, c, a);
    };
    const struct {
        const char* what;
        const Draw* draw;
        int32_t colour;
        float alpha;
        uint32_t want;
    } cases[] = {
        {"page entry, 0.999 truncated", &ext, 0x0000FF, 0.999f, 0xFE0000FFu},
        {"page entry general, 0.999 rounded", &general, 0x0000FF, 0.999f, 0xFF0000FFu},
        {"texture, 0.999 truncated", &textureExt, 0x0000FF, 0.999f, 0xFE0000FFu},
        {"texture general, 0.999 truncated", &textureGeneral, 0x0000FF, 0.999f, 0xFE0000FFu},
        {"texture tiled, red at alpha 1", &tiled, 0x0000FF, 1.0f, 0xFF0000FFu},
        {"texture tiled, 0.999 rounded", &tiled, 0x0000FF, 0.999f, 0xFF0000FFu},
        {"page entry, 0.5 truncated to 127", &ext, 0x123456, 0.5f, 0x7F123456u},
        {"page entry general, 0.5 rounded to even 128", &general, 0x123456, 0.5f, 0x80123456u},
        {"below 0 is 0", &general, 0x123456, -0.5f, 0x00123456u},
        {"above 1 is 255", &ext, 0x123456, 2.0f, 0xFF123456u},
        {"the colour's own top byte is dropped", &ext, int32_t(0x7F00FF00), 1.0f, 0xFF00FF00u},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE((*c.draw)(c.colour, c.alpha)) << c.what;
        const auto v = Vertices();
        ASSERT_EQ(v.size(), 6u) << c.what;
        for (const VertexTextured& x : v) EXPECT_EQ(x.colour, c.want) << c.what;
    }
}

TEST_F(QuadTest, CroppedPartsLoseTheirMarginsAndStopAtTheStoredImage)
{
    const int32_t id = MakeTexture(64, 64);
    const TexturePageEntry plain = Entry(32, 16, 8, 6, 4, 2, 8, 6, 16, 10, id);
    const TexturePageEntry half = Entry(0, 0, 4, 3, 0, 0, 8, 6, 8, 6, id);  // stored at half size
    const struct {
        const char* what;
        TexturePageEntry entry;
        float left, top, width, height, x, y, scale;
        bool drawn;
        float x0, y0, x1, y1;  // the quad
        float u0, v0, u1, v1;  // in page pixels
    } cases[] = {
        {"wholly inside the cropped-away margin", plain, 0, 0, 3, 10, 100, 50, 1, false, 0, 0, 0, 0, 0, 0, 0, 0},
        {"past the stored image's right edge", plain, 8, 2, 20, 4, 100, 50, 1, true, 100, 50, 104, 54, 36, 16, 40, 20},
        {"starting in the margin moves the position", plain, 2, 0, 6, 8, 100, 50, 2, true, 104, 54, 112, 66, 32, 16,
         36, 22},
        {"past the bottom edge", plain, 4, 6, 2, 9, 0, 0, 1, true, 0, 0, 2, 2, 32, 20, 34, 22},
        {"a stored image smaller than its target", half, 2, 2, 4, 2, 0, 0, 1, true, 0, 0, 4, 2, 1, 1, 3, 2},
    };
    for (const auto& c : cases) {
        for (int general = 0; general < 2; ++general) {
            TexturePageEntry e = c.entry;
            const bool ok = general ? TPE_DrawGeneral(&e, c.left, c.top, c.width, c.height, c.x, c.y, c.scale,
                                                      c.scale, 0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 1)
                                    : TPE_DrawPart(&e, c.left, c.top, c.width, c.height, c.x, c.y, c.scale, c.scale,
                                                   0, 0xFFFFFF, 1);
            const std::string what = std::string(c.what) + (general ? " (general)" : " (part)");
            EXPECT_TRUE(ok) << what;
            const auto v = Vertices();
            if (!c.drawn) {
                EXPECT_TRUE(v.empty()) << what;
                continue;
            }
            ASSERT_EQ(v.size(), 6u) << what;
            // The part drawer writes TL TR BL, TR BR BL; the general one TL TR BR, BR BL TL.
            const int tl = 0, tr = 1, br = general ? 2 : 4, bl = general ? 4 : 2;
            char want[128];
            snprintf(want, sizeof want, "%g,%g %g,%g %g,%g %g,%g", double(c.x0), double(c.y0), double(c.x1),
                     double(c.y0), double(c.x1), double(c.y1), double(c.x0), double(c.y1));
            const std::vector<VertexTextured> corners = {v[tl], v[tr], v[size_t(br)], v[size_t(bl)]};
            EXPECT_EQ(Positions(corners, 0, 4), want) << what;
            ExpectUVs(v[tl], c.u0 / 64, c.v0 / 64, what.c_str());
            ExpectUVs(v[size_t(br)], c.u1 / 64, c.v1 / 64, what.c_str());
            EXPECT_EQ(Positions(v, general ? 5 : 3, 1), Positions(v, general ? 0 : 1, 1)) << what << ": repeated corner";
        }
    }
}

TEST_F(QuadTest, TexturePartsAreNotClippedAndTakeOneColourPerCorner)
{
    const int32_t id = MakeTexture(64, 64);
    Draw_SetCornerIds(true);
    ASSERT_TRUE(Texture_DrawGeneral(id, -8, 0, 128, 16, 10, 20, 0.5f, 1, 0, 0x000011, 0x000022, 0x000033, 0x000044, 1));
    auto v = Vertices();
    ASSERT_EQ(v.size(), 6u);
    EXPECT_EQ(Positions(v), "10,20 74,20 74,36 74,36 10,36 10,20");
    ExpectUVs(v[0], -8 / 64.0f, 0, "top-left");
    ExpectUVs(v[2], 120 / 64.0f, 16 / 64.0f, "bottom-right");
    // The whole-texture form never carries corner ids.
    EXPECT_EQ(v[0].colour, 0xFF000011u);
    EXPECT_EQ(v[1].colour, 0xFF000022u);
    EXPECT_EQ(v[2].colour, 0xFF000033u);
    EXPECT_EQ(v[4].colour, 0xFF000044u);

    // The page-entry form does: bit 0 on corners 1 and 3, bit 16 on 2 and 3.
    TexturePageEntry e = Entry(0, 0, 16, 16, 0, 0, 16, 16, 16, 16, id);
    ASSERT_TRUE(TPE_DrawGeneral(&e, 0, 0, 16, 16, 0, 0, 1, 1, 0, 0x101010, 0x101010, 0x101010, 0x101010, 1));
    v = Vertices();
    ASSERT_EQ(v.size(), 6u);
    EXPECT_EQ(v[0].colour, 0xFF101010u);
    EXPECT_EQ(v[1].colour, 0xFF101011u);
    EXPECT_EQ(v[2].colour, 0xFF111010u);
    EXPECT_EQ(v[4].colour, 0xFF111011u);

    Draw_SetCornerIds(false);
    ASSERT_TRUE(Texture_DrawPart(id, 4, 8, 16, 8, 1, 2, 2, 1, 0, 0x00FF00, 1));
    v = Vertices();
    ASSERT_EQ(v.size(), 6u);
    EXPECT_EQ(Positions(v), "1,2 33,2 33,10 33,10 1,10 1,2");
    ExpectUVs(v[0], 4 / 64.0f, 8 / 64.0f, "part top-left");
    ExpectUVs(v[2], 20 / 64.0f, 16 / 64.0f, "part bottom-right");
}

TEST_F(QuadTest, SimpleStretchedAndEmittedQuads)
{
    const int32_t id = MakeTexture(100, 60);  // a 128 x 64 device texture
    Draw_SetAlpha(0.5f);
    ASSERT_TRUE(Texture_DrawSimple(id, 3, 4));
    auto v = Vertices();
    ASSERT_EQ(v.size(), 6u);
    EXPECT_EQ(Positions(v), "3,4 103,4 103,64 103,64 3,64 3,4");
    ExpectUVs(v[2], 100 / 128.0f, 60 / 64.0f, "whole image");
    EXPECT_EQ(v[0].colour, 0x7FFFFFFFu) << "white at the draw alpha";

    // The simple page-entry form places the stored image at its target offset
    // and stores 1 over an empty target size.
    TexturePageEntry e = Entry(10, 20, 5, 6, 2, 3, 0, 6, 9, 9, id);
    ASSERT_TRUE(TPE_DrawSimple(&e, 10, 10));
    EXPECT_EQ(e.targetWidth, 1);
    v = Vertices();
    ASSERT_EQ(v.size(), 6u);
    EXPECT_EQ(Positions(v), "12,13 13,13 13,19 13,19 12,19 12,13");
    ExpectUVs(v[0], 10 / 128.0f, 20 / 64.0f, "source top-left");
    ExpectUVs(v[2], 15 / 128.0f, 26 / 64.0f, "source bottom-right");
    Draw_SetAlpha(1);

    // Stretched: the four points as given, the crop offset not applied.
    TexturePageEntry s = Entry(0, 0, 8, 8, 5, 5, 8, 8, 20, 20, id);
    ASSERT_TRUE(TPE_DrawStretched(&s, 0, 0, 10, 1, 12, 9, -1, 11, 0xFFFFFF, 1));
    v = Vertices();
    EXPECT_EQ(Positions(v), "0,0 10,1 12,9 12,9 -1,11 0,0");

    D3DTexture* tex = Texture_GetD3DTexture(id);
    const float px[4] = {1, 2, 3, 4}, py[4] = {5, 6, 7, 8};
    const uint32_t cols[4] = {1, 2, 3, 4};
    ASSERT_TRUE(Texture_EmitQuad(tex, px, py, 0.1f, 0.2f, 0.3f, 0.4f, cols));
    v = Vertices();
    ASSERT_EQ(v.size(), 6u);
    EXPECT_EQ(Positions(v), "1,5 2,6 3,7 3,7 4,8 1,5");
    const uint32_t wantColours[6] = {1, 2, 3, 3, 4, 1};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(v[size_t(i)].colour, wantColours[i]) << i;
    ExpectUVs(v[1], 0.3f, 0.2f, "P1");
    ExpectUVs(v[4], 0.1f, 0.4f, "P3");
}

TEST_F(QuadTest, EmptyTextureEntryIsDrawnAsEightByEight)
{
    const int32_t id = MakeTexture(16, 16);
    TexturePage* page = Texture_Get(id);
    page->width = 0;
    ASSERT_TRUE(Texture_DrawExt(id, 0, 0, 5, 5, 1, 1, 0, 0xFFFFFF, 1));
    const auto v = Vertices();
    EXPECT_EQ(Positions(v), "5,5 13,5 13,13 13,13 5,13 5,5");
    ExpectUVs(v[2], 1, 1, "the whole 8 x 8");
    EXPECT_EQ(page->width, 8);
    EXPECT_EQ(page->height, 8);
    EXPECT_FLOAT_EQ(page->texelWidth, 0.125f);
}

TEST_F(QuadTest, VerticesCarryTheDrawingDepth)
{
    g_GameHeader.version2 = true;
    GR_SetDepth(-42);
    const int32_t id = MakeTexture(16, 16);
    TexturePageEntry e = Entry(0, 0, 16, 16, 0, 0, 16, 16, 16, 16, id);
    ASSERT_TRUE(TPE_DrawExt(&e, 0, 0, 0, 0, 1, 1, 1, 0xFFFFFF, 1));
    ASSERT_TRUE(Texture_DrawTiled(id, 0, 0, 0, 0, 1, 1, false, false, 0, 0, 16, 16, 0xFFFFFF, 1));
    ASSERT_TRUE(TPE_DrawTiled(&e, 0, 0, 0, 0, 1, 1, true, false, 0, 0, 0, 0, 0xFFFFFF, 1));
    const auto v = Vertices();
    ASSERT_GT(v.size(), 12u);
    for (const VertexTextured& x : v) EXPECT_EQ(x.z, -42.0f);
    GR_SetDepth(0);
}

TEST_F(QuadTest, InvalidTexturesAndEntriesDrawNothing)
{
    const int32_t id = MakeTexture(16, 16);
    const int32_t gone = MakeTexture(16, 16);
    Texture_Free(gone);
    TexturePageEntry unknownPage = Entry(0, 0, 16, 16, 0, 0, 16, 16, 16, 16, 99);
    TexturePageEntry freedPage = Entry(0, 0, 16, 16, 0, 0, 16, 16, 16, 16, gone);
    for (TexturePageEntry* e : {static_cast<TexturePageEntry*>(nullptr), &unknownPage, &freedPage}) {
        EXPECT_FALSE(TPE_DrawExt(e, 0, 0, 0, 0, 1, 1, 0, 0, 1));
        EXPECT_FALSE(TPE_DrawPart(e, 0, 0, 4, 4, 0, 0, 1, 1, 0, 0, 1));
        EXPECT_FALSE(TPE_DrawGeneral(e, 0, 0, 4, 4, 0, 0, 1, 1, 0, 0, 0, 0, 0, 1));
        EXPECT_FALSE(TPE_DrawStretched(e, 0, 0, 1, 0, 1, 1, 0, 1, 0, 1));
        EXPECT_FALSE(TPE_DrawSimple(e, 0, 0));
        EXPECT_FALSE(TPE_DrawTiled(e, 0, 0, 0, 0, 1, 1, true, true, 0, 0, 0, 0, 0, 1));
    }
    for (int32_t bad : {-1, gone, id + 100}) {
        EXPECT_FALSE(Texture_DrawExt(bad, 0, 0, 0, 0, 1, 1, 0, 0, 1));
        EXPECT_FALSE(Texture_DrawPart(bad, 0, 0, 4, 4, 0, 0, 1, 1, 0, 0, 1));
        EXPECT_FALSE(Texture_DrawGeneral(bad, 0, 0, 4, 4, 0, 0, 1, 1, 0, 0, 0, 0, 0, 1));
        EXPECT_FALSE(Texture_DrawSimple(bad, 0, 0));
        EXPECT_FALSE(Texture_DrawTiled(bad, 0, 0, 0, 0, 1, 1, true, true, 0, 0, 64, 64, 0, 1));
    }
    EXPECT_TRUE(Drawn().empty());
    EXPECT_EQ(unknownPage.page, 99) << "a refused entry is left as it was";
}
