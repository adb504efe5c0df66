// Vector sprites and animated GIFs.
// - VectorSpriteDraw (report): one draw of a vector sprite frame holding a
//   500-triangle shape (a 502-point fan with an anti-aliasing edge and offset
//   per point) with anti-aliasing on, into the vertex batch of a device that
//   answers every call and keeps no vertex memory; microseconds per draw.
// - GifAddSurfaceNeuQuant (report): one 256 x 256 frame of a colourful
//   picture quantised with NeuQuant and mapped into an open GIF (no device:
//   the pixels are handed over as read back); milliseconds per frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "assets/Sprite_Class.h"
#include "assets/Sprite_Vector.h"
#include "datafile/DataFile_Vector.h"
#include "draw/Sprite_VectorDraw.h"
#include "library/buffer/Buffer_Table.h"
#include "library/gif/Gif_Writer.h"
#include "render/Draw_State.h"
#include "render/Graphics_DisplayM.h"
#include "render/Texture_Table.h"
#include "render/VertexBuilderM.h"

#include "Bench_NullDevice.h"

namespace {

constexpr int kTriangles = 500;

datafile::SVectorData FanShape()
{
    datafile::SVectorData d;
    d.format = 7;
    datafile::SVectorItem shape;
    shape.id = 1;
    shape.groups.resize(1);
    datafile::SVectorFill fill;
    fill.colour = 0xFF3366CCu;
    shape.groups[0].fills.push_back(fill);
    datafile::SVectorSubshape s;
    s.fill = 0;
    const int points = kTriangles + 2;
    s.fillPoints = {2000, 2000};
    for (int i = 0; i + 1 < points; ++i) {
        const float a = float(i) * 6.2831853f / float(points - 1);
        s.fillPoints.insert(s.fillPoints.end(), {2000 + 1800 * std::cos(a), 2000 + 1800 * std::sin(a)});
    }
    for (int i = 1; i + 1 < points; ++i) s.fillTriangles.insert(s.fillTriangles.end(), {0, uint16_t(i), uint16_t(i + 1)});
    for (int i = 1; i + 1 < points; ++i) s.fillEdges.insert(s.fillEdges.end(), {uint16_t(i), uint16_t(i + 1)});
    for (int i = 0; i < points; ++i) {
        const float dx = s.fillPoints[size_t(i) * 2] - 2000, dy = s.fillPoints[size_t(i) * 2 + 1] - 2000;
        const float l = std::max(1.0f, std::hypot(dx, dy));
        s.fillOffsets.insert(s.fillOffsets.end(), {dx / l, dy / l});
    }
    shape.groups[0].subshapes.push_back(s);
    d.items = {shape};
    d.maxX = d.maxY = 4000;
    datafile::SVectorFrame f;
    datafile::SVectorObject o;
    o.id = 1;
    f.objects = {o};
    d.frames = {f};
    return d;
}

void BM_VectorSpriteDraw_Report(benchmark::State& state)
{
    GR_SetDeviceFactory(bench::MakeNull);
    if (!GR_D3D_Init(nullptr, 1280, 720, 0)) {
        state.SkipWithError("no device");
        return;
    }
    {
        const std::vector<uint8_t> bytes = datafile::Vector_Write(FanShape());
        CSprite sprite;
        sprite.m_kind = SPRITE_KIND_VECTOR;
        if (!Sprite_LoadVectorData(&sprite, bytes.data(), bytes.size(), 0, 0)) state.SkipWithError("no vector data");
        Draw_SetVectorAA(true);
        float x = 0;
        for (auto _ : state) {
            x = x > 1000 ? 0 : x + 1;
            DrawVectorFrame(&sprite, 0, 0, 0, x, 100, 1, 1, 15, 0xFFFFFF, 1);
            GR_Batch_Flush();
            GR_Batch_EndFrame();
        }
    }
    Texture_FreeAll();
    GR_Shutdown();
    GR_SetDeviceFactory(nullptr);
}
BENCHMARK(BM_VectorSpriteDraw_Report)->Unit(benchmark::kMicrosecond);

void BM_GifAddSurfaceNeuQuant_Report(benchmark::State& state)
{
    constexpr int kSize = 256;
    std::vector<uint32_t> pixels(size_t(kSize) * kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            pixels[size_t(y) * kSize + size_t(x)] =
                uint32_t(x) | uint32_t(y) << 8 | uint32_t((x * y) & 0xFF) << 16 | 0xFF000000u;
    int32_t gif = Gif_Open(kSize, kSize, 0);
    int frames = 0;
    for (auto _ : state) {
        Gif_AddFrame(gif, pixels.data(), kSize, kSize, 2, 0, 0, true);
        // Keep the open GIF small: a fresh one every 16 frames.
        if (++frames % 16 == 0) {
            state.PauseTiming();
            Buffer_Free(Gif_Finish(gif));
            gif = Gif_Open(kSize, kSize, 0);
            state.ResumeTiming();
        }
    }
    Gif_FreeAll();
}
BENCHMARK(BM_GifAddSurfaceNeuQuant_Report)->Unit(benchmark::kMillisecond);

}  // namespace
