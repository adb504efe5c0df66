#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "render/Matrix_Main.h"
#include "render/Matrix_Stack.h"
#include "render/StateManagerM.h"
#include "runtime/Console.h"
#include "runtime/Error_Report.h"
#include "render/Window_Views.h"
#include "support/Posted_Quit.h"
#include "support/Script_Errors.h"

namespace {
class CaptureConsole : public tagIConsole {
public:
    std::string text;
    void Output(const char* fmt, ...) override
    {
        char buf[1024];
        va_list ap;
        va_start(ap, fmt);
        vsnprintf(buf, sizeof buf, fmt, ap);
        va_end(ap);
        text += buf;
    }
};

std::vector<std::string> g_sent;
void RecordRender(int id, uint32_t v) { g_sent.push_back("R" + std::to_string(id) + "=" + std::to_string(v)); }
void RecordSampler(int stage, int state, uint32_t v)
{
    g_sent.push_back("S" + std::to_string(stage) + "." + std::to_string(state) + "=" + std::to_string(v));
}

class GPUStateTest : public ::testing::Test {
protected:
    CaptureConsole console;
    tagIConsole* saved = nullptr;
    void SetUp() override
    {
        saved = g_DebugConsole;
        g_DebugConsole = &console;
        static const GPUStateFlushTarget target = {RecordRender, RecordSampler};
        GPUState_SetFlushTarget(&target);
        GPUState_Reset();
        GPUState_Flush();
        g_sent.clear();
    }
    void TearDown() override
    {
        GPUState_SetFlushTarget(nullptr);
        g_DebugConsole = saved;
    }
};
}  // namespace

