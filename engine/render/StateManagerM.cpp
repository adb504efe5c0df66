#include "render/StateManagerM.h"

#include "render/VertexBuilderM.h"

#include <cmath>
#include <cstring>

#include "render/Matrix_Main.h"
#include "runtime/Console.h"
#include "runtime/Hash_String.h"
#include "render/Window_Views.h"

GPUStateRecord g_GPUState;
GPUStateCompanions g_GPUCompanions;
bool g_GRDeviceReady = false;
bool g_GR3DMode = false;

namespace {
uint32_t FloatBits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}
float BitsFloat(uint32_t u)
{
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

// Render-state defaults by id.
const uint32_t kRenderDefaults[kRenderStateCount] = {
    0, 0, 3, 2, 1, 0, 5, 6, 0, 4,                 // 0..9
    0, 5, 1, 0, 0, 0, 1, 0, 0x3F800000u, 0,       // 10..19 (fogend 1.0)
    0, 0, 0, 3, 15, 0, 1, 1, 1, 8,                // 20..29
    0, 0xFFFFFFFFu, 0xFFFFFFFFu, 0, 5, 6,         // 30..35
};
// Sampler-state defaults by state number (maxmip 16.0).
const uint32_t kSamplerDefaults[kSamplerStatesPerStage] = {1, 1, 0, 0, 1, 0, 0x41800000u, 0, 16, 2};

// The state manager (StateObjectsM) receives flushed values.
GPUStateFlushTarget s_stateManager = {GR_SetRenderState, GR_SetSamplerState};
GPUStateFlushTarget s_target = s_stateManager;

bool SamplerBit(int index) { return (g_GPUState.samplerDirty[index >> 6] >> (index & 63)) & 1u; }
void SetSamplerBit(int index, bool on)
{
    uint64_t bit = uint64_t(1) << (index & 63);
    if (on)
        g_GPUState.samplerDirty[index >> 6] |= bit;
    else
        g_GPUState.samplerDirty[index >> 6] &= ~bit;
}
void UpdateCombined()
{
    g_GPUState.combinedDirty = g_GPUState.renderDirty | g_GPUState.samplerDirty[0] | g_GPUState.samplerDirty[1];
}

void ChangeRender(int id, uint32_t value)
{
    GPUStateRecord& s = g_GPUState;
    if (s.wantedRender[id] == value) return;
    uint64_t bit = uint64_t(1) << id;
    if (value != s.appliedRender[id])
        s.renderDirty |= bit;
    else
        s.renderDirty &= ~bit;
    s.wantedRender[id] = value;
}
void ChangeSampler(int index, uint32_t value)
{
    GPUStateRecord& s = g_GPUState;
    if (s.wantedSampler[index] == value) return;
    SetSamplerBit(index, value != s.appliedSampler[index]);
    s.wantedSampler[index] = value;
}

// Truncated to a 32-bit integer and cut to its low 16 bits, sign kept; values
// without an integer form count as 0.
int16_t ToInt16(double v)
{
    if (!(std::fabs(v) < 9.0e18)) return 0;
    return int16_t(uint16_t(uint64_t(int64_t(v))));
}

GRRect s_visibleArea = {0, 0, 0, 0};
GRRect s_cullBounds = {0, 0, 0, 0};
}  // namespace

GRRectF g_GRCullBoundsF = {0.0f, 0.0f, 0.0f, 0.0f};

void GPUState_SetFlushTarget(const GPUStateFlushTarget* target) { s_target = target ? *target : s_stateManager; }

void GPUState_SetRenderState(int id, uint32_t value)
{
    if (id < 0 || id >= kRenderStateCount) return;
    ChangeRender(id, value);
    UpdateCombined();
}

void GPUState_SetSamplerState(int stage, int state, uint32_t value)
{
    if (stage < 0 || stage >= kSamplerStages || state < 0 || state >= kSamplerStatesPerStage) return;
    ChangeSampler(stage * kSamplerStatesPerStage + state, value);
    UpdateCombined();
}

