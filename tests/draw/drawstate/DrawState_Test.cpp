// The draw state through its built-ins: colour and alpha with their byte
// forms, circle precision and its tables, blend, colour-write and alpha-test
// render states, the drawing switches, quad corner colours and the defaults.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "DrawState_Support.h"
#include "render/Draw_State.h"
#include "render/Graphics_DisplayM.h"
#include "render/StateManagerM.h"
#include "runtime/Error_Report.h"
#include "gamedata/Game_Header.h"
#include "gamedata/Options_Chunk.h"
#include "shell/Runner_State.h"
#include "draw/Room_Draw.h"
#include "shell/Runner_Step.h"
#include "shell/Window_Main.h"

using namespace drawstate_test;

namespace {
struct DrawStateTest : GraphicsBuiltinsTest {
    void SetUp() override
    {
        Draw_ResetDefaults();
        Draw_Init();
        Draw_SetCornerIds(false);
        GPUState_Reset();
        Errors().clear();
    }
    void TearDown() override
    {
        Draw_ResetDefaults();
        Draw_SetCornerIds(false);
        g_GRDeviceReady = false;
        g_DrawEnabled = true;
    }
};
}  // namespace

TEST_F(DrawStateTest, AlphaIsClampedAndStoredAsATruncatedByte)
{
    const struct {
        double set;
        int32_t byte;
    } cases[] = {{1.5, 255}, {-1, 0}, {0.5, 127}, {1, 255}, {0, 0}, {0.999, 254}, {0.0039, 0}};
    for (const auto& c : cases) {
        CallReal("draw_set_alpha", {c.set});
        EXPECT_EQ(Draw_GetAlphaByte(), c.byte) << c.set;
        EXPECT_EQ(CallReal("draw_get_alpha", {}), double(float(c.byte) / 255.0f)) << c.set;
        EXPECT_EQ(Draw_GetColour() >> 24, uint32_t(c.byte)) << "the colour word carries the alpha";
    }
}

TEST_F(DrawStateTest, ColourKeepsTheAlphaByteAndIgnoresTheTopByte)
{
    CallReal("draw_set_alpha", {0.5});
    CallReal("draw_set_colour", {double(0x12345678)});
    EXPECT_EQ(CallReal("draw_get_colour", {}), double(0x345678));
    EXPECT_EQ(Draw_GetColour(), 0x7F345678u);
    CallReal("draw_set_color", {-1});
    EXPECT_EQ(CallReal("draw_get_color", {}), double(0xFFFFFF));
    EXPECT_EQ(Draw_GetColour(), 0x7FFFFFFFu);
    // An alpha change keeps the colour.
    CallReal("draw_set_alpha", {1});
    EXPECT_EQ(Draw_GetColour(), 0xFFFFFFFFu);
    EXPECT_EQ(Draw_ColourWithCurrentAlpha(0x55123456), 0xFF123456u);

    Draw_SetColour(0x00FF00);
    Draw_SetAlpha(0.25f);
    EXPECT_EQ(Draw_GetColour(), 0x3F00FF00u);
}

// The count is not held against the game: a missing argument reads as 0 and
// an extra one is ignored.
TEST_F(DrawStateTest, ArgumentCountsAreNotHeldAgainstTheGame)
{
    CallReal("draw_set_colour", {255});
    CallReal("draw_set_alpha", {0.5, 1});
    EXPECT_EQ(Draw_GetColour(), 0x7F0000FFu);
    CallReal("draw_set_colour", {});
    EXPECT_EQ(Draw_GetColour(), 0x7F000000u);
    EXPECT_EQ(CallReal("make_colour_rgb", {1, 2}), double(0x000201));
    EXPECT_EQ(CallReal("colour_get_blue", {0xFF0000, 7, 8}), 255.0);
    EXPECT_TRUE(Errors().empty()) << ::testing::PrintToString(Errors());
}

TEST_F(DrawStateTest, CirclePrecisionIsAMultipleOfFourInFourToSixtyFour)
{
    const int cases[][2] = {{2, 4}, {7, 4}, {30, 28}, {100, 64}, {24, 24}, {63, 60}, {-5, 4}, {64, 64}, {8, 8}};
    for (const auto& c : cases) {
        CallReal("draw_set_circle_precision", {double(c[0])});
        EXPECT_EQ(CallReal("draw_get_circle_precision", {}), c[1]) << c[0];
    }
    EXPECT_EQ(Draw_GetCirclePrecision(), 8);
}

