// Sprite drawing through the compiled code's typed entry point.
// - DrawSpriteExt: 10,000 Direct_draw_sprite_ext calls (a different position
//   and rotation each, one sprite on one texture page) into a device that
//   answers every call and keeps no vertex memory, against calling the page
//   entry's quad drawer with the same arguments: the sprite layer's frame
//   choice, culling and lookups over the bare quad.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "draw/Sprite_Class.h"
#include "draw/Sprite_DrawBuiltins.h"
#include "draw/Sprite_Main.h"
#include "platform/Gfx_Device.h"
#include "render/GR_Device.h"
#include "render/Graphics_DisplayM.h"
#include "render/StateManagerM.h"
#include "render/Texture_Quad.h"
#include "render/Texture_Table.h"
#include "render/VertexBuilderM.h"
#include "runtime/MemoryManager.h"
#include "shell/Loader_Wad.h"
#include "shell/Window_Views.h"

namespace {
constexpr int kCalls = 10000;

// A device that answers every call and keeps no vertex memory: every map of a
// vertex buffer hands out the same scratch block, as a driver's staging area.
class NullDevice final : public gfx::Device {
public:
    uint64_t calls = 0;
    std::vector<uint32_t> bytes{0};
    std::vector<uint8_t> scratch;
    gfx::Handle next = 1;
    gfx::Handle New() { ++calls; return next++; }
    gfx::Result CreateBuffer(const gfx::BufferDesc& d, const void*, gfx::Handle* out) override
    {
        *out = New();
        if (bytes.size() <= *out) bytes.resize(*out + 1);
        if (d.bind & gfx::BindVertexBuffer) {
            bytes[*out] = d.bytes;
            if (scratch.size() < d.bytes) scratch.resize(d.bytes);
        }
        return gfx::Result::Ok;
    }
    gfx::Result CreateTexture2D(const gfx::Texture2DDesc&, const gfx::SubresourceData*, gfx::Handle* o) override { *o = New(); return gfx::Result::Ok; }
    gfx::Result CreateShaderResourceView(gfx::Handle, gfx::Handle* o) override { *o = New(); return gfx::Result::Ok; }
    gfx::Result CreateRenderTargetView(gfx::Handle, gfx::Handle* o) override { *o = New(); return gfx::Result::Ok; }
    gfx::Result CreateDepthStencilView(gfx::Handle, gfx::Handle* o) override { *o = New(); return gfx::Result::Ok; }
    gfx::Result CreateBlendState(const gfx::BlendDesc&, gfx::Handle* o) override { *o = New(); return gfx::Result::Ok; }
    gfx::Result CreateDepthStencilState(const gfx::DepthStencilDesc&, gfx::Handle* o) override { *o = New(); return gfx::Result::Ok; }
    gfx::Result CreateRasterizerState(const gfx::RasterizerDesc&, gfx::Handle* o) override { *o = New(); return gfx::Result::Ok; }
    gfx::Result CreateSamplerState(const gfx::SamplerDesc&, gfx::Handle* o) override { *o = New(); return gfx::Result::Ok; }
    gfx::Result CreateVertexShader(const void*, uint32_t, gfx::Handle* o) override { *o = New(); return gfx::Result::Ok; }
    gfx::Result CreatePixelShader(const void*, uint32_t, gfx::Handle* o) override { *o = New(); return gfx::Result::Ok; }
    gfx::Result CreateInputLayout(const gfx::InputElement*, uint32_t, gfx::Handle, gfx::Handle* o) override { *o = New(); return gfx::Result::Ok; }
    void Release(gfx::Handle) override { ++calls; }
    uint32_t CheckMultisampleQualityLevels(gfx::Format, uint32_t) override { return 0; }
    uint32_t MaxTextureSize() override { return 16384; }
    void IASetInputLayout(gfx::Handle) override { ++calls; }
    void IASetVertexBuffer(gfx::Handle, uint32_t, uint32_t) override { ++calls; }
    void IASetPrimitiveTopology(gfx::Topology) override { ++calls; }
    void VSSetShader(gfx::Handle) override { ++calls; }
    void PSSetShader(gfx::Handle) override { ++calls; }
    void VSSetConstantBuffers(uint32_t, uint32_t, const gfx::Handle*) override { ++calls; }
    void PSSetConstantBuffers(uint32_t, uint32_t, const gfx::Handle*) override { ++calls; }
    void PSSetShaderResources(uint32_t, uint32_t, const gfx::Handle*) override { ++calls; }
    void PSSetSamplers(uint32_t, uint32_t, const gfx::Handle*) override { ++calls; }
    void OMSetRenderTargets(uint32_t, const gfx::Handle*, gfx::Handle) override { ++calls; }
    void OMSetBlendState(gfx::Handle, const float*, uint32_t) override { ++calls; }
    void OMSetDepthStencilState(gfx::Handle, uint32_t) override { ++calls; }
    void RSSetState(gfx::Handle) override { ++calls; }
    void RSSetViewport(const gfx::Viewport&) override { ++calls; }
    void RSSetScissorRect(const gfx::Rect&) override { ++calls; }
    gfx::Result Map(gfx::Handle h, uint32_t, gfx::MapMode, gfx::Mapped* out) override
    {
        ++calls;
        if (h >= bytes.size() || !bytes[h]) return gfx::Result::InvalidArg;
        out->data = scratch.data();
        out->rowPitch = bytes[h];
        return gfx::Result::Ok;
    }
    void Unmap(gfx::Handle, uint32_t) override { ++calls; }
    void UpdateSubresource(gfx::Handle, uint32_t, const gfx::Box*, const void*, uint32_t) override { ++calls; }
    void CopyResource(gfx::Handle, gfx::Handle) override { ++calls; }
    void CopySubresourceRegion(gfx::Handle, uint32_t, uint32_t, uint32_t, gfx::Handle, uint32_t, const gfx::Box*) override { ++calls; }
    void ResolveSubresource(gfx::Handle, uint32_t, gfx::Handle, uint32_t, gfx::Format) override { ++calls; }
    void ClearRenderTargetView(gfx::Handle, const float*) override { ++calls; }
    void ClearDepthStencilView(gfx::Handle, uint32_t, float, uint8_t) override { ++calls; }
    void Draw(uint32_t, uint32_t) override { ++calls; }
    void Flush() override { ++calls; }
    gfx::Result CreateSwapChain(uint32_t, uint32_t, bool) override { ++calls; return gfx::Result::Ok; }
    gfx::Result ResizeBuffers(uint32_t, uint32_t, uint32_t) override { ++calls; return gfx::Result::Ok; }
    gfx::Result SetFullscreenState(bool) override { ++calls; return gfx::Result::Ok; }
    gfx::Result GetBuffer(gfx::Handle* o) override { *o = New(); return gfx::Result::Ok; }
    gfx::Result Present(uint32_t) override { ++calls; return gfx::Result::Ok; }
    gfx::Result GetContainingOutput() override { return gfx::Result::NotFound; }
    void ReleaseSwapChain() override { ++calls; }
};

gfx::Device* MakeNull(SDL_Window*, const char**) { return new NullDevice(); }

struct Call {
    float x, y, angle, radians;
};

// A back end on the null device with one 64 x 64 page, a 16 x 16 sprite on
// it (origin 8, 8) in a stand-in for the loaded data file, a 1280 x 720 view
// and the calls' arguments.
struct Scene {
    std::vector<uint8_t> wad = std::vector<uint8_t>(256, 0);
    std::vector<Call> calls;
    TexturePageEntry* entry = nullptr;
    bool ok = false;