uint32_t GPUState_GetRenderState(int id)
{
    if (id < 0 || id >= kRenderStateCount) return 0;
    return g_GPUState.wantedRender[id];
}

uint32_t GPUState_GetSamplerState(int stage, int state)
{
    if (stage < 0 || stage >= kSamplerStages || state < 0 || state >= kSamplerStatesPerStage) return 0;
    return g_GPUState.wantedSampler[stage * kSamplerStatesPerStage + state];
}

void GPUState_SetRenderStateFloat(int id, float value) { GPUState_SetRenderState(id, FloatBits(value)); }
void GPUState_SetSamplerStateFloat(int stage, int state, float value)
{
    GPUState_SetSamplerState(stage, state, FloatBits(value));
}
float GPUState_GetRenderStateFloat(int id) { return BitsFloat(GPUState_GetRenderState(id)); }
float GPUState_GetSamplerStateFloat(int stage, int state) { return BitsFloat(GPUState_GetSamplerState(stage, state)); }

bool GPUState_IsDirty() { return g_GPUState.combinedDirty != 0; }

void GPUState_Flush()
{
    GPUStateRecord& s = g_GPUState;
    if (s.renderDirty) {
        for (int id = 0; id < kRenderStateCount; ++id) {
            if (!((s.renderDirty >> id) & 1u)) continue;
            if (s_target.renderState) s_target.renderState(id, s.wantedRender[id]);
            s.appliedRender[id] = s.wantedRender[id];
        }
    }
    if (s.samplerDirty[0] | s.samplerDirty[1]) {
        for (int i = 0; i < kSamplerStateCount; ++i) {
            if (!SamplerBit(i)) continue;
            if (s_target.samplerState)
                s_target.samplerState(i / kSamplerStatesPerStage, i % kSamplerStatesPerStage, s.wantedSampler[i]);
            s.appliedSampler[i] = s.wantedSampler[i];
        }
    }
    s.renderDirty = 0;
    s.samplerDirty[0] = s.samplerDirty[1] = 0;
    s.combinedDirty = 0;
}

void GPUState_Apply()
{
    g_GPUState.renderDirty = (uint64_t(1) << kRenderStateCount) - 1;
    g_GPUState.samplerDirty[0] |= (uint64_t(1) << kSamplerStatesPerStage) - 1;
    UpdateCombined();
    GPUState_Flush();
}

void GPUState_Reset()
{
    GPUStateRecord& s = g_GPUState;
    uint32_t keep0Wanted = s.wantedRender[0];
    uint32_t keep0Applied = s.appliedRender[0];
    for (int id = 1; id < kRenderStateCount; ++id) s.appliedRender[id] = s.wantedRender[id] = kRenderDefaults[id];
    s.wantedRender[0] = keep0Wanted;
    s.appliedRender[0] = keep0Applied;
    for (int i = 0; i < kSamplerStateCount; ++i)
        s.appliedSampler[i] = s.wantedSampler[i] = kSamplerDefaults[i % kSamplerStatesPerStage];
    s.renderDirty = (uint64_t(1) << kRenderStateCount) - 1;
    s.samplerDirty[0] = ~uint64_t(0);
    s.samplerDirty[1] = (uint64_t(1) << (kSamplerStateCount - 64)) - 1;
    UpdateCombined();
    s.stack.count = 0;
    GPUStateCompanions& c = g_GPUCompanions;
    for (int i = 0; i < kSamplerStages; ++i) {
        c.interpolation[i] = 1;
        c.repeat[i] = 0;
    }
    c.perspective = 1;
    c.hidden = 1;
    c.fogEnabled = false;
    c.fogColour = 0;
    c.fogStart = 0.0f;
    c.fogEnd = 1.0f;
}