TEST_F(GPUStateTest, ResetSetsDefaultsAndMarksEverythingDirty)
{
    GPUState_Reset();
    EXPECT_EQ(GPUState_GetRenderState(RS_FillMode), 3u);
    EXPECT_EQ(GPUState_GetRenderState(RS_SrcBlend), 5u);
    EXPECT_EQ(GPUState_GetRenderState(RS_StencilReadMask), 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(GPUState_GetRenderStateFloat(RS_FogEnd), 1.0f);
    EXPECT_FLOAT_EQ(GPUState_GetSamplerStateFloat(7, SS_MaxMip), 16.0f);
    EXPECT_EQ(GPUState_GetSamplerState(3, SS_MipEnable), 2u);
    EXPECT_EQ(GPUState_GetRenderState(36), 0u);
    EXPECT_EQ(GPUState_GetSamplerState(8, 0), 0u);
    EXPECT_TRUE(GPUState_IsDirty());
    GPUState_Flush();
    EXPECT_EQ(g_sent.size(), size_t(36 + 80));
    EXPECT_EQ(g_sent.front(), "R0=0");
    EXPECT_EQ(g_sent[36], "S0.0=1");
    EXPECT_EQ(g_sent.back(), "S7.9=2");
    EXPECT_FALSE(GPUState_IsDirty());
}

TEST_F(GPUStateTest, OnlyRealChangesReachTheFlush)
{
    GPUState_SetRenderState(RS_CullMode, 2);
    GPUState_SetRenderState(RS_CullMode, 0);  // back to the applied value: clean
    EXPECT_FALSE(GPUState_IsDirty());
    GPUState_SetRenderState(RS_ZFunc, 8);
    GPUState_SetSamplerState(6, SS_AddressU, 1);
    GPUState_SetSamplerState(7, SS_MipBias, 7);
    GPUState_SetRenderState(RS_BlendEnable, 0);
    EXPECT_TRUE(GPUState_IsDirty());
    GPUState_Flush();
    EXPECT_EQ(g_sent, (std::vector<std::string>{"R9=8", "R12=0", "S6.2=1", "S7.7=7"}));
    g_sent.clear();
    GPUState_Flush();
    EXPECT_TRUE(g_sent.empty());
}

TEST_F(GPUStateTest, ApplySendsAllRenderStatesAndStageZeroOnly)
{
    GPUState_Apply();
    ASSERT_EQ(g_sent.size(), size_t(46));
    EXPECT_EQ(g_sent[36], "S0.0=1");
    EXPECT_EQ(g_sent[45], "S0.9=2");
}

TEST_F(GPUStateTest, StackSavesAndRestoresThirtyTwoSets)
{
    for (int i = 0; i < 32; ++i) {
        GPUState_SetRenderState(RS_AlphaTestRef, uint32_t(i));
        GPUState_SetSamplerState(i % 8, SS_MaxAniso, uint32_t(100 + i));
        GPUState_Push();
    }
    EXPECT_EQ(g_GPUState.stack.count, 32);
    GPUState_SetRenderState(RS_AlphaTestRef, 99);
    GPUState_Push();  // the 33rd
    EXPECT_NE(console.text.find("GPU state stack has run out of space\n"), std::string::npos);
    EXPECT_EQ(g_GPUState.stack.count, 32);
    for (int i = 31; i >= 0; --i) {
        GPUState_Pop();
        EXPECT_EQ(GPUState_GetRenderState(RS_AlphaTestRef), uint32_t(i));
    }
    // The first state is back exactly.
    EXPECT_EQ(GPUState_GetSamplerState(0, SS_MaxAniso), 100u);
    EXPECT_EQ(GPUState_GetSamplerState(7, SS_MaxAniso), 16u);
    EXPECT_EQ(GPUState_GetSamplerState(1, SS_MaxAniso), 16u);
}

TEST_F(GPUStateTest, PopOnAnEmptyStackRestoresEntryZero)
{
    GPUState_SetRenderState(RS_FillMode, 1);
    GPUState_Push();
    GPUState_Pop();
    GPUState_SetRenderState(RS_FillMode, 2);
    GPUState_Flush();
    g_sent.clear();
    GPUState_Pop();  // empty: entry 0 again
    EXPECT_NE(console.text.find("Attempting to drop below bottom of GPU state stack\n"), std::string::npos);
    EXPECT_EQ(g_GPUState.stack.count, 0);
    EXPECT_EQ(GPUState_GetRenderState(RS_FillMode), 1u);
    GPUState_Flush();
    EXPECT_EQ(g_sent, std::vector<std::string>{"R2=1"});
}

TEST_F(GPUStateTest, SettersWriteTheirStates)
{
    GR_SetBlendMode(7);  // unknown: normal
    EXPECT_EQ(GPUState_GetRenderState(RS_SrcBlend), 5u);
    EXPECT_EQ(GPUState_GetRenderState(RS_DestBlendAlpha), 6u);
    GR_SetBlendMode(3);
    EXPECT_EQ(GPUState_GetRenderState(RS_SrcBlend), 1u);
    EXPECT_EQ(GPUState_GetRenderState(RS_DestBlend), 4u);
    EXPECT_EQ(GPUState_GetRenderState(RS_SrcBlendAlpha), 1u);
    GR_SetColourWrite(true, false, true, false);
    EXPECT_EQ(GPUState_GetRenderState(RS_ColorWriteEnable), 5u);
    GR_SetFog(true, 0x123456, 70000, 100);
    EXPECT_FLOAT_EQ(GPUState_GetRenderStateFloat(RS_FogStart), 4464.0f);
    EXPECT_EQ(GPUState_GetRenderState(RS_FogColor), 0xFF123456u);
    EXPECT_EQ(GPUState_GetRenderState(RS_FogTableMode), 3u);
    GR_SetFog(false, 0, 0, 0);
    EXPECT_EQ(GPUState_GetRenderState(RS_FogEnable), 0u);
    EXPECT_EQ(GPUState_GetRenderState(RS_FogTableMode), 3u);
    GR_SetTextureRepeatStage(9, true);  // ignored
    GR_SetTextureRepeat(false);
    EXPECT_EQ(GPUState_GetSamplerState(7, SS_AddressV), 1u);
    GR_SetTextureFilterStage(2, false);
    EXPECT_EQ(GPUState_GetSamplerState(2, SS_MinFilter), 0u);
    EXPECT_EQ(GPUState_GetSamplerState(1, SS_MinFilter), 1u);
    g_GRDeviceReady = false;
    GR_SetAlphaTest(true);  // needs a device
    EXPECT_FALSE(GR_GetAlphaTest());
    g_GRDeviceReady = true;
    GR_SetAlphaTest(true);
    EXPECT_TRUE(GR_GetAlphaTest());
    g_GRDeviceReady = false;
    g_GR3DMode = false;
    GR_SetHidden(true);
    EXPECT_EQ(GPUState_GetRenderState(RS_ZTestEnable), 0u);
    g_GR3DMode = true;
    GR_SetHidden(true);
    EXPECT_EQ(GPUState_GetRenderState(RS_ZTestEnable), 1u);
    g_GR3DMode = false;
}

TEST_F(GPUStateTest, StateMapKeys)
{
    const GPUStateKey* k = GPUState_FindRenderKey("fogstart");
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->id, RS_FogStart);
    EXPECT_TRUE(k->isFloat);
    for (const GPUStateKey& key : kRenderStateKeys) EXPECT_EQ(GPUState_FindRenderKey(key.name), &key);
    EXPECT_EQ(GPUState_FindRenderKey("fillmode"), nullptr);
    EXPECT_EQ(GPUState_FindRenderKey("Blendenable"), nullptr);
    int stage = -1;
    ASSERT_TRUE(GPUState_MatchSamplerKey("mipmip2", &k, &stage));
    EXPECT_EQ(k->id, SS_MinMip);
    EXPECT_EQ(stage, 2);
    EXPECT_FALSE(GPUState_MatchSamplerKey("minmip2", &k, &stage));
    ASSERT_TRUE(GPUState_MatchSamplerKey("magfilter12", &k, &stage));
    EXPECT_EQ(stage, 12);
    EXPECT_FALSE(GPUState_MatchSamplerKey("maxaniso", &k, &stage));
}

