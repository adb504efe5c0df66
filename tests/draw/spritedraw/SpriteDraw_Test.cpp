// The sprite draw forms on the recording device: frame choice, origin,
// scale, rotation, colour and alpha, culling against the view, and the
// error line of a frame that cannot be drawn.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "SpriteDrawFixture.h"
#include "render/Draw_State.h"
#include "draw/Sprite_Draw.h"
#include "draw/Sprite_Builtins.h"
#include "render/Matrix_Main.h"
#include "render/Texture_Quad.h"
#include "runtime/Profiler.h"
#include "world/Camera_Manager.h"

namespace {
// The frame a single drawn quad came from: frame k sits at u = k x 16 / 64.
int FrameOf(const std::vector<VertexTextured>& v)
{
    if (v.size() != 6) return -100 - int(v.size());
    return int(std::lround(v[0].u * 64 / 16));
}
}  // namespace

TEST_F(SpriteDrawTest, SubImagesChooseTheirFrameInEveryForm)
{
    const int32_t spr = AddSprite("spr_four", 4, 16, 16, 0, 0, 23);
    CSprite* s = Sprite_Get(spr);
    const struct {
        const char* what;
        float imageIndex;
        std::function<void()> draw;
        int frame;
    } cases[] = {
        {"full form floors -0.5", 0, [&] { SpriteDraw(s, -0.5f, 8, 8, 1, 1, 0, 0xFFFFFF, 1); }, 3},
        {"full form floors 9.99", 0, [&] { SpriteDraw(s, 9.99f, 8, 8, 1, 1, 0, 0xFFFFFF, 1); }, 1},
        {"simple form wraps -5", 0, [&] { SpriteDrawSimple(s, -5, 8, 8); }, 3},
        {"instance form truncates its image index", 6.9f, [&] { SpriteDrawInstance(s, self); }, 2},
        {"simple instance form wraps a negative image index", -1.5f, [&] { SpriteDrawSimpleInstance(s, self); }, 3},
        {"part form wraps 7", 0, [&] { SpriteDrawPart(s, 7, 0, 0, 16, 16, 8, 8, 1, 1, 0xFFFFFF, 1); }, 3},
        {"draw_sprite_ext truncates 5.7", 0, [&] { CallNumbers("draw_sprite_ext", {0, 5.7, 8, 8, 1, 1, 0, 0xFFFFFF, 1}); },
         1},
        {"draw_sprite_ext -1.5 takes the floored image index", 2.7f,
         [&] { CallNumbers("draw_sprite_ext", {0, -1.5, 8, 8, 1, 1, 0, 0xFFFFFF, 1}); }, 2},
        {"draw_sprite -1 floors a negative image index", -1.5f, [&] { CallNumbers("draw_sprite", {0, -1, 8, 8}); }, 2},
        {"compiled draw_sprite -1 truncates it", -1.5f, [&] { Direct_draw_sprite(self, spr, -1, 8, 8); }, 3},
        {"compiled draw_sprite_ext -1", 2.7f,
         [&] { Direct_draw_sprite_ext(self, spr, -1, 8, 8, 1, 1, 0, 0xFFFFFF, 1); }, 2},
        {"compiled draw_sprite_part wraps its own sub-image", 2.7f,
         [&] { Direct_draw_sprite_part(self, spr, -3, 0, 0, 16, 16, 8, 8); }, 1},
        {"draw_self floors the image index", -0.5f, [&] { CallNumbers("draw_self", {}); }, 3},
        {"draw_sprite_stretched wraps 4", 0, [&] { CallNumbers("draw_sprite_stretched", {0, 4, 8, 8, 16, 16}); }, 0},
    };
    self->m_spriteIndex = spr;
    self->m_x = 8, self->m_y = 8;
    for (const auto& c : cases) {
        self->m_imageIndex = c.imageIndex;
        c.draw();
        EXPECT_EQ(FrameOf(Vertices()), c.frame) << c.what;
    }
    EXPECT_TRUE(ScriptErrors().empty());
    EXPECT_EQ(quiet.text, "");
}

