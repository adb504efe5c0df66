#include "render/StateObjectsM.h"

#include <cstring>

#include "render/GR_Device.h"
#include "render/Matrix_Main.h"
#include "render/StateManagerM.h"
#include "gamedata/Game_Header.h"

namespace {
struct StateManager {
    uint32_t dirty = 0xFFFFFFFFu;
    StateDescriptors d = {};
    StateDescriptors saved = {};
    gfx::Handle blend = 0, depthStencil = 0, rasterizer = 0;
    gfx::Handle sampler[kSamplerStages] = {};
    gfx::Handle cbMatrix = 0, cbPixel = 0, cbVertex = 0, cbLight = 0;
    bool stageBound[kSamplerStages] = {};
    bool blendOff = false;
    MatrixConstants matrices = {};
    LightConstants lights = {};
};
StateManager s_sm;

float Bits(uint32_t u)
{
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

void ReleaseHandle(gfx::Handle* h)
{
    if (*h && GR_D3D_Device) GR_D3D_Device->Release(*h);
    *h = 0;
}

// Uploads one built-in constant buffer, creating it on first use.
void Upload(gfx::Handle* buffer, const void* data, uint32_t bytes)
{
    gfx::Device* dev = GR_D3D_Device;
    if (!*buffer) {
        gfx::BufferDesc desc;
        desc.bytes = bytes;
        desc.usage = gfx::Usage::Default;
        desc.bind = gfx::BindConstantBuffer;
        GR_CHECK(dev->CreateBuffer(desc, data, buffer), "GR_D3D_Device->CreateBuffer");
        return;
    }
    dev->UpdateSubresource(*buffer, 0, nullptr, data, bytes);
}

void DefaultLightEntry(LightEntry* e)
{
    *e = LightEntry{{0, 1, 0}, 1, {0, 0, 0, 0}};
}

void BuildBlend()
{
    const StateDescriptors& d = s_sm.d;
    gfx::BlendDesc desc;
    desc.enable = d.blendEnable != 0 && !s_sm.blendOff;
    desc.src = gfx::Blend(State_ColourBlend(d.srcBlend));
    desc.dest = gfx::Blend(State_ColourBlend(d.destBlend));
    desc.srcAlpha = gfx::Blend(State_AlphaBlend(d.srcBlendAlpha));
    desc.destAlpha = gfx::Blend(State_AlphaBlend(d.destBlendAlpha));
    desc.writeMask = uint8_t(d.colourWrite & 0xF);
    ReleaseHandle(&s_sm.blend);
    GR_CHECK(GR_D3D_Device->CreateBlendState(desc, &s_sm.blend), "GR_D3D_Device->CreateBlendState");
    const float factor[4] = {0, 0, 0, 0};
    GR_D3D_Device->OMSetBlendState(s_sm.blend, factor, 0xFFFFFFFFu);
}

void BuildDepthStencil()
{
    const StateDescriptors& d = s_sm.d;
    gfx::DepthStencilDesc desc;
    desc.depthEnable = d.depthEnable != 0;
    desc.depthWrite = d.depthWrite != 0;
    desc.depthFunc = gfx::Compare(State_Compare(d.depthFunc));
    desc.stencilEnable = d.stencilEnable != 0;
    desc.stencilReadMask = uint8_t(d.stencilReadMask);
    desc.stencilWriteMask = uint8_t(d.stencilWriteMask);
    gfx::StencilFace face;
    face.fail = gfx::StencilOp(State_StencilOp(d.stencilFail));
    face.depthFail = gfx::StencilOp(State_StencilOp(d.stencilZFail));
    face.pass = gfx::StencilOp(State_StencilOp(d.stencilPass));
    face.func = gfx::Compare(State_Compare(d.stencilFunc));
    desc.front = desc.back = face;
    ReleaseHandle(&s_sm.depthStencil);
    GR_CHECK(GR_D3D_Device->CreateDepthStencilState(desc, &s_sm.depthStencil),
             "GR_D3D_Device->CreateDepthStencilState");
    GR_D3D_Device->OMSetDepthStencilState(s_sm.depthStencil, d.stencilRef);
}

void BuildRasterizer()
{
    const StateDescriptors& d = s_sm.d;
    gfx::RasterizerDesc desc;
    desc.fill = (d.fillMode == 1 || d.fillMode == 2) ? gfx::Fill::Wireframe : gfx::Fill::Solid;
    desc.cull = d.cullMode == 1 ? gfx::Cull::Front : d.cullMode == 2 ? gfx::Cull::Back : gfx::Cull::None;
    desc.frontCounterClockwise = false;
    desc.depthClip = true;
    desc.scissor = true;
    ReleaseHandle(&s_sm.rasterizer);
    GR_CHECK(GR_D3D_Device->CreateRasterizerState(desc, &s_sm.rasterizer), "GR_D3D_Device->CreateRasterizerState");
    GR_D3D_Device->RSSetState(s_sm.rasterizer);
}

// Rebuilds the dirty samplers; answers the highest rebuilt stage, -1 for none.
int BuildSamplers()
{
    int highest = -1;
    for (int s = 0; s < kSamplerStages; ++s) {
        if (!(s_sm.dirty & (SG_Sampler0 << s))) continue;
        const SamplerDescriptor& sd = s_sm.d.stage[s];
        gfx::SamplerDesc desc;
        desc.anisotropic = sd.mipFilter == 2;
        desc.minLinear = sd.minFilter == 1;
        desc.magLinear = sd.magFilter == 1;
        desc.mipLinear = sd.mipFilter == 1;
        desc.u = sd.addressU ? gfx::Address::Clamp : gfx::Address::Wrap;
        desc.v = sd.addressV ? gfx::Address::Clamp : gfx::Address::Wrap;
        desc.w = gfx::Address::Clamp;
        desc.mipBias = Bits(sd.mipBias);
        desc.maxAnisotropy = sd.maxAniso;
        desc.minLod = Bits(sd.minMip);
        desc.maxLod = Bits(sd.maxMip);
        ReleaseHandle(&s_sm.sampler[s]);
        CheckHResult(GR_D3D_Device->CreateSamplerState(desc, &s_sm.sampler[s]), "", "", 0);
        highest = s;
    }
    if (highest >= 0) GR_D3D_Device->PSSetSamplers(0, uint32_t(highest + 1), s_sm.sampler);
    return highest;
}

void UploadConstants()
{
    gfx::Device* dev = GR_D3D_Device;
    const StateDescriptors& d = s_sm.d;
    if (s_sm.dirty & SG_MatrixConstants) {
        Upload(&s_sm.cbMatrix, &s_sm.matrices, sizeof(MatrixConstants));
        dev->VSSetConstantBuffers(0, 1, &s_sm.cbMatrix);
    }
    if (s_sm.dirty & SG_VertexConstants) {
        VertexMaterialConstants c;
        c.lightingEnable = int32_t(d.lighting);
        c.fogEnable = int32_t(d.fogEnable);
        c.fogStart = d.fogStart;
        const float range = d.fogEnd - d.fogStart;
        c.rcpFogRange = range > 0.0f ? 1.0f / range : 1.0f;
        Upload(&s_sm.cbVertex, &c, sizeof c);
        dev->VSSetConstantBuffers(1, 1, &s_sm.cbVertex);
    }
    if (s_sm.dirty & SG_LightConstants) {
        Upload(&s_sm.cbLight, &s_sm.lights, sizeof(LightConstants));
        dev->VSSetConstantBuffers(2, 1, &s_sm.cbLight);
    }
    if (s_sm.dirty & SG_PixelConstants) {
        PixelMaterialConstants c = {};
        c.fogEnable = int32_t(d.fogEnable);
        c.fogColour[0] = float(d.fogColour & 0xFF) / 255.0f;
        c.fogColour[1] = float((d.fogColour >> 8) & 0xFF) / 255.0f;
        c.fogColour[2] = float((d.fogColour >> 16) & 0xFF) / 255.0f;
        c.alphaTestEnable = d.alphaTestEnable;
        c.alphaRef = float(d.alphaRef) / 255.0f;
        Upload(&s_sm.cbPixel, &c, sizeof c);
        dev->PSSetConstantBuffers(0, 1, &s_sm.cbPixel);
    }
}

struct LightsInit {
    LightsInit()
    {
        for (int i = 0; i < 8; ++i) {
            DefaultLightEntry(&s_sm.lights.dir[i]);
            DefaultLightEntry(&s_sm.lights.point[i]);
        }
    }
} s_lightsInit;
}  // namespace

uint32_t State_ColourBlend(uint32_t v) { return ((v >= 2 && v <= 11) || v == 14 || v == 15) ? v : 1u; }

uint32_t State_AlphaBlend(uint32_t v)
{
    switch (v) {
    case 2: return 2;
    case 3: case 5: return 5;
    case 4: case 6: return 6;
    case 7: case 9: return 7;
    case 8: case 10: return 8;
    case 11: case 14: case 15: return v;
    default: return 1;
    }
}

uint32_t State_Compare(uint32_t v) { return (v >= 1 && v <= 7) ? v : 8u; }
uint32_t State_StencilOp(uint32_t v) { return (v >= 2 && v <= 8) ? v : 1u; }

const StateDescriptors& StateManager_Descriptors() { return s_sm.d; }
uint32_t StateManager_DirtyMask() { return s_sm.dirty; }
void StateManager_MarkDirty(uint32_t groups) { s_sm.dirty |= groups; }
bool StateManager_LightingOn() { return s_sm.d.lighting != 0; }

bool StateManager_NormalBlend()
{
    const StateDescriptors& d = s_sm.d;
    const uint32_t srcAlpha = State_AlphaBlend(d.srcBlendAlpha);
    return d.blendEnable && State_ColourBlend(d.srcBlend) == uint32_t(gfx::Blend::SrcAlpha) &&
           State_ColourBlend(d.destBlend) == uint32_t(gfx::Blend::InvSrcAlpha) &&
           (srcAlpha == uint32_t(gfx::Blend::SrcAlpha) || srcAlpha == uint32_t(gfx::Blend::One)) &&
           State_AlphaBlend(d.destBlendAlpha) == uint32_t(gfx::Blend::InvSrcAlpha);
}

void StateManager_SetBlendOff(bool off)
{
    if (s_sm.blendOff == off) return;
    s_sm.blendOff = off;
    s_sm.dirty |= SG_Blend;
}

void GR_SetRenderState(int id, uint32_t value)
{
    StateDescriptors& d = s_sm.d;
    uint32_t group = 0;
    switch (id) {
    case RS_ZTestEnable:
        d.depthEnable = value != 0;
        if (!Header_IsVersion2()) d.depthWrite = value != 0;
        group = SG_DepthStencil;
        break;
    case RS_FillMode: d.fillMode = value; group = SG_Rasterizer; break;
    case RS_ZWriteEnable: d.depthWrite = value != 0; group = SG_DepthStencil; break;
    case RS_AlphaTestEnable: d.alphaTestEnable = value != 0; group = SG_PixelConstants; break;
    case RS_SrcBlend: d.srcBlend = value; group = SG_Blend; break;
    case RS_DestBlend: d.destBlend = value; group = SG_Blend; break;
    case RS_CullMode: d.cullMode = value; group = SG_Rasterizer; break;
    case RS_ZFunc: d.depthFunc = value; group = SG_DepthStencil; break;
    case RS_AlphaTestRef: d.alphaRef = value; group = SG_PixelConstants; break;
    case RS_BlendEnable: d.blendEnable = value != 0; group = SG_Blend; break;
    case RS_FogEnable: d.fogEnable = value; group = SG_PixelConstants | SG_VertexConstants; break;
    case RS_FogColor: d.fogColour = value; group = SG_PixelConstants; break;
    case RS_FogStart: d.fogStart = Bits(value); group = SG_VertexConstants; break;
    case RS_FogEnd: d.fogEnd = Bits(value); group = SG_VertexConstants; break;
    case RS_LightingEnable: d.lighting = value; group = SG_VertexConstants; break;
    case RS_ColorWriteEnable: d.colourWrite = value; group = SG_Blend; break;
    case RS_StencilEnable: d.stencilEnable = value; group = SG_DepthStencil; break;
    case RS_StencilFail: d.stencilFail = value; group = SG_DepthStencil; break;
    case RS_StencilZFail: d.stencilZFail = value; group = SG_DepthStencil; break;
    case RS_StencilPass: d.stencilPass = value; group = SG_DepthStencil; break;
    case RS_StencilFunc: d.stencilFunc = value; group = SG_DepthStencil; break;
    case RS_StencilRef: d.stencilRef = value; group = SG_DepthStencil; break;
    case RS_StencilReadMask: d.stencilReadMask = value; group = SG_DepthStencil; break;
    case RS_StencilWriteMask: d.stencilWriteMask = value; group = SG_DepthStencil; break;
    case RS_SrcBlendAlpha: d.srcBlendAlpha = value; group = SG_Blend; break;
    case RS_DestBlendAlpha: d.destBlendAlpha = value; group = SG_Blend; break;
    default: return;
    }
    s_sm.dirty |= group;
}

void GR_SetSamplerState(int stage, int state, uint32_t value)
{
    if (stage < 0 || stage >= kSamplerStages) return;
    SamplerDescriptor& sd = s_sm.d.stage[stage];
    switch (state) {
    case SS_MagFilter: sd.magFilter = value; break;
    case SS_MinFilter: sd.minFilter = value; break;
    case SS_AddressU: sd.addressU = value; break;
    case SS_AddressV: sd.addressV = value; break;
    case SS_MipFilter: sd.mipFilter = value; break;
    case SS_MinMip: sd.minMip = value; break;
    case SS_MaxMip: sd.maxMip = value; break;
    case SS_MipBias: sd.mipBias = value; break;
    case SS_MaxAniso: sd.maxAniso = value; break;
    default: return;
    }
    // A stage without a texture keeps the change until a texture is bound there.
    if (s_sm.stageBound[stage]) s_sm.dirty |= SG_Sampler0 << stage;
}

void StateManager_SetStageBound(int stage, bool bound)
{
    if (stage < 0 || stage >= kSamplerStages) return;
    if (bound && !s_sm.stageBound[stage]) s_sm.dirty |= SG_Sampler0 << stage;
    s_sm.stageBound[stage] = bound;
}

void GR_ResetStateDescriptors()
{
    StateDescriptors& d = s_sm.d;
    s_sm.dirty |= 0x3FFE;
    d.lighting = 1;
    d.blendEnable = 0;
    d.depthEnable = 1;
    d.fillMode = 3;
    d.srcBlend = d.srcBlendAlpha = 2;
    d.destBlend = d.destBlendAlpha = 1;
    d.cullMode = 0;
}

void GR_SaveStateDescriptors() { s_sm.saved = s_sm.d; }

void GR_RestoreStateDescriptors()
{
    s_sm.d = s_sm.saved;
    s_sm.dirty |= 0x3FFE;
}

void GR_ApplyStates(bool withConstants)
{
    if (s_sm.dirty == 0 || !GR_D3D_Device) return;
    if (withConstants) UploadConstants();
    if (s_sm.dirty & SG_Blend) BuildBlend();
    if (s_sm.dirty & SG_DepthStencil) BuildDepthStencil();
    if (s_sm.dirty & SG_Rasterizer) BuildRasterizer();
    if (s_sm.dirty & kStateSamplerGroups) BuildSamplers();
    s_sm.dirty &= withConstants ? 0u : kStateConstantGroups;
}

void GR_ReleaseStateObjects()
{
    ReleaseHandle(&s_sm.blend);
    ReleaseHandle(&s_sm.depthStencil);
    ReleaseHandle(&s_sm.rasterizer);
    for (gfx::Handle& h : s_sm.sampler) ReleaseHandle(&h);
}

void GR_ReleaseAllStateObjects()
{
    GR_ReleaseStateObjects();
    ReleaseHandle(&s_sm.cbMatrix);
    ReleaseHandle(&s_sm.cbPixel);
    ReleaseHandle(&s_sm.cbVertex);
    ReleaseHandle(&s_sm.cbLight);
    s_sm.dirty = 0xFFFFFFFFu;
}

void StateManager_SetMatrices(const Matrix* world, const Matrix* worldView, const Matrix* worldViewProj)
{
    std::memcpy(s_sm.matrices.world, world->m, 64);
    std::memcpy(s_sm.matrices.worldView, worldView->m, 64);
    std::memcpy(s_sm.matrices.worldViewProj, worldViewProj->m, 64);
    s_sm.dirty |= SG_MatrixConstants;
}

void StateManager_SetLights(const LightConstants& lights)
{
    s_sm.lights = lights;
    s_sm.dirty |= SG_LightConstants;
}

const LightConstants& StateManager_Lights() { return s_sm.lights; }