TEST_F(DrawStateTest, CircleTablesCloseWhereTheyStart)
{
    for (int n : {4, 24, 64}) {
        Draw_SetCirclePrecision(n);
        const float* cs = Draw_GetCosTable();
        const float* sn = Draw_GetSinTable();
        EXPECT_EQ(cs[0], 1.0f);
        EXPECT_EQ(sn[0], 0.0f);
        EXPECT_NEAR(cs[n], 1.0f, 1e-6);
        EXPECT_NEAR(sn[n], 0.0f, 1e-6);
        EXPECT_NEAR(cs[n / 4], 0.0f, 1e-6);
        EXPECT_NEAR(sn[n / 4], 1.0f, 1e-6);
        EXPECT_NEAR(cs[n / 2], -1.0f, 1e-6);
        for (int i = 0; i <= n; ++i)
            EXPECT_NEAR(double(cs[i]) * cs[i] + double(sn[i]) * sn[i], 1.0, 1e-6) << n << ":" << i;
    }
    Draw_Init();
    EXPECT_EQ(Draw_GetCirclePrecision(), 24);
}

TEST_F(DrawStateTest, CircleTablesFollowThePrecisionAcrossRepeatsAndRestores)
{
    Draw_SetCirclePrecision(24);
    const DrawState kept = g_DrawState;
    Draw_SetCirclePrecision(64);
    Draw_SetCirclePrecision(64);
    EXPECT_NEAR(Draw_GetCosTable()[16], 0.0f, 1e-6) << "a quarter turn at 64";
    g_DrawState = kept;  // the state put back whole, tables for 24
    Draw_SetCirclePrecision(64);
    EXPECT_NEAR(Draw_GetCosTable()[16], 0.0f, 1e-6);
    EXPECT_NEAR(Draw_GetSinTable()[32], 0.0f, 1e-6);
    g_DrawState = kept;
    Draw_SetCirclePrecision(24);
    EXPECT_NEAR(Draw_GetCosTable()[6], 0.0f, 1e-6) << "a quarter turn at 24";
}

// The tables as they used to be made on every change of precision: each
// precision's kept table must match them bit for bit, whatever precision came
// before it.
TEST_F(DrawStateTest, EveryPrecisionsTableIsTheOneARebuildGives)
{
    const int order[] = {24, 4, 64, 8, 60, 12, 56, 16, 52, 20, 48, 28, 44, 32, 40, 36, 24, 64, 4};
    for (int n : order) {
        Draw_SetCirclePrecision(n);
        ASSERT_EQ(Draw_GetCirclePrecision(), n);
        volatile int precision = n;  // made at run time, as the rebuild was
        for (int i = 0; i <= n; ++i) {
            const float angle = float(2 * i) * 3.1415927f / float(precision);
            const float c = float(std::cos(double(angle))), s = float(std::sin(double(angle)));
            uint32_t gotC, gotS, wantC, wantS;
            std::memcpy(&gotC, &Draw_GetCosTable()[i], 4);
            std::memcpy(&gotS, &Draw_GetSinTable()[i], 4);
            std::memcpy(&wantC, &c, 4);
            std::memcpy(&wantS, &s, 4);
            EXPECT_EQ(gotC, wantC) << n << ":" << i;
            EXPECT_EQ(gotS, wantS) << n << ":" << i;
        }
    }
}

TEST_F(DrawStateTest, BlendModesSetColourAndAlphaFactorsAlike)
{
    const int cases[][3] = {{1, 5, 2}, {2, 5, 4}, {3, 1, 4}, {0, 5, 6}, {7, 5, 6}, {-1, 5, 6}};
    for (const auto& c : cases) {
        CallReal("draw_set_blend_mode", {double(c[0])});
        EXPECT_EQ(GPUState_GetRenderState(RS_SrcBlend), uint32_t(c[1])) << c[0];
        EXPECT_EQ(GPUState_GetRenderState(RS_DestBlend), uint32_t(c[2])) << c[0];
        EXPECT_EQ(GPUState_GetRenderState(RS_SrcBlendAlpha), uint32_t(c[1])) << c[0];
        EXPECT_EQ(GPUState_GetRenderState(RS_DestBlendAlpha), uint32_t(c[2])) << c[0];
    }
    CallReal("draw_set_blend_mode_ext", {3, 9});
    EXPECT_EQ(GPUState_GetRenderState(RS_SrcBlend), 3u);
    EXPECT_EQ(GPUState_GetRenderState(RS_DestBlend), 9u);
    EXPECT_EQ(GPUState_GetRenderState(RS_SrcBlendAlpha), 3u);
    EXPECT_EQ(GPUState_GetRenderState(RS_DestBlendAlpha), 9u);
}

