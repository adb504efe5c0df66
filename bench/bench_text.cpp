// Text drawing and font loading.
// - TextDraw: Text_Draw of a 40-character line in a data-file font into the
//   batch (a device that answers every call and keeps no vertex memory),
//   against a loop writing the same 240 vertices from precomputed quads: the
//   layout, glyph look-ups and quad building over the bare vertex writes.
// - FontAddDejaVu (report): milliseconds of font_add of DejaVu Sans at 16
//   points (the charmap, metrics and kerning pairs of every glyph).
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "assets/Font_Class.h"
#include "assets/Font_Load.h"
#include "assets/Font_Main.h"
#include "datafile/DataFile.h"
#include "draw/Text_Draw.h"
#include "gamedata/Game_Header.h"
#include "gamedata/Loader_Wad.h"
#include "platform/Platform_Paths.h"
#include "render/Draw_State.h"
#include "render/GR_Device.h"
#include "render/Graphics_DisplayM.h"
#include "render/Texture_Quad.h"
#include "render/Texture_Table.h"
#include "render/VertexBuilderM.h"
#include "render/Window_Views.h"

#include "Bench_NullDevice.h"

namespace {
using bench::MakeNull;
constexpr int kLines = 100;
const char kLine[] = "The quick brown fox jumps over a lazy do";  // 40 characters
static_assert(sizeof kLine == 41, "40 characters");

// A back end on the null device and one font of the data file, its glyphs
// 8 x 12 on a 128 x 128 page.
struct Scene {
    std::vector<uint8_t> file;
    std::string text = kLine;
    bool ok = false;
    int32_t texture = -1;

    Scene()
    {
        GR_SetDeviceFactory(MakeNull);
        if (!GR_D3D_Init(nullptr, 1280, 720, 0)) return;
        std::vector<uint32_t> px(128 * 128, 0xFFFFFFFFu);
        texture = Texture_CreateFromPixels(128, 128, px.data(), uint32_t(px.size() * 4));
        datafile::CDataFileBuilder b;
        b.Header().formatVersion = 17;
        b.Header().majorVersion = 1;
        datafile::STextureItem item;
        item.sourceWidth = item.targetWidth = item.boundingWidth = 128;
        item.sourceHeight = item.targetHeight = item.boundingHeight = 128;
        b.AddTexturePage({});
        b.AddTextureItem(item);
        datafile::SFontAsset f;
        f.name = "fnt_bench";
        f.faceName = "Bench";
        f.item = 0;
        for (int ch = 32; ch < 127; ++ch) {
            datafile::SFontGlyph g;
            g.character = uint16_t(ch);
            g.x = int16_t((ch - 32) % 16 * 8), g.y = int16_t((ch - 32) / 16 * 12);
            g.width = 8, g.height = 12, g.shift = 9, g.offset = 0;
            f.glyphs.push_back(g);
        }
        b.AddFont(f);
        datafile::SLayout layout;
        std::string error;
        if (!b.Build(file, error, &layout)) return;
        g_WadBase = file.data();
        g_WadSize = file.size();
        g_GameHeader.formatVersion = 17;
        g_GameHeader.version2 = false;
        // The page entry names the texture, as the page start-up leaves it.
        auto* entry = reinterpret_cast<TexturePageEntry*>(file.data() + layout.textureItems[0]);
        entry->page = int16_t(texture);
        const uint32_t at = layout.chunkContent.at("FONT");
        if (!Font_LoadChunk(file.data() + at, layout.chunkLength.at("FONT"))) return;
        Text_SetFont(0);
        GR_SetVisibleArea(0, 0, 1280, 720, 0);
        GR_MarkViewChanged();
        ok = Font_Exists(0);
    }
    ~Scene()
    {
        Text_Shutdown();
        Font_FreeAll();
        g_WadBase = nullptr;
        g_WadSize = 0;
        Texture_FreeAll();
        GR_Shutdown();
        GR_SetDeviceFactory(nullptr);
    }
};

void BM_TextDraw_Ours(benchmark::State& state)
{
    Scene scene;
    if (!scene.ok) {
        state.SkipWithError("no font");
        return;
    }
    for (auto _ : state) {
        for (int i = 0; i < kLines; ++i) Text_Draw(10.0f, float(i * 7), scene.text.data(), -1, -1);
        GR_Batch_Flush();
        GR_Batch_EndFrame();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kLines);
}
BENCHMARK(BM_TextDraw_Ours)->Unit(benchmark::kMicrosecond);

void BM_TextDraw_Anchor(benchmark::State& state)
{
    Scene scene;
    if (!scene.ok) {
        state.SkipWithError("no font");
        return;
    }
    // The 40 quads of the line, precomputed.
    struct Quad {
        float px[4], py[4], u0, v0, u1, v1;
    };
    std::vector<Quad> quads;
    const TexturePage* page = Texture_Get(scene.texture);
    for (int k = 0; k < 40; ++k) {
        const int ch = kLine[k] - 32;
        const float l = 10.0f + 9.0f * float(k), r = l + 8, t = 0, bottom = 12;
        const float u = float(ch % 16 * 8) * page->texelWidth, v = float(ch / 16 * 12) * page->texelHeight;
        quads.push_back({{l, r, r, l}, {t, t, bottom, bottom}, u, v, u + 8 * page->texelWidth,
                         v + 12 * page->texelHeight});
    }
    const uint32_t colours[4] = {0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFF000000u};
    D3DTexture* texture = page->texture;
    for (auto _ : state) {
        for (int i = 0; i < kLines; ++i)
            for (const Quad& q : quads) Texture_EmitQuad(texture, q.px, q.py, q.u0, q.v0, q.u1, q.v1, colours);
        GR_Batch_Flush();
        GR_Batch_EndFrame();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kLines);
}
BENCHMARK(BM_TextDraw_Anchor)->Unit(benchmark::kMicrosecond);

void BM_FontAddDejaVu_Report(benchmark::State& state)
{
    GR_SetDeviceFactory(MakeNull);
    if (!GR_D3D_Init(nullptr, 640, 480, 0)) {
        state.SkipWithError("no device");
        return;
    }
    // The font file is read from the game's folder, as font_add reads it.
    Paths_SetGamePath("/usr/share/fonts/truetype/dejavu/bench.win");
    Font_Init();
    for (auto _ : state) {
        const int32_t font = Font_AddFreeType("DejaVuSans.ttf", 16, false, false, 32, 127);
        if (Font_Get(font)->m_glyphCount == 0) state.SkipWithError("DejaVuSans.ttf was not found");
        Font_Delete(font);
    }
    Font_FreeAll();
    Paths_Reset();
    Texture_FreeAll();
    GR_Shutdown();
    GR_SetDeviceFactory(nullptr);
}
BENCHMARK(BM_FontAddDejaVu_Report)->Unit(benchmark::kMillisecond);

}  // namespace
