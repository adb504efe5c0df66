#include "render/GPU_Builtins.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "library/debug/Debug_Output.h"
#include "library/ds/Ds_Main.h"
#include "library/ds/Ds_Map.h"
#include "render/StateManagerM.h"
#include "render/Texture_Table.h"
#include "render/VertexBuilderM.h"
#include "runtime/Args.h"
#include "runtime/Array_Ref.h"
#include "runtime/Console.h"
#include "runtime/Error_Report.h"
#include "runtime/Function_Registry.h"
#include "runtime/Mutex.h"

namespace {
// ---------------------------------------------------------------- arguments

int ArrayLength(const RValue& v)
{
    if (v.Kind() != VALUE_ARRAY || !v.pArr || v.pArr->m_rowCount < 1) return -1;
    return v.pArr->m_rows[0].length;
}

void Refuse(const char* text) { Error_ReportRuntime(text, false); }

// The n values of a setter given as n separate arguments or as one array.
// The array must hold exactly n values, or at least n when `atLeast`. Reports
// the family's text and answers false otherwise.
bool GetValues(int argc, RValue* args, int n, bool atLeast, const char* countText, const char* arrayText,
               RValue* out[4])
{
    if (argc == n) {
        for (int i = 0; i < n; ++i) out[i] = &args[i];
        return true;
    }
    if (argc != 1) {
        Refuse(countText);
        return false;
    }
    const int length = ArrayLength(args[0]);
    if (length < 0 || (atLeast ? length < n : length != n)) {
        Refuse(arrayText);
        return false;
    }
    for (int i = 0; i < n; ++i) out[i] = RValue_ArrayElementPtr(&args[0], i);
    return true;
}

bool One(int argc, const char* text)
{
    if (argc == 1) return true;
    Refuse(text);
    return false;
}

bool None(int argc, const char* text)
{
    if (argc == 0) return true;
    Refuse(text);
    return false;
}

void ReturnReals(RValue& result, std::initializer_list<double> values)
{
    double v[8];
    int n = 0;
    for (double d : values) v[n++] = d;
    ReturnRealArray(result, n, v);
}

uint32_t RS(int id) { return GPUState_GetRenderState(id); }
void SetRS(int id, uint32_t value) { GPUState_SetRenderState(id, value); }

// ---------------------------------------------------------------- render-state setters

// One row per single-value setter: the state, how the value is read, the text.
enum class ReadAs { Int, Bool };
struct SingleSetter {
    int state;
    ReadAs read;
    const char* text;
};

template <const SingleSetter& S>
void F_SetSingle(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Result_SetReal(result, -1);
    if (!One(argc, S.text)) return;
    SetRS(S.state, S.read == ReadAs::Bool ? uint32_t(Arg_GetBool(args, 0)) : uint32_t(Arg_GetInt32(args, 0)));
}

constexpr SingleSetter kBlendEnable{RS_BlendEnable, ReadAs::Int,
                                    "gpu_set_blendenable() - wrong number of parameters (takes a single true\false parameter)"};
constexpr SingleSetter kZTestEnable{RS_ZTestEnable, ReadAs::Int,
                                    "gpu_set_ztestenable() - wrong number of parameters (takes a single true\false parameter)"};
constexpr SingleSetter kZFunc{RS_ZFunc, ReadAs::Int, "gpu_set_zfunc() - should be passed a single parameter"};
constexpr SingleSetter kZWriteEnable{RS_ZWriteEnable, ReadAs::Bool,
                                     "gpu_set_zwriteenable() - wrong number of parameters (takes a single true\false parameter)"};
constexpr SingleSetter kAlphaTestEnable{
    RS_AlphaTestEnable, ReadAs::Bool,
    "gpu_set_alphatestenable() - wrong number of parameters (takes a single true\false parameter)"};
constexpr SingleSetter kAlphaTestRef{RS_AlphaTestRef, ReadAs::Int,
                                     "gpu_set_alphatestref() - should be passed a single parameter"};
constexpr SingleSetter kAlphaTestFunc{RS_AlphaTestFunc, ReadAs::Int,
                                      "gpu_set_alphatestfunc() - should be passed a single parameter"};
constexpr SingleSetter kCullMode{RS_CullMode, ReadAs::Int, "gpu_set_cullmode() - should be passed a single parameter"};

// The factor pair (source, destination) of a blend mode; any other mode is normal.
void BlendModeFactors(int mode, uint32_t* src, uint32_t* dest)
{
    static const uint32_t kPairs[4][2] = {{5, 6}, {5, 2}, {5, 4}, {1, 4}};
    if (mode < 0 || mode > 3) mode = 0;
    *src = kPairs[mode][0];
    *dest = kPairs[mode][1];
}

void SetBlendFactors(uint32_t src, uint32_t dest, uint32_t srcAlpha, uint32_t destAlpha, uint32_t separate)
{
    SetRS(RS_SrcBlend, src);
    SetRS(RS_DestBlend, dest);
    SetRS(RS_SrcBlendAlpha, srcAlpha);
    SetRS(RS_DestBlendAlpha, destAlpha);
    SetRS(RS_SepAlphaEnable, separate);
}

void F_SetBlendMode(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Result_SetReal(result, -1);
    if (!One(argc, "gpu_set_blendmode() - should be passed a single parameter")) return;
    uint32_t src, dest;
    BlendModeFactors(Arg_GetInt32(args, 0), &src, &dest);
    SetBlendFactors(src, dest, src, dest, 0);
}

void F_SetBlendModeExt(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Result_SetReal(result, -1);
    RValue* v[4];
    if (!GetValues(argc, args, 2, true, "gpu_set_blendmode_ext() - should be passed two parameters",
                   "gpu_set_blendmode_ext() - invalid array (must be 2 values)", v))
        return;
    const uint32_t src = uint32_t(Arg_GetInt32(v[0], 0)), dest = uint32_t(Arg_GetInt32(v[1], 0));
    SetBlendFactors(src, dest, src, dest, 0);
}

void F_SetBlendModeExtSepAlpha(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Result_SetReal(result, -1);
    RValue* v[4];
    if (!GetValues(argc, args, 4, false, "gpu_set_blendmode_ext_sepalpha() - should be passed four parameters",
                   "gpu_set_blendmode_ext_sepalpha() - invalid array (must be 4 values)", v))
        return;
    uint32_t f[4];
    for (int i = 0; i < 4; ++i) f[i] = uint32_t(Arg_GetInt32(v[i], 0));
    SetBlendFactors(f[0], f[1], f[2], f[3], 1);
}

void F_SetColourWriteEnable(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Result_SetReal(result, -1);
    RValue* v[4];
    if (!GetValues(argc, args, 4, false, "gpu_set_colourwriteenable() - should be passed four parameters",
                   "gpu_set_colourwriteenable() - invalid array (must be 4 values)", v))
        return;
    uint32_t mask = 0;
    for (int i = 0; i < 4; ++i)
        if (Arg_GetInt32(v[i], 0) != 0) mask |= 1u << i;
    SetRS(RS_ColorWriteEnable, mask);
}

void F_SetFog(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Result_SetReal(result, -1);
    RValue* v[4];
    if (!GetValues(argc, args, 4, false, "gpu_set_fog() - wrong number of parameters (parameters are (enable, color, start, end))",
                   "gpu_set_fog() - invalid array (must be 4 values)", v))
        return;
    const int32_t enable = Arg_GetInt32(v[0], 0);
    SetRS(RS_FogEnable, uint32_t(enable));
    if (enable == 0) return;
    SetRS(RS_FogColor, 0xFF000000u + (uint32_t(Arg_GetInt32(v[1], 0)) & 0xFFFFFFu));
    GPUState_SetRenderStateFloat(RS_FogStart, Arg_GetFloat(v[2], 0));
    GPUState_SetRenderStateFloat(RS_FogEnd, Arg_GetFloat(v[3], 0));
}

// ---------------------------------------------------------------- sampler-state setters

// One row per sampler setter family: the plain form sets every stage, the
// _ext form the stage given first (stages outside 0..7 do nothing).
enum class Sampler { Filter, Repeat, MipFilter, MipBias, MinMip, MaxMip, MaxAniso, MipEnable };
struct SamplerSetter {
    Sampler kind;
    const char* text;
    const char* textExt;
};

// Writes the value to one stage; false when the value is refused.
bool SetSampler(Sampler kind, int stage, const RValue* value)
{
    switch (kind) {
    case Sampler::Filter: {
        const uint32_t linear = Arg_GetBool(value, 0) ? 1 : 0;
        GPUState_SetSamplerState(stage, SS_MagFilter, linear);
        GPUState_SetSamplerState(stage, SS_MinFilter, linear);
        return true;
    }
    case Sampler::Repeat: {
        const uint32_t clamp = Arg_GetBool(value, 0) ? 0 : 1;
        GPUState_SetSamplerState(stage, SS_AddressU, clamp);
        GPUState_SetSamplerState(stage, SS_AddressV, clamp);
        return true;
    }
    case Sampler::MipFilter: GPUState_SetSamplerState(stage, SS_MipFilter, uint32_t(Arg_GetInt32(value, 0))); return true;
    case Sampler::MipBias: GPUState_SetSamplerStateFloat(stage, SS_MipBias, Arg_GetFloat(value, 0)); return true;
    case Sampler::MinMip: GPUState_SetSamplerStateFloat(stage, SS_MinMip, Arg_GetFloat(value, 0)); return true;
    case Sampler::MaxMip: GPUState_SetSamplerStateFloat(stage, SS_MaxMip, Arg_GetFloat(value, 0)); return true;
    case Sampler::MaxAniso: {
        const int32_t aniso = Arg_GetInt32(value, 0);
        if (aniso < 1 || aniso > 16) {
            g_DebugConsole->Output("gpu_set_tex_max_aniso() - value must be between 1 and 16");
            return false;
        }
        GPUState_SetSamplerState(stage, SS_MaxAniso, uint32_t(aniso));
        return true;
    }
    case Sampler::MipEnable: GPUState_SetSamplerState(stage, SS_MipEnable, uint32_t(Arg_GetInt32(value, 0))); return true;
    }
    return false;
}

template <const SamplerSetter& S>
void F_SetSamplerAll(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Result_SetReal(result, -1);
    if (!One(argc, S.text)) return;
    for (int stage = 0; stage < kSamplerStages; ++stage)
        if (!SetSampler(S.kind, stage, &args[0])) return;
}

template <const SamplerSetter& S>
void F_SetSamplerExt(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Result_SetReal(result, -1);
    if (argc != 2) {
        Refuse(S.textExt);
        return;
    }
    const int32_t stage = Arg_GetInt32(args, 0);
    if (stage < 0 || stage >= kSamplerStages) return;
    SetSampler(S.kind, stage, &args[1]);
}

constexpr SamplerSetter kSetFilter{Sampler::Filter, "gpu_set_texfilter() - should be passed a single parameter",
                                   "gpu_set_texfilter_ext() - incorrect number of parameters, should be (stage,linear)"};
constexpr SamplerSetter kSetRepeat{Sampler::Repeat, "gpu_set_texrepeat() - should be passed a single parameter",
                                   "gpu_set_texrepeat_ext() - incorrect number of parameters, should be (stage,repeat)"};
constexpr SamplerSetter kSetMipFilter{
    Sampler::MipFilter, "gpu_set_texmipfilter() - should be passed a single parameter",
    "gpu_set_texmipfilter_ext() - incorrect number of parameters, should be (stage,filter)"};
constexpr SamplerSetter kSetMipBias{Sampler::MipBias, "gpu_set_texmipbias() - should be passed a single parameter",
                                    "gpu_set_texmipbias_ext() - incorrect number of parameters, should be (stage,bias)"};
constexpr SamplerSetter kSetMinMip{Sampler::MinMip, "gpu_set_texminmip() - should be passed a single parameter",
                                   "gpu_set_texminmip_ext() - incorrect number of parameters, should be (stage,minmip)"};
constexpr SamplerSetter kSetMaxMip{Sampler::MaxMip, "gpu_set_texmaxmip() - should be passed a single parameter",
                                   "gpu_set_texmaxmip_ext() - incorrect number of parameters, should be (stage,maxmip)"};
constexpr SamplerSetter kSetMaxAniso{
    Sampler::MaxAniso, "gpu_set_texmaxaniso() - should be passed a single parameter",
    "gpu_set_texmaxaniso_ext() - incorrect number of parameters, should be (stage,maxaniso)"};
constexpr SamplerSetter kSetMipEnable{
    Sampler::MipEnable, "gpu_set_texmipenable() - should be passed a single parameter",
    "gpu_set_texmipenable_ext() - incorrect number of parameters, should be (stage,mipenable)"};

// ---------------------------------------------------------------- getters

// Render-state getters: the state as 1/0 or as its number.
struct RenderGetter {
    int state;
    bool asBool;
    const char* text;
};

template <const RenderGetter& G>
void F_GetRender(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    Result_SetReal(result, 0);
    if (!None(argc, G.text)) return;
    const uint32_t v = RS(G.state);
    Result_SetReal(result, G.asBool ? (v != 0 ? 1.0 : 0.0) : double(v));
}

constexpr RenderGetter kGetBlendEnable{RS_BlendEnable, true, "gpu_get_blendenable() - shouldn't take any arguments"};
constexpr RenderGetter kGetZTestEnable{RS_ZTestEnable, true, "gpu_get_ztestenable() - shouldn't take any arguments"};
constexpr RenderGetter kGetZWriteEnable{RS_ZWriteEnable, true, "gpu_get_zwriteenable() - shouldn't take any arguments"};
constexpr RenderGetter kGetAlphaTestEnable{RS_AlphaTestEnable, true,
                                           "gpu_get_alphatestenable() - shouldn't take any arguments"};
constexpr RenderGetter kGetZFunc{RS_ZFunc, false, "gpu_get_zfunc() - shouldn't take any arguments"};
constexpr RenderGetter kGetCullMode{RS_CullMode, false, "gpu_get_cullmode() - shouldn't take any arguments"};
constexpr RenderGetter kGetAlphaTestRef{RS_AlphaTestRef, false, "gpu_get_alphatestref() - shouldn't take any arguments"};
constexpr RenderGetter kGetAlphaTestFunc{RS_AlphaTestFunc, false,
                                         "gpu_get_alphatestfunc() - shouldn't take any arguments"};
constexpr RenderGetter kGetSrc{RS_SrcBlend, false, "gpu_get_blendmode_src() - shouldn't take any arguments"};
constexpr RenderGetter kGetDest{RS_DestBlend, false, "gpu_get_blendmode_dest() - shouldn't take any arguments"};
constexpr RenderGetter kGetSrcAlpha{RS_SrcBlendAlpha, false, "gpu_get_blendmode_srcalpha() - shouldn't take any arguments"};
constexpr RenderGetter kGetDestAlpha{RS_DestBlendAlpha, false,
                                     "gpu_get_blendmode_destalpha() - shouldn't take any arguments"};

void F_GetBlendMode(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    Result_SetReal(result, -1);
    if (!None(argc, "gpu_get_blendmode() - shouldn't take any arguments")) return;
    for (int mode = 0; mode < 4; ++mode) {
        uint32_t src, dest;
        BlendModeFactors(mode, &src, &dest);
        if (RS(RS_SrcBlend) == src && RS(RS_DestBlend) == dest && RS(RS_SrcBlendAlpha) == src &&
            RS(RS_DestBlendAlpha) == dest) {
            Result_SetReal(result, mode);
            return;
        }
    }
}

void F_GetBlendModeExt(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    Result_SetReal(result, -1);
    if (!None(argc, "gpu_get_blendmode_ext() - shouldn't take any arguments")) return;
    ReturnReals(result, {double(RS(RS_SrcBlend)), double(RS(RS_DestBlend))});
}

void F_GetBlendModeExtSepAlpha(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    Result_SetReal(result, -1);
    if (!None(argc, "gpu_get_blendmode_ext_sepalpha() - shouldn't take any arguments")) return;
    ReturnReals(result, {double(RS(RS_SrcBlend)), double(RS(RS_DestBlend)), double(RS(RS_SrcBlendAlpha)),
                         double(RS(RS_DestBlendAlpha))});
}

void F_GetColourWriteEnable(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    Result_SetReal(result, 0);
    if (!None(argc, "gpu_get_colorwriteenable_r() - shouldn't take any arguments")) return;
    const uint32_t m = RS(RS_ColorWriteEnable);
    ReturnReals(result, {double(m & 1), double((m >> 1) & 1), double((m >> 2) & 1), double((m >> 3) & 1)});
}

void F_GetFog(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    ReturnReals(result, {RS(RS_FogEnable) != 0 ? 1.0 : 0.0, double(RS(RS_FogColor)),
                         double(GPUState_GetRenderStateFloat(RS_FogStart)), double(GPUState_GetRenderStateFloat(RS_FogEnd))});
}

// Sampler getters: stage 0 for the plain form, the stage argument for _ext.
enum class SamplerValue { Filter, Repeat, Word, Float };
struct SamplerGetter {
    int state;
    SamplerValue value;
    double neutral;
    const char* text;
    const char* textExt;
};

void ReturnSampler(RValue& result, const SamplerGetter& g, int stage)
{
    const uint32_t v = GPUState_GetSamplerState(stage, g.state);
    switch (g.value) {
    case SamplerValue::Filter: Result_SetReal(result, v == 1 ? 1 : 0); break;
    case SamplerValue::Repeat: Result_SetReal(result, v == 0 ? 1 : 0); break;
    case SamplerValue::Word: Result_SetReal(result, double(v)); break;
    case SamplerValue::Float: Result_SetReal(result, double(GPUState_GetSamplerStateFloat(stage, g.state))); break;
    }
}

template <const SamplerGetter& G>
void F_GetSampler(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    Result_SetReal(result, G.neutral);
    if (!None(argc, G.text)) return;
    ReturnSampler(result, G, 0);
}

template <const SamplerGetter& G>
void F_GetSamplerExt(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Result_SetReal(result, G.neutral);
    if (!One(argc, G.textExt)) return;
    const int32_t stage = Arg_GetInt32(args, 0);
    if (stage < 0 || stage >= kSamplerStages) return;
    ReturnSampler(result, G, stage);
}

constexpr SamplerGetter kGetFilter{SS_MagFilter, SamplerValue::Filter, 0, "gpu_get_texfilter() - shouldn't take any arguments",
                                   "gpu_get_texfilter_ext() - wrong number of arguments - should take stage index"};
constexpr SamplerGetter kGetRepeat{SS_AddressU, SamplerValue::Repeat, 0, "gpu_get_texrepeat() - shouldn't take any arguments",
                                   "gpu_get_texrepeat_ext() - wrong number of arguments - should take stage index"};
constexpr SamplerGetter kGetMipFilter{
    SS_MipFilter, SamplerValue::Word, -1, "gpu_get_texmipfilter() - shouldn't take any arguments",
    "gpu_get_texmipfilter_ext() - incorrect number of parameters, should take stage index"};
constexpr SamplerGetter kGetMipBias{SS_MipBias, SamplerValue::Float, -1, "gpu_get_texmipbias() - shouldn't take any parameters",
                                    "gpu_get_texmipbias_ext() - incorrect number of parameters, should take stage index"};
constexpr SamplerGetter kGetMinMip{SS_MinMip, SamplerValue::Float, -1, "gpu_get_texminmip() - shouldn't take any parameters",
                                   "gpu_get_texminmip_ext() - incorrect number of parameters, should take stage index"};
constexpr SamplerGetter kGetMaxMip{SS_MaxMip, SamplerValue::Float, -1, "gpu_get_texmaxmip() - shouldn't take any parameters",
                                   "gpu_get_texmaxmip_ext() - should take stage index"};
constexpr SamplerGetter kGetMaxAniso{SS_MaxAniso, SamplerValue::Word, -1,
                                     "gpu_get_texmaxaniso() - shouldn't take any parameters",
                                     "gpu_get_texmaxaniso_ext() - should take stage index"};
constexpr SamplerGetter kGetMipEnable{SS_MipEnable, SamplerValue::Word, -1,
                                      "gpu_get_texmipenable() - shouldn't take any parameters",
                                      "gpu_get_texmipenable_ext() - should take stage index"};

// ---------------------------------------------------------------- the whole state

void F_PushState(RValue&, CInstance*, CInstance*, int, RValue*) { GPUState_Push(); }
void F_PopState(RValue&, CInstance*, CInstance*, int, RValue*) { GPUState_Pop(); }

double StateNumber(bool isFloat, uint32_t word)
{
    float f;
    static_assert(sizeof f == sizeof word, "float word");
    std::memcpy(&f, &word, sizeof f);
    return isFloat ? double(f) : double(word);
}

void F_GetState(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    MutexLock lock(Ds_Mutex());
    const int id = DsMap_CreateFromPairs(0, nullptr);
    CDS_Map* map = DsMap_Get(id);
    Result_SetReal(result, id);
    if (!map) return;
    for (const GPUStateKey& k : kRenderStateKeys) map->AddNamed(k.name, StateNumber(k.isFloat, RS(k.id)));
    char key[32];
    for (const GPUStateKey& k : kSamplerStateKeys)
        for (int stage = 0; stage < kSamplerStages; ++stage) {
            std::snprintf(key, sizeof key, "%s%d", k.name, stage);
            map->AddNamed(key, StateNumber(k.isFloat, GPUState_GetSamplerState(stage, k.id)));
        }
}

// One entry of a state map: a render key sets that state, a sampler key
// followed by a stage 0..7 sets that stage's state; other entries (keys that
// are not strings, stages outside the eight) are skipped.
void SetStateEntry(const CDS_MapEntry& e)
{
    if (e.key.Kind() != VALUE_STRING) return;
    const char* name = RValue_GetStringText(&e.key);
    if (!name) return;
    if (const GPUStateKey* k = GPUState_FindRenderKey(name)) {
        if (k->isFloat) GPUState_SetRenderStateFloat(k->id, Arg_GetFloat(&e.value, 0));
        else SetRS(k->id, uint32_t(Arg_GetInt32(&e.value, 0)));
        return;
    }
    const GPUStateKey* k = nullptr;
    int stage = -1;
    if (!GPUState_MatchSamplerKey(name, &k, &stage) || stage < 0 || stage >= kSamplerStages) return;
    if (k->isFloat) GPUState_SetSamplerStateFloat(stage, k->id, Arg_GetFloat(&e.value, 0));
    else GPUState_SetSamplerState(stage, k->id, uint32_t(Arg_GetInt32(&e.value, 0)));
}

void F_SetState(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Result_SetReal(result, -1);
    if (!One(argc, "gpu_set_state() - wrong number of arguments - should take ds_map")) return;
    MutexLock lock(Ds_Mutex());
    CDS_Map* map = DsMap_Get(Arg_GetInt32(args, 0));
    if (!map) {
        Refuse("gpu_set_state() - ds_map index is invalid");
        return;
    }
    map->ForEachEntry([](CDS_MapEntry* e) {
        SetStateEntry(*e);
        return true;
    });
}

// ---------------------------------------------------------------- flushes and the legacy switch

void F_DrawFlush(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    GR_Batch_Flush();
    Result_SetReal(result, 0);
}

void F_DrawTextureFlush(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    GR_Batch_Flush();
    Texture_FlushAll(false);
    DebugOutput_QueueForDebugger(4, "Flushed all textures");
    Result_SetReal(result, 0);
}

void F_EnableAlphaBlend(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    if (argc < 1) return;
    SetRS(RS_BlendEnable, uint32_t(Arg_GetInt32(args, 0)));
}

const BuiltinTableRow kGpuRows[] = {
    {"gpu_set_blendenable", F_SetSingle<kBlendEnable>, 1},
    {"gpu_set_ztestenable", F_SetSingle<kZTestEnable>, 1},
    {"gpu_set_zfunc", F_SetSingle<kZFunc>, 1},
    {"gpu_set_zwriteenable", F_SetSingle<kZWriteEnable>, 1},
    {"gpu_set_fog", F_SetFog, -1},
    {"gpu_set_cullmode", F_SetSingle<kCullMode>, 1},
    {"gpu_set_blendmode", F_SetBlendMode, 1},
    {"gpu_set_blendmode_ext", F_SetBlendModeExt, -1},
    {"gpu_set_blendmode_ext_sepalpha", F_SetBlendModeExtSepAlpha, -1},
    {"gpu_set_colorwriteenable", F_SetColourWriteEnable, -1},
    {"gpu_set_colourwriteenable", F_SetColourWriteEnable, -1},
    {"gpu_set_alphatestenable", F_SetSingle<kAlphaTestEnable>, 1},
    {"gpu_set_alphatestref", F_SetSingle<kAlphaTestRef>, 1},
    {"gpu_set_alphatestfunc", F_SetSingle<kAlphaTestFunc>, 1},
    {"gpu_set_texfilter", F_SetSamplerAll<kSetFilter>, 1},
    {"gpu_set_texfilter_ext", F_SetSamplerExt<kSetFilter>, 2},
    {"gpu_set_texrepeat", F_SetSamplerAll<kSetRepeat>, 1},
    {"gpu_set_texrepeat_ext", F_SetSamplerExt<kSetRepeat>, 2},
    {"gpu_set_tex_filter", F_SetSamplerAll<kSetFilter>, 1},
    {"gpu_set_tex_filter_ext", F_SetSamplerExt<kSetFilter>, 2},
    {"gpu_set_tex_repeat", F_SetSamplerAll<kSetRepeat>, 1},
    {"gpu_set_tex_repeat_ext", F_SetSamplerExt<kSetRepeat>, 2},
    {"gpu_set_tex_mip_filter", F_SetSamplerAll<kSetMipFilter>, 1},
    {"gpu_set_tex_mip_filter_ext", F_SetSamplerExt<kSetMipFilter>, 2},
    {"gpu_set_tex_mip_bias", F_SetSamplerAll<kSetMipBias>, 1},
    {"gpu_set_tex_mip_bias_ext", F_SetSamplerExt<kSetMipBias>, 2},
    {"gpu_set_tex_min_mip", F_SetSamplerAll<kSetMinMip>, 1},
    {"gpu_set_tex_min_mip_ext", F_SetSamplerExt<kSetMinMip>, 2},
    {"gpu_set_tex_max_mip", F_SetSamplerAll<kSetMaxMip>, 1},
    {"gpu_set_tex_max_mip_ext", F_SetSamplerExt<kSetMaxMip>, 2},
    {"gpu_set_tex_max_aniso", F_SetSamplerAll<kSetMaxAniso>, 1},
    {"gpu_set_tex_max_aniso_ext", F_SetSamplerExt<kSetMaxAniso>, 2},
    {"gpu_set_tex_mip_enable", F_SetSamplerAll<kSetMipEnable>, 1},
    {"gpu_set_tex_mip_enable_ext", F_SetSamplerExt<kSetMipEnable>, 2},
    {"gpu_get_blendenable", F_GetRender<kGetBlendEnable>, 0},
    {"gpu_get_ztestenable", F_GetRender<kGetZTestEnable>, 0},
    {"gpu_get_zfunc", F_GetRender<kGetZFunc>, 0},
    {"gpu_get_zwriteenable", F_GetRender<kGetZWriteEnable>, 0},
    {"gpu_get_fog", F_GetFog, 0},
    {"gpu_get_cullmode", F_GetRender<kGetCullMode>, 0},
    {"gpu_get_blendmode", F_GetBlendMode, 0},
    {"gpu_get_blendmode_ext", F_GetBlendModeExt, 0},
    {"gpu_get_blendmode_ext_sepalpha", F_GetBlendModeExtSepAlpha, 0},
    {"gpu_get_blendmode_src", F_GetRender<kGetSrc>, 0},
    {"gpu_get_blendmode_dest", F_GetRender<kGetDest>, 0},
    {"gpu_get_blendmode_srcalpha", F_GetRender<kGetSrcAlpha>, 0},
    {"gpu_get_blendmode_destalpha", F_GetRender<kGetDestAlpha>, 0},
    {"gpu_get_colorwriteenable", F_GetColourWriteEnable, 0},
    {"gpu_get_colourwriteenable", F_GetColourWriteEnable, 0},
    {"gpu_get_alphatestenable", F_GetRender<kGetAlphaTestEnable>, 0},
    {"gpu_get_alphatestref", F_GetRender<kGetAlphaTestRef>, 0},
    {"gpu_get_alphatestfunc", F_GetRender<kGetAlphaTestFunc>, 0},
    {"gpu_get_texfilter", F_GetSampler<kGetFilter>, 0},
    {"gpu_get_texfilter_ext", F_GetSamplerExt<kGetFilter>, 1},
    {"gpu_get_texrepeat", F_GetSampler<kGetRepeat>, 0},
    {"gpu_get_texrepeat_ext", F_GetSamplerExt<kGetRepeat>, 1},
    {"gpu_get_tex_filter", F_GetSampler<kGetFilter>, 0},
    {"gpu_get_tex_filter_ext", F_GetSamplerExt<kGetFilter>, 1},
    {"gpu_get_tex_repeat", F_GetSampler<kGetRepeat>, 0},
    {"gpu_get_tex_repeat_ext", F_GetSamplerExt<kGetRepeat>, 1},
    {"gpu_get_tex_mip_filter", F_GetSampler<kGetMipFilter>, 0},
    {"gpu_get_tex_mip_filter_ext", F_GetSamplerExt<kGetMipFilter>, 1},
    {"gpu_get_tex_mip_bias", F_GetSampler<kGetMipBias>, 0},
    {"gpu_get_tex_mip_bias_ext", F_GetSamplerExt<kGetMipBias>, 1},
    {"gpu_get_tex_min_mip", F_GetSampler<kGetMinMip>, 0},
    {"gpu_get_tex_min_mip_ext", F_GetSamplerExt<kGetMinMip>, 1},
    {"gpu_get_tex_max_mip", F_GetSampler<kGetMaxMip>, 0},
    {"gpu_get_tex_max_mip_ext", F_GetSamplerExt<kGetMaxMip>, 1},
    // Registered with the counts the routines take (no argument, the stage).
    {"gpu_get_tex_max_aniso", F_GetSampler<kGetMaxAniso>, 0},
    {"gpu_get_tex_max_aniso_ext", F_GetSamplerExt<kGetMaxAniso>, 1},
    {"gpu_get_tex_mip_enable", F_GetSampler<kGetMipEnable>, 0},
    {"gpu_get_tex_mip_enable_ext", F_GetSamplerExt<kGetMipEnable>, 1},
    {"gpu_push_state", F_PushState, 0},
    {"gpu_pop_state", F_PopState, 0},
    {"gpu_get_state", F_GetState, 0},
    {"gpu_set_state", F_SetState, 1},
};

const BuiltinTableRow kFlushRows[] = {
    {"draw_texture_flush", F_DrawTextureFlush, 0},
    {"draw_flush", F_DrawFlush, 0},
};

const BuiltinTableRow kAlphaBlendRows[] = {
    {"Trevant_EnableAlphaBlend", F_EnableAlphaBlend, 1},
    {"draw_enable_alphablend", F_EnableAlphaBlend, 1},
};
}  // namespace

void GPU_RegisterBuiltins() { Function_AddTable(kGpuRows, 1); }
void GPU_RegisterFlushBuiltins() { Function_AddTable(kFlushRows, 1); }
void GPU_RegisterAlphaBlendBuiltins() { Function_AddTable(kAlphaBlendRows, 1); }
