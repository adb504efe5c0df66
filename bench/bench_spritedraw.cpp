// Sprite drawing through the compiled code's typed entry point.
// - DrawSpriteExt: 10,000 Direct_draw_sprite_ext calls (a different position
//   and rotation each, one sprite on one texture page) into a device that
//   answers every call and keeps no vertex memory, against calling the page
//   entry's quad drawer with the same arguments: the sprite layer's frame
//   choice, culling and lookups over the bare quad.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "assets/Sprite_Class.h"
#include "draw/Sprite_Builtins.h"
#include "assets/Sprite_Main.h"
#include "platform/Gfx_Device.h"
#include "render/GR_Device.h"
#include "render/Graphics_DisplayM.h"
#include "render/StateManagerM.h"
#include "render/Texture_Quad.h"
#include "render/Texture_Table.h"
#include "render/VertexBuilderM.h"
#include "runtime/MemoryManager.h"
#include "gamedata/Loader_Wad.h"
#include "render/Window_Views.h"

#include "Bench_NullDevice.h"

namespace {
using bench::MakeNull;
using bench::NullDevice;
constexpr int kCalls = 10000;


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