TEST(VisibleArea, WidensOrRotates)
{
    GR_SetVisibleArea(10, 20, 100, 50, 0);
    GRRect r = GR_GetVisibleArea();
    EXPECT_EQ(r.left, 9);
    EXPECT_EQ(r.top, 19);
    EXPECT_EQ(r.right, 110);
    EXPECT_EQ(r.bottom, 70);
    GR_SetVisibleArea(0, 0, 200, 100, 90);
    r = GR_GetVisibleArea();
    // A quarter turn swaps the sides about the same centre (edges truncated).
    EXPECT_NEAR(r.right - r.left, 100, 1);
    EXPECT_NEAR(r.bottom - r.top, 200, 1);
    EXPECT_NEAR((r.left + r.right) / 2.0, 100, 1);
    EXPECT_NEAR((r.top + r.bottom) / 2.0, 50, 1);

    // Cull bounds follow the world matrix, and only while the view changed.
    GR_SetVisibleArea(0, 0, 100, 100, 0);
    Matrix world;
    Matrix_BuildOrtho(&world, 2, 2, 0, 1);  // scale by 1
    Matrix_SetIdentity(&world);
    world.m[12] = 50;  // the world is moved right by 50: rooms points are 50 less
    GR_MarkViewChanged();
    GR_UpdateCullBounds(&world);
    GRRect c = GR_GetCullBounds();
    EXPECT_EQ(c.left, -50);
    EXPECT_EQ(c.right, 50);
    EXPECT_FALSE(GR_ViewChanged());
    world.m[12] = 0;
    GR_UpdateCullBounds(&world);  // flag clear: unchanged
    EXPECT_EQ(GR_GetCullBounds().left, -50);
}

TEST(MatrixStackLimits, FiftyPushesThenFull)
{
    // The full stack is a fatal error: it ends the game (the aborting state,
    // the exit code and a posted quit), all put back for the tests after it.
    ScriptErrorRecording headless;
    const int exitCode = g_ExitCode;
    MatrixStack_Clear();
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(MatrixStack_Push(nullptr)) << i;
    EXPECT_EQ(MatrixStack_TopIndex(), 50);
    EXPECT_FALSE(MatrixStack_Push(nullptr));
    EXPECT_NE(std::string(Error_GetLast()).find("matrix_stack_push() - stack is full"), std::string::npos);
    EXPECT_EQ(MatrixStack_TopIndex(), 50);
    MatrixStack_Clear();
    Error_SetAborting(false);
    Error_SetLast(nullptr);
    g_ExitCode = exitCode;
    DropPostedQuit();
}