// The compiled code's draw_sprite_ext takes its own way to the quad drawer
// (an integral sub-image, no profiler marker while the profiler is off): it
// must draw exactly what the full form draws for that sub-image as a float,
// frames past the count and past a float's exact integers included, culled
// or not, profiled or not.
TEST_F(SpriteDrawTest, CompiledFullFormDrawsWhatTheFullFormDraws)
{
    const int32_t spr = AddSprite("spr_three", 3, 16, 16, 8, 8, 12);
    CSprite* s = Sprite_Get(spr);
    const int32_t subImages[] = {0, 2, 3, 7, 1 << 24, (1 << 24) + 1, (1 << 24) + 3, 2147483647};
    const struct {
        float x, y, xscale;
    } places[] = {{32, 24, 1}, {76, 24, 1}, {77, 24, 1}, {77, 24, -2}};
    for (uint8_t profiling : {0, 1})
        for (int32_t k : subImages)
            for (const auto& p : places) {
                g_ProfilingOn = profiling;
                SpriteDraw(s, float(k), p.x, p.y, p.xscale, 1.5f, 30, 0x40C080, 0.5f);
                const std::vector<VertexTextured> general = Vertices();
                Direct_draw_sprite_ext(self, spr, k, p.x, p.y, p.xscale, 1.5f, 30, 0x40C080, 0.5f);
                const std::vector<VertexTextured> compiled = Vertices();
                g_ProfilingOn = 0;
                ASSERT_EQ(compiled.size(), general.size()) << k << " at " << p.x;
                EXPECT_EQ(std::memcmp(compiled.data(), general.data(), general.size() * sizeof(VertexTextured)), 0)
                    << k << " at " << p.x;
            }
    EXPECT_EQ(quiet.text, "");
}

// The full forms draw a page-entry frame through the quad drawer's body
// inline: each must draw what TPE_DrawExt draws for that frame's entry, at
// the sprite's origin, with the angle in radians. Cropped entries, an entry
// of target size 0 (stored as 1 by the first draw), angles at the turn
// threshold, mirrored scales, white and other colours, alphas outside 0..1.
TEST_F(SpriteDrawTest, FullFormsDrawWhatThePageEntryDrawerDraws)
{
    const uint32_t plain = Put(Entry(0, 0, 16, 16, 0, 0, 16, 16, 16, 16, page));
    const uint32_t cropped = Put(Entry(16, 8, 10, 6, 3, 5, 10, 6, 16, 16, page));
    const uint32_t empty = Put(Entry(32, 0, 4, 4, 1, 2, 0, 0, 16, 16, page));
    const int32_t spr = AddSprite("spr_entries", 3, 16, 16, 7, 9, 40, SPRITE_KIND_BITMAP, {plain, cropped, empty});
    CSprite* s = Sprite_Get(spr);
    const struct {
        float xscale, yscale, angle;
        int32_t colour;
        float alpha;
    } draws[] = {{1, 1, 0, 0xFFFFFF, 1},         {1.5f, 1.5f, 30, 0xFFFFFF, 1},   {-2, 0.5f, 0.05f, 0x40C080, 0.5f},
                 {1, -1, 0.0573f, 0xFFFFFF, 0.25f}, {0.25f, 3, -90, 0x0000FF, 2}, {1, 1, 720.5f, 0xFFFFFF, -1}};
    for (int32_t k = 0; k < 3; ++k)
        for (const auto& d : draws) {
            SCOPED_TRACE(testing::Message() << "frame " << k << " angle " << d.angle << " alpha " << d.alpha);
            const uint32_t offsets[] = {plain, cropped, empty};
            TexturePageEntry general = *At(offsets[k]);
            ASSERT_TRUE(TPE_DrawExt(&general, 7, 9, 30, 20, d.xscale, d.yscale, d.angle * (3.1415927f / 180.0f),
                                    d.colour, d.alpha));
            const std::vector<VertexTextured> expected = Vertices();
            ASSERT_EQ(expected.size(), 6u);
            const struct {
                const char* what;
                std::function<void()> draw;
            } forms[] = {
                {"SpriteDraw", [&] { SpriteDraw(s, float(k), 30, 20, d.xscale, d.yscale, d.angle, d.colour, d.alpha); }},
                {"compiled", [&] { Direct_draw_sprite_ext(self, spr, k, 30, 20, d.xscale, d.yscale, d.angle, d.colour,
                                                          d.alpha); }},
            };
            for (const auto& f : forms) {
                f.draw();
                const std::vector<VertexTextured> drawn = Vertices();
                ASSERT_EQ(drawn.size(), expected.size()) << f.what;
                EXPECT_EQ(std::memcmp(drawn.data(), expected.data(), expected.size() * sizeof(VertexTextured)), 0)
                    << f.what;
            }
            EXPECT_EQ(At(offsets[k])->targetWidth, general.targetWidth) << "the entry is stored as the drawer stores it";
        }
    EXPECT_EQ(quiet.text, "");
}

