// The GPU state built-ins: what each writes into the wanted states of the
// GPU state record, what the getters read back, the refusals with their
// texts, and the state map round trip.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "library/ds/Ds_Map.h"
#include "render/GPU_Builtins.h"
#include "render/StateManagerM.h"
#include "runtime/Array_Ref.h"
#include "runtime/Error_Report.h"
#include "runtime/Function_Registry.h"
#include "runtime/Value_Convert.h"
#include "support/Builtin_Call.h"
#include "support/Script_Errors.h"
#include "support/Values.h"

using builtincall::CallNumbers;
using builtincall::CallValues;
using testvalue::Real;

namespace {
class GPUBuiltinsTest : public ::testing::Test {
protected:
    ScriptErrorRecording recording;
    static void SetUpTestSuite()
    {
        int32_t id;
        if (!Function_Find("gpu_get_state", &id)) GPU_RegisterBuiltins();
        if (!Function_Find("draw_flush", &id)) GPU_RegisterFlushBuiltins();
    }
    void SetUp() override
    {
        GPUState_Reset();
        Error_SetLast(nullptr);
    }
    void TearDown() override { GPUState_Reset(); }

    static double Number(const char* name, std::initializer_list<double> args = {})
    {
        RValue r = CallNumbers(name, args);
        const double d = RValue_GetReal(&r);
        RValue_Free(&r);
        return d;
    }
    static std::vector<double> Array(const char* name, std::initializer_list<double> args = {})
    {
        RValue r = CallNumbers(name, args);
        std::vector<double> out;
        for (int i = 0; RValue* e = RValue_ArrayElementPtr(&r, i); ++i) out.push_back(RValue_GetReal(e));
        RValue_Free(&r);
        return out;
    }
    static RValue ArrayOf(std::initializer_list<double> values)
    {
        RValue a;
        RValue_InitUnset(&a);
        int i = 0;
        for (double d : values) RValue_InitReal(RValue_ArraySlotForWrite(&a, i++), d);
        return a;
    }
    static std::string LastError() { return Error_GetLast() ? Error_GetLast() : ""; }
};
}  // namespace

TEST_F(GPUBuiltinsTest, BlendModesSetFactorsAndReadBackAsAModeOnlyWhenBothPairsMatch)
{
    Number("gpu_set_blendmode", {1});
    EXPECT_EQ(Number("gpu_get_blendmode"), 1);
    EXPECT_EQ(GPUState_GetRenderState(RS_DestBlendAlpha), 2u);
    Number("gpu_set_blendmode_ext_sepalpha", {5, 2, 2, 2});
    EXPECT_EQ(Number("gpu_get_blendmode"), -1);  // the alpha pair differs
    EXPECT_EQ(GPUState_GetRenderState(RS_SepAlphaEnable), 1u);
    EXPECT_EQ(Array("gpu_get_blendmode_ext_sepalpha"), (std::vector<double>{5, 2, 2, 2}));
    Number("gpu_set_blendmode", {7});  // unknown modes are normal
    EXPECT_EQ(Array("gpu_get_blendmode_ext"), (std::vector<double>{5, 6}));
    EXPECT_EQ(Number("gpu_get_blendmode"), 0);
    EXPECT_EQ(GPUState_GetRenderState(RS_SepAlphaEnable), 0u);
    std::vector<RValue> one{ArrayOf({3, 4, 9})};  // at least two values
    RValue r = CallValues("gpu_set_blendmode_ext", one);
    RValue_Free(&one[0]);
    EXPECT_EQ(Number("gpu_get_blendmode_src"), 3);
    EXPECT_EQ(Number("gpu_get_blendmode_destalpha"), 4);
    EXPECT_EQ(RValue_GetReal(&r), -1);
}

TEST_F(GPUBuiltinsTest, FogStoresItsColourOpaqueAndADisablingCallKeepsTheRest)
{
    Number("gpu_set_fog", {1, 0x0000FF, 1, 2});
    EXPECT_EQ(GPUState_GetRenderState(RS_FogColor), 0xFF0000FFu);
    EXPECT_EQ(Array("gpu_get_fog"), (std::vector<double>{1, 4278190335.0, 1, 2}));
    Number("gpu_set_fog", {0, 0x00FF00, 10, 100});
    EXPECT_EQ(Array("gpu_get_fog"), (std::vector<double>{0, 4278190335.0, 1, 2}));
}

TEST_F(GPUBuiltinsTest, ColourWriteTakesFourValuesOrAnArrayOfFour)
{
    std::vector<RValue> arg{ArrayOf({1, 0, 1, 0})};
    CallValues("gpu_set_colourwriteenable", arg);
    RValue_Free(&arg[0]);
    EXPECT_EQ(GPUState_GetRenderState(RS_ColorWriteEnable), 5u);
    EXPECT_EQ(Array("gpu_get_colorwriteenable"), (std::vector<double>{1, 0, 1, 0}));
    Number("gpu_set_colorwriteenable", {0, 7, 0, 1});
    EXPECT_EQ(GPUState_GetRenderState(RS_ColorWriteEnable), 10u);
}

