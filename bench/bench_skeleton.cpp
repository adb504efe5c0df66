// Skeletal sprites.
// - SkeletonPoseDraw (report): one pose (a new frame of a looping animation
//   turning every bone) and one draw into the vertex batch of a device that
//   answers every call and keeps no vertex memory, for a skeleton of 30 bones
//   in a chain and 30 region slots, the first slot's clipping polygon (a
//   concave outline) cutting every slot after it.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "physics/Skeleton_Instance.h"
#include "render/Graphics_DisplayM.h"
#include "render/Graphics_3D.h"
#include "render/Texture_Table.h"
#include "render/VertexBuilderM.h"

#include "Bench_NullDevice.h"

namespace {

constexpr int kBones = 30;

std::string SkeletonJson()
{
    std::string bones = "{\"name\": \"b0\"}", slots, skin, turns;
    for (int i = 1; i < kBones; ++i)
        bones += ",{\"name\": \"b" + std::to_string(i) + "\", \"parent\": \"b" + std::to_string(i - 1) +
                 "\", \"x\": 12, \"rotation\": 3}";
    slots = "{\"name\": \"clip\", \"bone\": \"b0\", \"attachment\": \"clip\"}";
    skin = "\"clip\": {\"clip\": {\"type\": \"clipping\", \"end\": \"s" + std::to_string(kBones - 1) +
           "\", \"vertexCount\": 6, \"vertices\": [-20,-40, 400,-40, 400,40, 100,40, 100,200, -20,200]}}";
    for (int i = 0; i < kBones; ++i) {
        const std::string n = std::to_string(i);
        slots += ",{\"name\": \"s" + n + "\", \"bone\": \"b" + n + "\", \"attachment\": \"r\"}";
        skin += ",\"s" + n + "\": {\"r\": {\"path\": \"square\", \"x\": 6, \"width\": 16, \"height\": 8}}";
        turns += std::string(i ? "," : "") + "\"b" + n +
                 "\": {\"rotate\": [{\"time\": 0, \"angle\": 0}, {\"time\": 1, \"angle\": 20}, {\"time\": 2, \"angle\": 0}]}";
    }
    return "{\"bones\": [" + bones + "], \"slots\": [" + slots + "], \"skins\": {\"default\": {" + skin +
           "}}, \"animations\": {\"wave\": {\"bones\": {" + turns + "}}}}";
}

void BM_SkeletonPoseDraw_Report(benchmark::State& state)
{
    GR_SetDeviceFactory(bench::MakeNull);
    if (!GR_D3D_Init(nullptr, 1280, 720, 0)) {
        state.SkipWithError("no device");
        return;
    }
    {
        static const char kAtlas[] = "page.png\nsize: 16,16\nsquare\n  xy: 0, 0\n  size: 16, 16\n";
        CSkeletonSprite sprite;
        sprite.m_atlas = spAtlas_create(kAtlas, int(sizeof kAtlas - 1), "", nullptr);
        std::vector<uint32_t> white(16 * 16, 0xFFFFFFFFu);
        sprite.m_atlas->pages[0]->textureId = Texture_CreateFromPixels(16, 16, white.data(), 16 * 16 * 4);
        sprite.m_json = spSkeletonJson_create(sprite.m_atlas);
        const std::string json = SkeletonJson();
        sprite.m_data = spSkeletonJson_readSkeletonData(sprite.m_json, json.c_str());
        if (!sprite.m_data) {
            state.SkipWithError(sprite.m_json->error.c_str());
        } else {
            CSkeletonInstance skeleton(&sprite);
            float frame = 0;
            for (auto _ : state) {
                frame += 1;
                skeleton.UpdatePose(frame, 640, 360, 1, 1, 0, nullptr, nullptr);
                sprite.DrawPosed(&skeleton, 0xFFFFFF, 1);
                GR_Batch_Flush();
                GR_Batch_EndFrame();
            }
        }
        sprite.m_atlas->pages[0]->textureId = -1;
    }
    Texture_FreeAll();
    GR_Shutdown();
    GR_SetDeviceFactory(nullptr);
}
BENCHMARK(BM_SkeletonPoseDraw_Report)->Unit(benchmark::kMicrosecond);

}  // namespace
