#pragma once
// The state manager: one descriptor value per device setting, fed by the GPU
// state record's flush, turned into blend, depth-stencil, rasterizer and
// sampler objects and into the constant buffers the built-in programs read.
// Only dirty groups are rebuilt, and only just before a draw.
#include <cstdint>

struct Matrix;

// Dirty groups.
enum StateGroup : uint32_t {
    SG_MatrixConstants = 0x1,
    SG_Blend = 0x2,
    SG_DepthStencil = 0x4,
    SG_Rasterizer = 0x8,
    SG_Sampler0 = 0x10,  // << stage, 8 stages
    SG_PixelConstants = 0x1000,
    SG_VertexConstants = 0x2000,
    SG_LightConstants = 0x4000,
};
constexpr uint32_t kStateConstantGroups = 0x7001;
constexpr uint32_t kStateSamplerGroups = 0xFF0;

struct SamplerDescriptor {
    uint32_t magFilter, minFilter, mipFilter, addressU, addressV;
    uint32_t minMip, maxMip, mipBias;  // float bits
    uint32_t maxAniso;
};

struct StateDescriptors {
    uint32_t srcBlend, destBlend, srcBlendAlpha, destBlendAlpha;
    uint32_t colourWrite;
    uint8_t blendEnable, depthEnable, depthWrite, alphaTestEnable;
    uint32_t depthFunc, lighting, cullMode, fillMode;
    SamplerDescriptor stage[8];
    uint32_t alphaRef, fogEnable, fogColour;
    float fogStart, fogEnd;
    uint32_t stencilEnable, stencilRef, stencilReadMask, stencilWriteMask;
    uint32_t stencilFunc, stencilFail, stencilZFail, stencilPass;
};

// The constant-buffer images (byte-exact layouts the built-in programs read).
struct MatrixConstants {
    float world[16], worldView[16], worldViewProj[16];
};
struct VertexMaterialConstants {
    int32_t lightingEnable, fogEnable;
    float fogStart, rcpFogRange;
};
struct LightEntry {
    float vec[3], range;  // direction or position, then range
    float colour[4];
};
struct LightConstants {
    float ambient[4];
    LightEntry dir[8];
    LightEntry point[8];
};
struct PixelMaterialConstants {
    int32_t fogEnable;
    float fogColour[3];
    int32_t alphaTestEnable;
    float alphaRef;
    float pad[2];
};
static_assert(sizeof(MatrixConstants) == 192, "matrix constants");
static_assert(sizeof(VertexMaterialConstants) == 16, "vertex material constants");
static_assert(sizeof(LightConstants) == 528, "light constants");
static_assert(sizeof(PixelMaterialConstants) == 32, "pixel material constants");

const StateDescriptors& StateManager_Descriptors();
uint32_t StateManager_DirtyMask();
void StateManager_MarkDirty(uint32_t groups);
bool StateManager_LightingOn();
// The blend of ordinary drawing: colour by source alpha over inverse source
// alpha, alpha by source alpha (or one) over inverse source alpha.
bool StateManager_NormalBlend();
// While set, the blend state is made with blending off: the batch sets it
// for each of its draws, on for a draw whose pixels are all either opaque or
// cut away, where blending would give the same pixels.
void StateManager_SetBlendOff(bool off);

// Value translations of the device settings.
uint32_t State_ColourBlend(uint32_t v);
uint32_t State_AlphaBlend(uint32_t v);
uint32_t State_Compare(uint32_t v);
uint32_t State_StencilOp(uint32_t v);

void GR_ResetStateDescriptors();
void GR_SaveStateDescriptors();
void GR_RestoreStateDescriptors();
// Rebuilds and binds the dirty groups; with constants the built-in constant
// buffers are uploaded too, otherwise they stay dirty for a later draw.
void GR_ApplyStates(bool withConstants);
void GR_ReleaseStateObjects();
void GR_ReleaseAllStateObjects();

// Constant-buffer contents kept by their owners.
void StateManager_SetMatrices(const Matrix* world, const Matrix* worldView, const Matrix* worldViewProj);
void StateManager_SetLights(const LightConstants& lights);
const LightConstants& StateManager_Lights();

// The texture stages tell the sampler rule which stages hold a texture.
void StateManager_SetStageBound(int stage, bool bound);