TEST_F(SpriteDrawTest, FullFormAppliesOriginScaleRotationColourAndAlpha)
{
    const int32_t spr = AddSprite("spr_box", 1, 16, 16, 8, 8, 12);
    CallNumbers("draw_sprite_ext", {double(spr), 0, 32, 24, 2, -1, 0, 0x00FF00, 0.5});
    auto v = Vertices();
    ASSERT_EQ(v.size(), 6u);
    EXPECT_EQ(Positions(v), "16,32 48,32 48,16 48,16 16,16 16,32") << "y scale -1 flips about the origin";
    EXPECT_EQ(v[0].colour, 0x7F00FF00u);

    // A quarter turn in degrees: the top-left corner (-16, 8) from the pivot goes to (8, 16).
    CallNumbers("draw_sprite_ext", {double(spr), 0, 32, 24, 2, -1, 90, 0xFFFFFF, 1});
    v = Vertices();
    ASSERT_EQ(v.size(), 6u);
    EXPECT_NEAR(v[0].x, 40, 1e-4);
    EXPECT_NEAR(v[0].y, 40, 1e-4);
    EXPECT_NEAR(v[2].x, 24, 1e-4);
    EXPECT_NEAR(v[2].y, 8, 1e-4);

    // The simple form: the origin taken off, white at the draw alpha.
    Draw_SetAlpha(0.25f);
    CallNumbers("draw_sprite", {double(spr), 0, 20, 10});
    v = Vertices();
    EXPECT_EQ(Positions(v), "12,2 28,2 28,18 28,18 12,18 12,2");
    EXPECT_EQ(v[0].colour, 0x3FFFFFFFu);
    // Stretched: the origin is not applied; the draw alpha again.
    CallNumbers("draw_sprite_stretched", {double(spr), 0, 4, 6, 32, 8});
    v = Vertices();
    EXPECT_EQ(Positions(v), "4,6 36,6 36,14 36,14 4,14 4,6");
    EXPECT_EQ(v[0].colour, 0x3FFFFFFFu);
    Draw_SetAlpha(1);
    // The instance's own values through draw_self.
    self->m_spriteIndex = spr;
    self->m_x = 30, self->m_y = 20, self->m_imageXscale = 0.5f, self->m_imageBlend = 0x0000FF, self->m_imageAlpha = 1;
    CallNumbers("draw_self", {});
    v = Vertices();
    EXPECT_EQ(Positions(v), "26,12 34,12 34,28 34,28 26,28 26,12");
    EXPECT_EQ(v[0].colour, 0xFF0000FFu);
}

