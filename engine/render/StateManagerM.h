#pragma once
// The GPU state record: every render state (36) and sampler state (8 stages of
// 10) wanted by the drawing layers and last applied to the device, the dirty
// masks between them, and a stack of 32 saved sets. Nothing reaches the device
// until a flush, which sends only what changed.
#include <cstdint>

constexpr int kRenderStateCount = 36;
constexpr int kSamplerStages = 8;
constexpr int kSamplerStatesPerStage = 10;
constexpr int kSamplerStateCount = kSamplerStages * kSamplerStatesPerStage;
constexpr int kGPUStateStackDepth = 32;
constexpr int kGPUStateEntryWords = kRenderStateCount + kSamplerStateCount;  // 116

// Render state ids.
enum RenderStateId : int {
    RS_ZTestEnable = 1,
    RS_FillMode = 2,
    RS_ShadeMode = 3,
    RS_ZWriteEnable = 4,
    RS_AlphaTestEnable = 5,
    RS_SrcBlend = 6,
    RS_DestBlend = 7,
    RS_CullMode = 8,
    RS_ZFunc = 9,
    RS_AlphaTestRef = 10,
    RS_AlphaTestFunc = 11,
    RS_BlendEnable = 12,
    RS_FogEnable = 13,
    RS_FogColor = 15,
    RS_FogTableMode = 16,
    RS_FogStart = 17,
    RS_FogEnd = 18,
    RS_LightingEnable = 21,
    RS_ColorWriteEnable = 24,
    RS_StencilEnable = 25,
    RS_StencilFail = 26,
    RS_StencilZFail = 27,
    RS_StencilPass = 28,
    RS_StencilFunc = 29,
    RS_StencilRef = 30,
    RS_StencilReadMask = 31,
    RS_StencilWriteMask = 32,
    RS_SepAlphaEnable = 33,
    RS_SrcBlendAlpha = 34,
    RS_DestBlendAlpha = 35,
};

// Sampler state numbers within a stage.
enum SamplerStateId : int {
    SS_MagFilter = 0,
    SS_MinFilter = 1,
    SS_AddressU = 2,
    SS_AddressV = 3,
    SS_MipFilter = 4,
    SS_MinMip = 5,
    SS_MaxMip = 6,
    SS_MipBias = 7,
    SS_MaxAniso = 8,
    SS_MipEnable = 9,
};

struct GPUStateStack {
    uint32_t entries[kGPUStateStackDepth][kGPUStateEntryWords];
    int32_t count;
};

struct GPUStateRecord {
    uint64_t renderDirty;
    uint64_t samplerDirty[2];  // 80 bits: index = stage * 10 + state
    uint64_t combinedDirty;    // non-zero while anything is dirty
    uint32_t appliedRender[kRenderStateCount];
    uint32_t appliedSampler[kSamplerStateCount];
    uint32_t wantedRender[kRenderStateCount];
    uint32_t wantedSampler[kSamplerStateCount];
    GPUStateStack stack;
};
extern GPUStateRecord g_GPUState;

// Companion flags kept beside the record.
struct GPUStateCompanions {
    uint8_t interpolation[kSamplerStages];
    uint8_t repeat[kSamplerStages];
    uint8_t perspective;
    uint8_t hidden;
    bool fogEnabled;
    uint32_t fogColour;
    float fogStart;
    float fogEnd;
};
extern GPUStateCompanions g_GPUCompanions;

// Where a flush sends the changed values: the state manager of the device.
// Tests install recorders; null restores the state manager.
struct GPUStateFlushTarget {
    void (*renderState)(int id, uint32_t value);
    void (*samplerState)(int stage, int state, uint32_t value);
};
void GPUState_SetFlushTarget(const GPUStateFlushTarget* target);

// Set by the display code while a device exists; some setters act only then.
extern bool g_GRDeviceReady;
// Set by the 3-D mode operations while 3-D drawing is on.
extern bool g_GR3DMode;

void GPUState_SetRenderState(int id, uint32_t value);
void GPUState_SetSamplerState(int stage, int state, uint32_t value);
uint32_t GPUState_GetRenderState(int id);
uint32_t GPUState_GetSamplerState(int stage, int state);
void GPUState_SetRenderStateFloat(int id, float value);
void GPUState_SetSamplerStateFloat(int stage, int state, float value);
float GPUState_GetRenderStateFloat(int id);
float GPUState_GetSamplerStateFloat(int stage, int state);
bool GPUState_IsDirty();
void GPUState_Flush();
void GPUState_Apply();
void GPUState_Reset();
void GPUState_Push();
void GPUState_Pop();
// The wanted render states 1..35, 4 bytes each, little-endian (140 bytes).
void GPUState_WriteRenderStates(uint8_t out[140]);

// ---- state-map keys
constexpr int kRenderStateKeyCount = 18;
constexpr int kSamplerStateKeyCount = 10;
struct GPUStateKey {
    const char* name;
    int id;        // render state id, or sampler state number
    bool isFloat;  // the word holds a single-precision float
};
extern const GPUStateKey kRenderStateKeys[kRenderStateKeyCount];
extern const GPUStateKey kSamplerStateKeys[kSamplerStateKeyCount];
// The render-state key of exactly that name, or null.
const GPUStateKey* GPUState_FindRenderKey(const char* name);
// The first sampler key (in table order) that is a prefix of `key`; the
// decimal number after it is the stage (false when no key matches or no
// number follows). The stage is not range-checked.
bool GPUState_MatchSamplerKey(const char* key, const GPUStateKey** out, int* stage);

// ---- setters of the draw and 3-D built-ins
void GR_SetBlendMode(int mode);
void GR_SetBlendModeExt(int src, int dest);
void GR_SetColourWrite(bool r, bool g, bool b, bool a);
void GR_SetAlphaTest(bool on);
void GR_SetAlphaTestRef(int ref);
bool GR_GetAlphaTest();
int GR_GetAlphaTestRef();
void GR_SetCulling(bool on);
void GR_SetZWrite(bool on);
void GR_SetShading(bool smooth);
void GR_SetLighting(bool on);
void GR_SetHidden(bool on);
void GR_SetPerspective(bool on);
void GR_SetFog(bool on, uint32_t colour, double start, double end);
void GR_SetTextureFilter(bool on);
void GR_SetTextureFilterStage(int stage, bool on);
void GR_SetTextureRepeat(bool on);
void GR_SetTextureRepeatStage(int stage, bool on);
bool GR_GetTextureInterpolation();
bool GR_GetTextureRepeat();
// texture_set_blending: the pending vertices are drawn; nothing else changes.
void GR_TextureSetBlending();

// ---- visible area and culling
struct GRRect {
    int32_t left, top, right, bottom;
};
// The visible area of the current view, in room coordinates.
void GR_SetVisibleArea(float x, float y, float w, float h, float angle);
GRRect GR_GetVisibleArea();
// Rebuilds the cull bounds from the visible area through the inverse of the
// world matrix (16 floats) while the view-changed flag is set, then clears it.
struct Matrix;
void GR_UpdateCullBounds(const Matrix* world);
GRRect GR_GetCullBounds();
// The same bounds as floats, kept with them: the sprite cull compares in
// floats on every sprite drawn, and converting once per change spares it.
struct GRRectF {
    float left, top, right, bottom;
};
extern GRRectF g_GRCullBoundsF;

// The state manager's setters that a flush feeds.
void GR_SetRenderState(int id, uint32_t value);
void GR_SetSamplerState(int stage, int state, uint32_t value);