void GPUState_Push()
{
    GPUStateRecord& s = g_GPUState;
    if (s.stack.count >= kGPUStateStackDepth) {
        g_DebugConsole->Output("GPU state stack has run out of space\n");
        return;
    }
    uint32_t* e = s.stack.entries[s.stack.count];
    std::memcpy(e, s.wantedRender, sizeof s.wantedRender);
    std::memcpy(e + kRenderStateCount, s.wantedSampler, sizeof s.wantedSampler);
    ++s.stack.count;
}

void GPUState_Pop()
{
    GPUStateRecord& s = g_GPUState;
    if (s.stack.count <= 0) {
        g_DebugConsole->Output("Attempting to drop below bottom of GPU state stack\n");
        s.stack.count = 0;
    } else {
        --s.stack.count;
    }
    const uint32_t* e = s.stack.entries[s.stack.count];
    for (int id = 0; id < kRenderStateCount; ++id) ChangeRender(id, e[id]);
    for (int i = 0; i < kSamplerStateCount; ++i) ChangeSampler(i, e[kRenderStateCount + i]);
    UpdateCombined();
}

void GPUState_WriteRenderStates(uint8_t out[140])
{
    for (int id = 1; id < kRenderStateCount; ++id) {
        uint32_t v = g_GPUState.wantedRender[id];
        uint8_t* p = out + (id - 1) * 4;
        p[0] = uint8_t(v);
        p[1] = uint8_t(v >> 8);
        p[2] = uint8_t(v >> 16);
        p[3] = uint8_t(v >> 24);
    }
}

// ---------------------------------------------------------------- keys

const GPUStateKey kRenderStateKeys[kRenderStateKeyCount] = {
    {"blendenable", RS_BlendEnable, false},       {"ztestenable", RS_ZTestEnable, false},
    {"zfunc", RS_ZFunc, false},                   {"zwriteenable", RS_ZWriteEnable, false},
    {"fogenable", RS_FogEnable, false},           {"fogcolor", RS_FogColor, false},
    {"fogstart", RS_FogStart, true},              {"fogend", RS_FogEnd, true},
    {"cullmode", RS_CullMode, false},             {"srcblend", RS_SrcBlend, false},
    {"destblend", RS_DestBlend, false},           {"srcblendalpha", RS_SrcBlendAlpha, false},
    {"destblendalpha", RS_DestBlendAlpha, false}, {"sepalphaenable", RS_SepAlphaEnable, false},
    {"colorwriteenable", RS_ColorWriteEnable, false}, {"alphatestenable", RS_AlphaTestEnable, false},
    {"alphatestref", RS_AlphaTestRef, false},     {"alphatestfunc", RS_AlphaTestFunc, false},
};

const GPUStateKey kSamplerStateKeys[kSamplerStateKeyCount] = {
    {"magfilter", SS_MagFilter, false}, {"minfilter", SS_MinFilter, false}, {"mipfilter", SS_MipFilter, false},
    {"addressu", SS_AddressU, false},   {"addressv", SS_AddressV, false},   {"mipmip", SS_MinMip, true},
    {"maxmip", SS_MaxMip, true},        {"mipbias", SS_MipBias, true},      {"maxaniso", SS_MaxAniso, false},
    {"mipenable", SS_MipEnable, false},
};

namespace {
// Open-addressed table of the render keys by their text hash (built once).
constexpr int kKeySlots = 64;
int8_t s_keySlot[kKeySlots];
bool s_keysBuilt = false;
void BuildKeyTable()
{
    std::memset(s_keySlot, -1, sizeof s_keySlot);
    for (int i = 0; i < kRenderStateKeyCount; ++i) {
        uint32_t h = Hash_String(kRenderStateKeys[i].name) & (kKeySlots - 1);
        while (s_keySlot[h] >= 0) h = (h + 1) & (kKeySlots - 1);
        s_keySlot[h] = int8_t(i);
    }
    s_keysBuilt = true;
}
}  // namespace

