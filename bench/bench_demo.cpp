// The demo scaled up: 5,000 moving instances (ships and orbs, half each) in a
// 1280x720 view over the demo's background and tile layers, run by the real
// start-up path and frame loop on the SDL offscreen driver with frame pacing
// off. Reports milliseconds per frame and how they split between the step
// (events, movement, everything but drawing) and the draw (the room draw and
// the end of the frame that puts it in the window).
#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <vector>

#include "Bench_Frame.h"
#include "Demo_Code.h"
#include "Demo_Layout.h"
#include "datafile/DataFile.h"
#include "datafile/Manifest.h"

namespace {

constexpr int kInstances = 5000;
constexpr int kWidth = 1280, kHeight = 720;
constexpr int kRoomWidth = 1600, kRoomHeight = 1000;
// Grid of the movers: 100 columns of 16 pixels, 50 rows of 20.
constexpr int kColumns = 100, kRows = kInstances / kColumns;
constexpr int kWarmUpFrames = 30;

// The benchmark cannot link the Ogg encoder (its symbols clash with the
// engine's decoder) and the scaled room plays no sound: the demo's Ogg sounds
// keep their WAV bytes.
bool KeepWavBytes(const std::vector<uint8_t>& wav, std::vector<uint8_t>& ogg, std::string&)
{
    ogg = wav;
    return true;
}

// The demo's data with one more room, the scaled one, as the first room.
bool BuildScaledGame(std::vector<uint8_t>& out, std::string& error)
{
    datafile::DataFile_SetOggEncoder(KeepWavBytes);
    datafile::CDataFileBuilder b;
    std::optional<datafile::CDebugInfoBuilder> dbg;
    if (!datafile::Manifest_Load(LX_DEMO_MANIFEST, b, dbg, error)) return false;
    constexpr int shipObject = 0, orbObject = 1, hudObject = 2;
    datafile::SRoom room;
    room.name = "rm_demo_5000";
    room.width = kRoomWidth;
    room.height = kRoomHeight;
    room.colour = 0;
    room.viewsEnabled = true;
    datafile::SRoomView view;
    view.visible = true;
    view.viewX = demo::kViewX, view.viewY = demo::kViewY, view.viewWidth = kWidth, view.viewHeight = kHeight;
    view.portX = 0, view.portY = 0, view.portWidth = kWidth, view.portHeight = kHeight;
    room.views.push_back(view);

    datafile::SRoomLayer instances;
    instances.name = "Instances";
    instances.id = 3;
    instances.kind = datafile::LAYER_KIND_INSTANCES;
    int32_t id = 200000;
    for (int i = 0; i < kInstances; ++i) {
        datafile::SRoomInstance in;
        in.x = (i % kColumns) * (kRoomWidth / kColumns);
        in.y = (i / kColumns) * (kRoomHeight / kRows) + 12;
        in.object = i % 2 ? orbObject : shipObject;
        in.id = id++;
        room.instances.push_back(in);
        instances.instances.push_back(in.id);
    }
    datafile::SRoomInstance hud;
    hud.object = hudObject;
    hud.id = id++;
    room.instances.push_back(hud);
    instances.instances.push_back(hud.id);

    datafile::SRoomLayer ground;
    ground.name = "Ground";
    ground.id = 2;
    ground.kind = datafile::LAYER_KIND_TILEMAP;
    ground.depth = 500;
    ground.tileset = 0;
    ground.tilemapWidth = kRoomWidth / demo::kTileSize;
    ground.tilemapHeight = kRoomHeight / demo::kTileSize;
    ground.cells.assign(size_t(ground.tilemapWidth) * ground.tilemapHeight, 0);
    for (int row = 0; row < ground.tilemapHeight; ++row)
        for (int column = 0; column < ground.tilemapWidth; ++column) {
            uint32_t& cell = ground.cells[size_t(row) * ground.tilemapWidth + column];
            if (row == ground.tilemapHeight - 1) cell = 1;
            else if (row % 8 == 4 && column % 10 < 3) cell = 2;
        }

    datafile::SRoomLayer background;
    background.name = "Background";
    background.id = 1;
    background.kind = datafile::LAYER_KIND_BACKGROUND;
    background.depth = 1000;
    background.background.colour =
        0xFF000000u | uint32_t(demo::kBackground.b) << 16 | uint32_t(demo::kBackground.g) << 8 | demo::kBackground.r;
    room.layers = {instances, ground, background};

    b.Header().windowWidth = kWidth;
    b.Header().windowHeight = kHeight;
    b.Header().roomOrder = {b.AddRoom(room)};
    return b.Build(out, error);
}

// The game starts once per process and keeps running across repetitions.
bool StartGame(std::string& why)
{
    static std::vector<uint8_t> bytes;
    static std::string failure;
    static bool built = false;
    if (!built) built = true, BuildScaledGame(bytes, failure);
    if (!failure.empty()) return why = failure, false;
    return BenchFrame_Start(bytes, Demo_FillCompiledCode, kWarmUpFrames, why);
}

void BM_DemoFrame5000_Report(benchmark::State& state)
{
    std::string why;
    if (!StartGame(why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    BenchFrame_ResetDraw();
    const double start = BenchFrame_Now();
    for (auto _ : state) BenchFrame_Run();
    const double frames = double(state.iterations());
    const double total = (BenchFrame_Now() - start) * 1000.0 / frames;
    const double draw = BenchFrame_DrawSeconds() * 1000.0 / frames;
    state.counters["ms_per_frame"] = total;
    state.counters["step_ms"] = total - draw;
    state.counters["draw_ms"] = draw;
}
BENCHMARK(BM_DemoFrame5000_Report)->Unit(benchmark::kMillisecond);

}  // namespace