TEST_F(GPUBuiltinsTest, SamplerSettersActOnAllStagesOrOneAndIgnoreStagesOutsideTheEight)
{
    Number("gpu_set_texfilter", {0});
    for (int stage = 0; stage < 8; ++stage) EXPECT_EQ(GPUState_GetSamplerState(stage, SS_MinFilter), 0u) << stage;
    Number("gpu_set_tex_filter_ext", {3, 1});
    EXPECT_EQ(Number("gpu_get_texfilter_ext", {3}), 1);
    EXPECT_EQ(Number("gpu_get_tex_filter"), 0);
    Number("gpu_set_texrepeat_ext", {9, 1});
    EXPECT_EQ(LastError(), "");
    Number("gpu_set_tex_repeat", {0});
    EXPECT_EQ(GPUState_GetSamplerState(7, SS_AddressV), 1u);
    EXPECT_EQ(Number("gpu_get_texrepeat"), 0);
    Number("gpu_set_tex_min_mip_ext", {2, 3.5});
    EXPECT_EQ(Number("gpu_get_tex_min_mip_ext", {2}), 3.5);
    EXPECT_EQ(Number("gpu_get_tex_min_mip"), 0);
    EXPECT_EQ(Number("gpu_get_tex_max_mip_ext", {8}), -1);
    Number("gpu_set_tex_max_aniso", {0});
    Number("gpu_set_tex_max_aniso_ext", {1, 17});
    EXPECT_EQ(Number("gpu_get_tex_max_aniso_ext", {1}), 16);
    Number("gpu_set_tex_max_aniso", {4});
    EXPECT_EQ(Number("gpu_get_tex_max_aniso"), 4);
    Number("gpu_set_tex_mip_enable", {1});
    EXPECT_EQ(Number("gpu_get_tex_mip_enable_ext", {5}), 1);
}

TEST_F(GPUBuiltinsTest, WrongCountsReportTheirTextsAndChangeNothing)
{
    struct Row {
        const char* name;
        std::initializer_list<double> args;
        const char* text;
    } rows[] = {
        {"gpu_get_zfunc", {1}, "gpu_get_zfunc() - shouldn't take any arguments"},
        {"gpu_get_colourwriteenable", {1}, "gpu_get_colorwriteenable_r() - shouldn't take any arguments"},
        {"gpu_get_tex_mip_bias", {1}, "gpu_get_texmipbias() - shouldn't take any parameters"},
        {"gpu_get_tex_max_mip_ext", {}, "gpu_get_texmaxmip_ext() - should take stage index"},
        {"gpu_set_zwriteenable", {}, "gpu_set_zwriteenable() - wrong number of parameters (takes a single true\x0C" "alse parameter)"},
        {"gpu_set_cullmode", {1, 2}, "gpu_set_cullmode() - should be passed a single parameter"},
        {"gpu_set_blendmode_ext", {1, 2, 3}, "gpu_set_blendmode_ext() - should be passed two parameters"},
        {"gpu_set_blendmode_ext_sepalpha", {1}, "gpu_set_blendmode_ext_sepalpha() - invalid array (must be 4 values)"},
        {"gpu_set_fog", {1, 2}, "gpu_set_fog() - wrong number of parameters (parameters are (enable, color, start, end))"},
        {"gpu_set_tex_mip_bias_ext", {1}, "gpu_set_texmipbias_ext() - incorrect number of parameters, should be (stage,bias)"},
        {"gpu_set_state", {}, "gpu_set_state() - wrong number of arguments - should take ds_map"},
        {"gpu_set_state", {-5}, "gpu_set_state() - ds_map index is invalid"},
    };
    uint32_t before[kRenderStateCount];
    std::memcpy(before, g_GPUState.wantedRender, sizeof before);
    for (const Row& row : rows) {
        Error_SetLast(nullptr);
        CallNumbers(row.name, row.args);
        EXPECT_NE(LastError().find(row.text), std::string::npos) << row.name << ": " << LastError();
    }
    EXPECT_EQ(std::memcmp(before, g_GPUState.wantedRender, sizeof before), 0);
}

TEST_F(GPUBuiltinsTest, StateMapRoundTripsAndSetsOnlyKnownKeysOfTheEightStages)
{
    Number("gpu_set_fog", {1, 0x123456, 5, 50});
    Number("gpu_set_tex_mip_bias_ext", {6, -1.5});
    const double id = Number("gpu_get_state");
    CDS_Map* map = DsMap_Get(int32_t(id));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->Size(), 98);
    GPUStateRecord saved = g_GPUState;
    GPUState_Reset();
    Number("gpu_set_state", {id});
    EXPECT_EQ(std::memcmp(saved.wantedRender, g_GPUState.wantedRender, sizeof saved.wantedRender), 0);
    EXPECT_EQ(std::memcmp(saved.wantedSampler, g_GPUState.wantedSampler, sizeof saved.wantedSampler), 0);

    map->Clear();
    map->AddNamed("mipmip2", 4.0);
    map->AddNamed("minmip3", 7.0);       // no key is a prefix of it
    map->AddNamed("magfilter12", 0.0);   // a stage outside the eight
    map->AddNamed("zfunc", 2.0);
    RValue numberKey = Real(1), value = Real(3);
    map->Add(&numberKey, &value);        // not a string: skipped
    GPUState_Reset();
    Number("gpu_set_state", {id});
    EXPECT_EQ(GPUState_GetSamplerStateFloat(2, SS_MinMip), 4.0f);
    EXPECT_EQ(GPUState_GetSamplerStateFloat(3, SS_MinMip), 0.0f);
    EXPECT_EQ(GPUState_GetRenderState(RS_ZFunc), 2u);
    for (int stage = 0; stage < 8; ++stage) EXPECT_EQ(GPUState_GetSamplerState(stage, SS_MagFilter), 1u);
    DsMap_DestroyNested(int32_t(id));
}

TEST_F(GPUBuiltinsTest, PushAndPopRestoreTheWantedStates)
{
    Number("gpu_set_zfunc", {7});
    Number("gpu_push_state");
    Number("gpu_set_zfunc", {3});
    Number("gpu_set_texfilter", {0});
    Number("gpu_pop_state");
    EXPECT_EQ(Number("gpu_get_zfunc"), 7);
    EXPECT_EQ(Number("gpu_get_texfilter"), 1);
}