const GPUStateKey* GPUState_FindRenderKey(const char* name)
{
    if (!name) return nullptr;
    if (!s_keysBuilt) BuildKeyTable();
    uint32_t h = Hash_String(name) & (kKeySlots - 1);
    while (s_keySlot[h] >= 0) {
        const GPUStateKey* k = &kRenderStateKeys[s_keySlot[h]];
        if (std::strcmp(k->name, name) == 0) return k;
        h = (h + 1) & (kKeySlots - 1);
    }
    return nullptr;
}

bool GPUState_MatchSamplerKey(const char* key, const GPUStateKey** out, int* stage)
{
    if (!key) return false;
    for (const GPUStateKey& k : kSamplerStateKeys) {
        size_t n = std::strlen(k.name);
        if (std::strncmp(key, k.name, n) != 0) continue;
        const char* p = key + n;
        if (*p < '0' || *p > '9') return false;
        long v = 0;
        while (*p >= '0' && *p <= '9' && v < 100000) v = v * 10 + (*p++ - '0');
        *out = &k;
        *stage = int(v);
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- setters

void GR_SetBlendMode(int mode)
{
    uint32_t src = 5, dest = 6;
    switch (mode) {
    case 1: src = 5; dest = 2; break;
    case 2: src = 5; dest = 4; break;
    case 3: src = 1; dest = 4; break;
    default: break;
    }
    GR_SetBlendModeExt(int(src), int(dest));
}

void GR_SetBlendModeExt(int src, int dest)
{
    GPUState_SetRenderState(RS_SrcBlend, uint32_t(src));
    GPUState_SetRenderState(RS_DestBlend, uint32_t(dest));
    GPUState_SetRenderState(RS_SrcBlendAlpha, uint32_t(src));
    GPUState_SetRenderState(RS_DestBlendAlpha, uint32_t(dest));
}

void GR_SetColourWrite(bool r, bool g, bool b, bool a)
{
    GPUState_SetRenderState(RS_ColorWriteEnable, (r ? 1u : 0u) | (g ? 2u : 0u) | (b ? 4u : 0u) | (a ? 8u : 0u));
}

void GR_SetAlphaTest(bool on)
{
    if (!g_GRDeviceReady) return;
    GPUState_SetRenderState(RS_AlphaTestEnable, on ? 1u : 0u);
}

void GR_SetAlphaTestRef(int ref) { GPUState_SetRenderState(RS_AlphaTestRef, uint32_t(ref)); }
bool GR_GetAlphaTest() { return GPUState_GetRenderState(RS_AlphaTestEnable) != 0; }
int GR_GetAlphaTestRef() { return int(GPUState_GetRenderState(RS_AlphaTestRef)); }
void GR_SetCulling(bool on) { GPUState_SetRenderState(RS_CullMode, on ? 2u : 0u); }
void GR_SetZWrite(bool on) { GPUState_SetRenderState(RS_ZWriteEnable, on ? 1u : 0u); }
void GR_SetShading(bool smooth) { GPUState_SetRenderState(RS_ShadeMode, smooth ? 2u : 1u); }
void GR_SetLighting(bool on) { GPUState_SetRenderState(RS_LightingEnable, on ? 1u : 0u); }

void GR_SetHidden(bool on)
{
    g_GPUCompanions.hidden = on ? 1 : 0;
    GPUState_SetRenderState(RS_ZTestEnable, (g_GR3DMode && on) ? 1u : 0u);
}

void GR_SetPerspective(bool on) { g_GPUCompanions.perspective = on ? 1 : 0; }

void GR_SetFog(bool on, uint32_t colour, double start, double end)
{
    GPUStateCompanions& c = g_GPUCompanions;
    // Start and end travel as 16-bit signed integers.
    c.fogStart = float(ToInt16(start));
    c.fogEnd = float(ToInt16(end));
    c.fogColour = (colour & 0xFFFFFFu) | 0xFF000000u;
    c.fogEnabled = on;
    if (on) {
        GPUState_SetRenderState(RS_FogEnable, 1);
        GPUState_SetRenderState(RS_FogTableMode, 3);
        GPUState_SetRenderState(RS_FogColor, c.fogColour);
        GPUState_SetRenderStateFloat(RS_FogStart, c.fogStart);
        GPUState_SetRenderStateFloat(RS_FogEnd, c.fogEnd);
    } else {
        GPUState_SetRenderState(RS_FogEnable, 0);
    }
}

void GR_SetTextureFilterStage(int stage, bool on)
{
    if (stage < 0 || stage >= kSamplerStages) return;
    g_GPUCompanions.interpolation[stage] = on ? 1 : 0;
    GPUState_SetSamplerState(stage, SS_MagFilter, on ? 1u : 0u);
    GPUState_SetSamplerState(stage, SS_MinFilter, on ? 1u : 0u);
}

void GR_SetTextureFilter(bool on)
{
    for (int s = 0; s < kSamplerStages; ++s) GR_SetTextureFilterStage(s, on);
}

void GR_SetTextureRepeatStage(int stage, bool on)
{
    if (stage < 0 || stage >= kSamplerStages) return;
    g_GPUCompanions.repeat[stage] = on ? 1 : 0;
    GPUState_SetSamplerState(stage, SS_AddressU, on ? 0u : 1u);
    GPUState_SetSamplerState(stage, SS_AddressV, on ? 0u : 1u);
}

void GR_SetTextureRepeat(bool on)
{
    for (int s = 0; s < kSamplerStages; ++s) GR_SetTextureRepeatStage(s, on);
}

bool GR_GetTextureInterpolation() { return g_GPUCompanions.interpolation[0] != 0; }
bool GR_GetTextureRepeat() { return g_GPUCompanions.repeat[0] != 0; }

// ---------------------------------------------------------------- visible area

void GR_SetVisibleArea(float x, float y, float w, float h, float angle)
{
    float l, t, r, b;
    if (std::fabs(angle) < 0.001f) {
        l = x - 0.999f;
        t = y - 0.999f;
        r = x + w + 0.999f;
        b = y + h + 0.999f;
    } else {
        float a = angle * kDegToRad;
        float cw = std::fabs(std::cos(a)) * w + std::fabs(std::sin(a)) * h;
        float ch = std::fabs(std::sin(a)) * w + std::fabs(std::cos(a)) * h;
        l = x + (w - cw) / 2.0f;
        t = y + (h - ch) / 2.0f;
        r = x + (w + cw) / 2.0f;
        b = y + (h + ch) / 2.0f;
    }
    s_visibleArea = {int32_t(l), int32_t(t), int32_t(r), int32_t(b)};
}

GRRect GR_GetVisibleArea() { return s_visibleArea; }

void GR_UpdateCullBounds(const Matrix* world)
{
    if (!GR_ViewChanged()) return;
    Matrix inv = *world;
    Matrix_Invert(&inv);
    const float* m = inv.m;
    const float xs[2] = {float(s_visibleArea.left), float(s_visibleArea.right)};
    const float ys[2] = {float(s_visibleArea.top), float(s_visibleArea.bottom)};
    int32_t minX = 2147483647, minY = 2147483647, maxX = -2147483647 - 1, maxY = -2147483647 - 1;
    for (float x : xs)
        for (float y : ys) {
            int32_t px = int32_t(x * m[0] + y * m[4] + m[12]);
            int32_t py = int32_t(x * m[1] + y * m[5] + m[13]);
            if (px < minX) minX = px;
            if (px > maxX) maxX = px;
            if (py < minY) minY = py;
            if (py > maxY) maxY = py;
        }
    s_cullBounds = {minX, minY, maxX, maxY};
    g_GRCullBoundsF = {float(minX), float(minY), float(maxX), float(maxY)};
    GR_ClearViewChanged();
}

GRRect GR_GetCullBounds() { return s_cullBounds; }

void GR_TextureSetBlending() { GR_Batch_Flush(); }