TEST_F(SpriteDrawTest, SpritesOutsideTheViewByMoreThanTheirRadiusAreCulled)
{
    // The fixture's view is 0,0 - 64,48; the sprite's radius is 12.
    const int32_t spr = AddSprite("spr_round", 1, 16, 16, 8, 8, 12);
    CSprite* s = Sprite_Get(spr);
    auto full = [&](float x, float y, float xs, float ys) { SpriteDraw(s, 0, x, y, xs, ys, 0, 0xFFFFFF, 1); };
    auto simple = [&](float x, float y, float, float) { SpriteDrawSimple(s, 0, x, y); };
    using Form = std::function<void(float, float, float, float)>;
    const Form fullForm = full, simpleForm = simple;
    const struct {
        const char* what;
        const Form* form;
        float x, y, xs, ys;
        bool mode3D, bypass;
        bool drawn;
    } cases[] = {
        {"touching the right edge", &fullForm, 76, 24, 1, 1, false, false, true},
        {"one pixel further", &fullForm, 77, 24, 1, 1, false, false, false},
        {"scaled by 2 it reaches back", &fullForm, 77, 24, 2, 2, false, false, true},
        {"the larger scale counts, signs dropped", &fullForm, 77, 24, -2, 0.5f, false, false, true},
        {"above the top", &fullForm, 32, -13, 1, 1, false, false, false},
        {"simple: left edge", &simpleForm, -12, 24, 1, 1, false, false, true},
        {"simple: past the bottom", &simpleForm, 32, 61, 1, 1, false, false, false},
        {"3-D mode: the full form is not culled", &fullForm, 500, 24, 1, 1, true, false, true},
        {"3-D mode: the simple form still is", &simpleForm, 500, 24, 1, 1, true, false, false},
        {"a custom projection turns culling off", &simpleForm, 500, 24, 1, 1, false, true, true},
    };
    for (const auto& c : cases) {
        g_GR3DMode = c.mode3D;
        g_GRSpriteCullBypass = c.bypass ? 1 : 0;
        (*c.form)(c.x, c.y, c.xs, c.ys);
        g_GR3DMode = false;
        g_GRSpriteCullBypass = 0;
        EXPECT_EQ(Vertices().size(), c.drawn ? 6u : 0u) << c.what;
    }
    EXPECT_EQ(quiet.text, "") << "a culled sprite writes no line";

    // A moved view is picked up once it is marked changed.
    GR_SetVisibleArea(200, 0, 64, 48, 0);
    GR_MarkViewChanged();
    full(32, 24, 1, 1);
    EXPECT_TRUE(Vertices().empty());
    full(232, 24, 1, 1);
    EXPECT_EQ(Vertices().size(), 6u);
}

TEST_F(SpriteDrawTest, PartsPositionsCornersAndTiles)
{
    const int32_t spr = AddSprite("spr_part", 1, 16, 16, 8, 8, 12);
    // A part: no origin, not culled, the frame's pixels clipped.
    CallNumbers("draw_sprite_part_ext", {double(spr), 0, 4, 0, 8, 8, 500, 10, 2, 1, 0xFF0000, 1});
    auto v = Vertices();
    ASSERT_EQ(v.size(), 6u);
    EXPECT_EQ(Positions(v, 0, 3), "500,10 516,10 500,18") << "TL TR BL";
    CallNumbers("draw_sprite_part", {double(spr), 0, 20, 0, 8, 8, 0, 0});
    EXPECT_TRUE(Vertices().empty()) << "a part past the frame draws nothing";
    // Four corners.
    CallNumbers("draw_sprite_pos", {double(spr), 0, 0, 0, 10, 1, 12, 9, -1, 11, 0.5});
    v = Vertices();
    EXPECT_EQ(Positions(v), "0,0 10,1 12,9 12,9 -1,11 0,0");
    EXPECT_EQ(v[0].colour, 0x7FFFFFFFu);
    // Four colours.
    CallNumbers("draw_sprite_general", {double(spr), 0, 0, 0, 16, 16, 10, 10, 1, 1, 0, 0x11, 0x22, 0x33, 0x44, 1});
    v = Vertices();
    ASSERT_EQ(v.size(), 6u);
    EXPECT_EQ(v[0].colour, 0xFF000011u);
    EXPECT_EQ(v[2].colour, 0xFF000033u);
    // Tiled over the view: 6 columns x 5 rows of 16 x 16.
    CallNumbers("draw_sprite_tiled", {double(spr), 0, 3, 5});
    EXPECT_EQ(Vertices().size(), 180u);
    // Nothing for an empty size or a scale the tiler refuses (which writes the line).
    CallNumbers("draw_sprite_stretched", {double(spr), 0, 0, 0, 0, 10});
    EXPECT_TRUE(Vertices().empty());
    EXPECT_EQ(quiet.text, "");
    CallNumbers("draw_sprite_tiled_ext", {double(spr), 0, 0, 0, -1, 1, 0xFFFFFF, 1});
    EXPECT_TRUE(Vertices().empty());
    EXPECT_EQ(quiet.text, "Error attempting to draw sprite spr_part\n");
    EXPECT_TRUE(ScriptErrors().empty());
}