TEST_F(DrawStateTest, ColourWriteMaskAndAlphaTest)
{
    CallReal("draw_set_colour_write_enable", {1, 0, 1, 0});
    EXPECT_EQ(GPUState_GetRenderState(RS_ColorWriteEnable), 5u);
    CallReal("draw_set_color_write_enable", {0, 1, 0, 1});
    EXPECT_EQ(GPUState_GetRenderState(RS_ColorWriteEnable), 10u);

    // The enable is ignored while no device exists.
    g_GRDeviceReady = false;
    CallReal("draw_set_alpha_test", {1});
    Result off;
    Call(off, "draw_get_alpha_test", {});
    EXPECT_EQ(off.Kind(), uint32_t(VALUE_BOOL));
    EXPECT_EQ(off.Real(), 0);
    g_GRDeviceReady = true;
    CallReal("draw_set_alpha_test", {1});
    EXPECT_EQ(CallReal("draw_get_alpha_test", {}), 1);

    CallReal("draw_set_alpha_test_ref_value", {300});
    EXPECT_EQ(CallReal("draw_get_alpha_test_ref_value", {}), 300);
    CallReal("draw_set_alpha_test_ref_value", {-1});
    EXPECT_EQ(CallReal("draw_get_alpha_test_ref_value", {}), 4294967295.0);
}

TEST_F(DrawStateTest, DrawingSwitches)
{
    CallReal("draw_enable_drawevent", {0});
    EXPECT_FALSE(g_DrawEnabled);
    CallReal("draw_enable_drawevent", {1});
    EXPECT_TRUE(g_DrawEnabled);

    CallReal("draw_enable_swf_aa", {1});
    EXPECT_TRUE(Draw_GetVectorAA());
    const double levels[][2] = {{2, 1}, {-3, 0}, {0.25, 0.25}};
    for (const auto& l : levels) {
        CallReal("draw_set_swf_aa_level", {l[0]});
        EXPECT_EQ(CallReal("draw_get_swf_aa_level", {}), l[1]) << l[0];
    }

    EXPECT_EQ(CallReal("draw_enable_skeleton_blendmodes", {1}), -1);
    EXPECT_EQ(CallReal("draw_get_enable_skeleton_blendmodes", {}), 1);
    EXPECT_EQ(CallReal("draw_enable_skeleton_blendmodes", {0}), -1);
    EXPECT_EQ(CallReal("draw_get_enable_skeleton_blendmodes", {}), 0);

    CallReal("shader_enable_corner_id", {1});
    EXPECT_TRUE(Draw_GetCornerIds());
    CallReal("shader_enable_corner_id", {0});
    EXPECT_FALSE(Draw_GetCornerIds());
}

TEST_F(DrawStateTest, ColourWithAlphaClampsTheByte)
{
    const struct {
        float alpha;
        uint32_t expected;
    } cases[] = {{1.0f, 0xFF123456u},  {0.999f, 0xFE123456u}, {1.01f, 0xFF123456u}, {-0.5f, 0x00123456u},
                 {0.5f, 0x7F123456u},  {1e9f, 0xFF123456u},   {std::numeric_limits<float>::quiet_NaN(), 0x00123456u},
                 {1.003f, 0xFF123456u}, {-0.0f, 0x00123456u},  {0.003f, 0x00123456u}, {0.004f, 0x01123456u},
                 {std::numeric_limits<float>::infinity(), 0xFF123456u},
                 {-std::numeric_limits<float>::infinity(), 0x00123456u}};
    for (const auto& c : cases) EXPECT_EQ(Colour_WithAlpha(int32_t(0xAB123456u), c.alpha), c.expected) << c.alpha;
}

TEST_F(DrawStateTest, WhiteQuadColoursAreCachedPerAlpha)
{
    const uint32_t* first = Draw_GetQuadColours(0xFFFFFF, 0.5f);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(first[i], 0x7FFFFFFFu);
    // A second call within the tolerance does not rebuild: a marked entry survives.
    g_DrawState.quadCache.plain[2] = 0xDEADBEEFu;
    const uint32_t* second = Draw_GetQuadColours(int32_t(0xAAFFFFFFu), 0.50005f);
    EXPECT_EQ(second, first);
    EXPECT_EQ(second[2], 0xDEADBEEFu);
    // A real change rebuilds.
    const uint32_t* third = Draw_GetQuadColours(0xFFFFFF, 1.0f);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(third[i], 0xFFFFFFFFu);
}