    Scene()
    {
        GR_SetDeviceFactory(MakeNull);
        if (!GR_D3D_Init(nullptr, 1280, 720, 0)) return;
        std::vector<uint32_t> px(64 * 64, 0xFFFFFFFFu);
        const int32_t id = Texture_CreateFromPixels(64, 64, px.data(), uint32_t(px.size() * 4));
        if (id < 0) return;
        const TexturePageEntry e = {0, 0, 16, 16, 0, 0, 16, 16, 16, 16, int16_t(id)};
        std::memcpy(&wad[8], &e, sizeof e);
        entry = reinterpret_cast<TexturePageEntry*>(&wad[8]);
        g_WadBase = wad.data();
        g_WadSize = wad.size();
        Sprite_ResizeList(1);
        CSprite* s = new CSprite();
        s->m_frameCount = 1;
        s->m_width = s->m_height = 16;
        s->m_xOrigin = s->m_yOrigin = 8;
        s->m_boundingRadius = 12;
        s->m_pageEntries = static_cast<uint32_t*>(LX_ALLOC(sizeof(uint32_t)));
        s->m_pageEntries[0] = 8;
        s->m_pageEntryCount = 1;
        Sprite_SetSlot(0, s, "spr_bench");
        GR_SetVisibleArea(0, 0, 1280, 720, 0);
        GR_MarkViewChanged();
        for (int i = 0; i < kCalls; ++i) {
            const float angle = float((i * 37) % 360);
            calls.push_back({float((i * 13) % 1280), float((i * 7) % 720), angle, angle * (3.1415927f / 180.0f)});
        }
        ok = true;
    }
    ~Scene()
    {
        Sprite_FreeAll();
        g_WadBase = nullptr;
        g_WadSize = 0;
        Texture_FreeAll();
        GR_Shutdown();
        GR_SetDeviceFactory(nullptr);
    }
};

void BM_DrawSpriteExt_Ours(benchmark::State& state)
{
    Scene scene;
    if (!scene.ok) {
        state.SkipWithError("no device");
        return;
    }
    for (auto _ : state) {
        for (const Call& c : scene.calls)
            Direct_draw_sprite_ext(nullptr, 0, 0, c.x, c.y, 1.5f, 1.5f, c.angle, 0xFFFFFF, 1.0f);
        GR_Batch_Flush();
        GR_Batch_EndFrame();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kCalls);
}
BENCHMARK(BM_DrawSpriteExt_Ours)->Unit(benchmark::kMicrosecond);

void BM_DrawSpriteExt_Anchor(benchmark::State& state)
{
    Scene scene;
    if (!scene.ok) {
        state.SkipWithError("no device");
        return;
    }
    for (auto _ : state) {
        for (const Call& c : scene.calls)
            TPE_DrawExt(scene.entry, 8, 8, c.x, c.y, 1.5f, 1.5f, c.radians, 0xFFFFFF, 1.0f);
        GR_Batch_Flush();
        GR_Batch_EndFrame();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kCalls);
}
BENCHMARK(BM_DrawSpriteExt_Anchor)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