TEST_F(SpriteDrawTest, FramesThatCannotBeDrawnWriteTheErrorLine)
{
    TexturePageEntry dead = Entry(0, 0, 16, 16, 0, 0, 16, 16, 16, 16, 77);  // names no texture
    const int32_t spr = AddSprite("spr_broken", 2, 16, 16, 0, 0, 23, SPRITE_KIND_BITMAP, {0, Put(dead)});
    CallNumbers("draw_sprite", {double(spr), 0, 8, 8});
    CallNumbers("draw_sprite_ext", {double(spr), 1, 8, 8, 1, 1, 0, 0xFFFFFF, 1});
    EXPECT_TRUE(Vertices().empty());
    EXPECT_EQ(quiet.text, "Error attempting to draw sprite spr_broken\nError attempting to draw sprite spr_broken\n");
    EXPECT_TRUE(ScriptErrors().empty());
}

TEST_F(SpriteDrawTest, BuiltinsRefuseMissingVectorAndSkeletonSprites)
{
    const int32_t vec = AddSprite("spr_vector", 1, 16, 16, 0, 0, 12, SPRITE_KIND_VECTOR);
    const int32_t skel = AddSprite("spr_skeleton", 1, 16, 16, 0, 0, 12, SPRITE_KIND_SKELETON);
    const struct {
        const char* name;
        std::vector<double> args;
        const char* text;
    } cases[] = {
        {"draw_sprite", {7, 0, 0, 0}, "Trying to draw non-existing sprite."},
        {"draw_sprite_ext", {-1, 0, 0, 0, 1, 1, 0, 0, 1}, "Trying to draw non-existing sprite."},
        {"draw_sprite_pos", {7, 0, 0, 0, 1, 0, 1, 1, 0, 1, 1}, "Trying to draw non-existing sprite."},
        {"draw_shape_string", {7, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "Trying to draw non-existing sprite."},
        {"draw_sprite_general", {double(vec), 0, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 0, 0, 0, 1},
         "draw_sprite_general: not supported for vector sprites"},
        {"draw_sprite_general", {double(skel), 0, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 0, 0, 0, 1},
         "draw_sprite_general: not supported for skeleton based sprites"},
        {"draw_sprite_part", {double(vec), 0, 0, 0, 1, 1, 0, 0}, "draw_sprite_part: not supported for vector sprites"},
        {"draw_sprite_part_ext", {double(skel), 0, 0, 0, 1, 1, 0, 0, 1, 1, 0, 1},
         "draw_sprite_part_ext: not supported for skeleton based sprites"},
        {"draw_sprite_pos", {double(vec), 0, 0, 0, 1, 0, 1, 1, 0, 1, 1}, "draw_sprite_pos: not supported for vector sprites"},
    };
    for (const auto& c : cases) {
        ClearErrors();
        CallNumbers(c.name, c.args);
        EXPECT_NE(LastError().find(c.text), std::string::npos) << c.name << ": " << LastError();
        EXPECT_FALSE(Error_IsAborting()) << c.name;
        EXPECT_TRUE(ScriptErrors().empty()) << c.name;
    }
    EXPECT_TRUE(Drawn().empty());
    // The compiled draw_self reports a missing sprite too.
    ClearErrors();
    self->m_spriteIndex = -1;
    Direct_draw_self(self);
    EXPECT_NE(LastError().find("Trying to draw non-existing sprite."), std::string::npos);
}

// A game is not held to the count: arguments past what a built-in reads are
// never read, and one it leaves out reads as 0, so the call draws what the
// counted arguments with the missing one at 0 draw.
TEST_F(SpriteDrawTest, EveryBuiltinTakesAnyArgumentCount)
{
    const int32_t spr = AddSprite("spr_counts", 1, 16, 16, 0, 0, 12);
    self->m_spriteIndex = spr;
    const struct {
        const char* name;
        int reads;
    } cases[] = {{"draw_self", 0},           {"draw_sprite", 4},           {"draw_sprite_ext", 9},
                 {"draw_sprite_pos", 11},    {"draw_sprite_stretched", 6}, {"draw_sprite_stretched_ext", 8},
                 {"draw_sprite_part", 8},    {"draw_sprite_part_ext", 12}, {"draw_sprite_general", 16},
                 {"draw_sprite_tiled", 4},   {"draw_sprite_tiled_ext", 8}, {"draw_shape_string", 11},
                 {"sprite_get_uvs", 2},      {"sprite_get_texture", 2}};
    // The sprite, then numbers that draw it on screen at full size.
    auto numbers = [&](int n, int given) {
        std::vector<RValue> args(static_cast<size_t>(n));
        for (int k = 0; k < n; ++k) RValue_InitReal(&args[size_t(k)], k >= given ? 0.0 : k == 0 ? spr : 1.0);
        return args;
    };
    for (const auto& c : cases) {
        for (int n : {c.reads - 1, c.reads + 2}) {
            if (n < 0) continue;
            SCOPED_TRACE(std::string(c.name) + " with " + std::to_string(n));
            ClearErrors();
            std::vector<RValue> args = numbers(std::min(n, c.reads), n);
            // Past what it reads: arguments no getter accepts.
            for (int k = c.reads; k < n; ++k) {
                args.emplace_back();
                RValue_InitString(&args.back(), "x");
            }
            RValue got = Call(c.name, std::move(args));
            const std::vector<VertexTextured> drawn = Vertices();
            EXPECT_TRUE(ScriptErrors().empty());
            EXPECT_EQ(LastError(), "");
            RValue want = Call(c.name, numbers(c.reads, n));
            const std::vector<VertexTextured> wanted = Vertices();
            ASSERT_EQ(drawn.size(), wanted.size());
            for (size_t k = 0; k < drawn.size(); ++k) {
                EXPECT_EQ(drawn[k].x, wanted[k].x);
                EXPECT_EQ(drawn[k].y, wanted[k].y);
            }
            EXPECT_EQ(got.Kind(), want.Kind());
            RValue_Free(&got);
            RValue_Free(&want);
        }
    }
}

TEST_F(SpriteDrawTest, GeneralPartsAreCulledByTheirTurnedCentre)
{
    // A 16 x 16 part: radius sqrt(512) / 2 = 11.3 about its centre, which
    // turns with the part about (x, y). The view is 0,0 - 64,48.
    const int32_t spr = AddSprite("spr_general", 1, 16, 16, 0, 0, 12);
    CSprite* s = Sprite_Get(spr);
    const struct {
        float x, angle, scale;
        bool drawn;
    } cases[] = {
        {66, 0, 1, true},     // centre 74: 10 past the edge
        {70, 0, 1, false},    // centre 78: 14 past
        {70, 180, 1, true},   // turned back over the view: centre 62
        {70, 0, 2, true},     // centre 86, radius 22.6
        {70, 0, -1, false},   // a negative scale makes the radius negative
    };
    for (const auto& c : cases) {
        SpriteDrawGeneral(s, 0, 0, 0, 16, 16, c.x, 24, c.scale, c.scale, c.angle, 0, 0, 0, 0, 1);
        EXPECT_EQ(Vertices().size(), c.drawn ? 6u : 0u) << c.x << " at " << c.angle << " x " << c.scale;
    }
}

TEST_F(SpriteDrawTest, ATurnedOrProjectedCameraOfAVersion2GameDefeatsCulling)
{
    const int32_t spr = AddSprite("spr_far", 1, 16, 16, 0, 0, 12);
    CCamera* camera = g_CameraManager.CreateCamera();
    ASSERT_NE(camera, nullptr);
    Matrix projection;
    Matrix_SetIdentity(&projection);
    projection.m[11] = 1;  // a perspective term
    camera->SetProjMat(projection);
    ASSERT_FALSE(camera->Is2D());
    g_CameraManager.SetActiveCamera(camera->GetID());
    const int32_t id = Sprite_Get(spr)->m_pageEntries[0];
    TexturePageEntry* e = At(uint32_t(id));
    const struct {
        bool version2;
        size_t far, tiled;  // vertices of a sprite far outside the view; of a tiled row
    } cases[] = {{false, 0, 36}, {true, 6, 6}};
    for (const auto& c : cases) {
        g_GameHeader.version2 = c.version2;
        SpriteDrawSimple(Sprite_Get(spr), 0, 500, 500);
        EXPECT_EQ(Vertices().size(), c.far) << "version 2: " << c.version2;
        // The tiler draws a single quad under such a camera.
        TPE_DrawTiled(e, 0, 0, 0, 0, 1, 1, true, false, 0, 0, 0, 0, 0xFFFFFF, 1);
        EXPECT_EQ(Vertices().size(), c.tiled) << "version 2: " << c.version2;
    }
    g_CameraManager.SetActiveCamera(-1);
    g_CameraManager.DestroyById(camera->GetID());
    g_GameHeader.version2 = false;
}