TEST_F(DrawStateTest, CornerIdsDifferOnlyInTheLowBitsOfRedAndBlue)
{
    Draw_SetCornerIds(true);
    const uint32_t* w = Draw_GetQuadColours(0xFFFFFF, 0.25f);
    const uint32_t k = 0x3FFEFFFEu;
    EXPECT_EQ(w[0], k);
    EXPECT_EQ(w[1], k | 1u);
    EXPECT_EQ(w[2], k | 0x10000u);
    EXPECT_EQ(w[3], k | 0x10001u);
    for (int i = 1; i < 4; ++i) EXPECT_EQ((w[0] ^ w[i]) & ~0x10001u, 0u);

    const uint32_t* c = Draw_GetQuadColours(0x123457, 2.0f);
    EXPECT_EQ(c[0], 0xFF123456u);
    EXPECT_EQ(c[1], 0xFF123457u);
    EXPECT_EQ(c[2], 0xFF133456u);
    EXPECT_EQ(c[3], 0xFF133457u);

    Draw_SetCornerIds(false);
    const uint32_t* plain = Draw_GetQuadColours(0x123457, -1.0f);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(plain[i], 0x00123457u);
    // The white set built while corner ids were on serves plain quads too.
    const uint32_t* white = Draw_GetQuadColours(0xFFFFFF, 0.25f);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(white[i], 0x3FFFFFFFu);
}

TEST_F(DrawStateTest, GameStartTakesTheInterpolationOptionAndTheCursor)
{
    const uint32_t wasFlags = g_GameHeader.optionFlags;
    const bool wasCursor = g_Options.showCursor;
    struct Case { uint32_t flags; bool cursor; uint8_t interpolation; int cursorCode; };
    for (const Case& c : {Case{kDisplayInterpolate, false, 1, -1}, Case{0, true, 0, 0}}) {
        g_GameHeader.optionFlags = c.flags;
        g_Options.showCursor = c.cursor;
        StartGame();
        for (int s = 0; s < kSamplerStages; ++s) EXPECT_EQ(g_GPUCompanions.interpolation[s], c.interpolation) << s;
        EXPECT_EQ(Window_GetCursor(), c.cursorCode);
        EndGame();
    }
    g_GameHeader.optionFlags = wasFlags;
    g_Options.showCursor = wasCursor;
}

TEST_F(DrawStateTest, ResetDefaultsRestoresOpaqueBlack)
{
    Draw_SetColour(0x00FF00);
    Draw_SetAlpha(0.3f);
    Draw_ResetDefaults();
    EXPECT_EQ(Draw_GetColour(), kDrawDefaultColourWord);
    EXPECT_EQ(Draw_GetAlphaByte(), 255);
    EXPECT_EQ(Draw_GetAlpha(), 1.0f);
}

TEST_F(DrawStateTest, GameStartTakesTheStartColourInLayeredGamesAndGameEndResets)
{
    const bool wasVersion2 = Header_IsVersion2();
    const uint32_t wasStart = g_Options.startDrawColour;
    g_Options.startDrawColour = 0x80112233u;
    Draw_SetAlpha(0.5f);

    g_GameHeader.version2 = false;
    StartGame();
    EXPECT_EQ(Draw_GetColour(), 0x7F000000u) << "older games keep their colour";
    EndGame();
    EXPECT_EQ(Draw_GetColour(), kDrawDefaultColourWord);

    Draw_SetAlpha(0.5f);
    g_GameHeader.version2 = true;
    StartGame();
    EXPECT_EQ(Draw_GetColour(), 0x80112233u);
    EXPECT_EQ(Draw_GetAlphaByte(), 127) << "the alpha byte is left alone";
    // Game end also puts back the default cursor and the GPU state.
    GPUState_Reset();
    const uint32_t defaultState = GPUState_GetRenderState(7);
    GPUState_SetRenderState(7, defaultState ^ 1u);
    Window_SetCursor(-1);
    EndGame();
    EXPECT_EQ(Draw_GetColour(), kDrawDefaultColourWord);
    EXPECT_EQ(Draw_GetAlphaByte(), 255);
    EXPECT_EQ(Window_GetCursor(), 0);
    EXPECT_EQ(GPUState_GetRenderState(7), defaultState);

    g_GameHeader.version2 = wasVersion2;
    g_Options.startDrawColour = wasStart;
}
