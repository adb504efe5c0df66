// Sprite throughput against a peer engine: the bunny benchmark. N bunnies of
// one 26x37 sprite fly in a 1280x720 window: each step x += vx, y += vy,
// vy += 0.5; at the side edges vx turns round, at the floor vy *= -0.85 with a
// random upward kick half the time, at the top vy becomes 0. 100 bunnies show
// the frame's fixed cost. The game is a
// data file built here with tools/datafile, one room per N, and its object's
// Create and Step are compiled code in the shape generated game code has.
// The game runs through the real start-up path and frame loop; the report
// gives milliseconds per frame split into step and draw. scripts/bench-peers
// runs the same scene in LOVE (bench/peers/love-bunnymark/).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "Bench_Bunny.h"
#include "Bench_Frame.h"
#include "datafile/DataFile.h"
#include "render/VertexBuilderM.h"
#include "runtime/Array_Ref.h"
#include "runtime/Code_Builtin.h"
#include "runtime/Code_Descriptor.h"
#include "runtime/RValue.h"
#include "runtime/Script_Frame.h"
#include "runtime/Value_Convert.h"
#include "runtime/Variable_Main.h"
#include "world/Instance.h"
#include "world/Instance_Variable.h"
#include "world/Room_Commands.h"
#include "world/Room_Switch.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr double kMaxX = kWidth - kBunnyWidth, kMaxY = kHeight - kBunnyHeight;
constexpr int kSizes[] = {100, 5000, 10000, 50000};
constexpr int kWarmUpFrames = 20;

// ---- compiled code: own variables vx, vy in slots 0 and 1
enum VariableRef { VAR_VX, VAR_VY, VAR_X, VAR_Y };
CompiledNameRef s_variables[] = {{"vx", 0}, {"vy", 1}, {"x", -1}, {"y", -1}, {nullptr, 0}};
enum FunctionRef { FN_RANDOM };
CompiledNameRef s_functions[] = {{"random", 0}, {nullptr, 0}};

double GetReal(CInstance* self, VariableRef v)
{
    RValue t;
    RValue_SetUndefined(&t);
    Variable_GetValue(self, static_cast<int32_t>(s_variables[v].id), ARRAY_INDEX_NONE, &t);
    const double d = RValue_GetReal(&t);
    RValue_Release(&t);
    return d;
}

void SetReal(CInstance* self, VariableRef v, double d)
{
    RValue t;
    RValue_InitReal(&t, d);
    Variable_SetValue(self, static_cast<int32_t>(s_variables[v].id), ARRAY_INDEX_NONE, &t);
}

// random(limit)
double Random(CInstance* self, double limit)
{
    RValue result, arg;
    RValue_SetUndefined(&result);
    RValue_InitReal(&arg, limit);
    RValue* args[] = {&arg, nullptr};
    VM_CallBuiltinRef(self, self, &result, 1, &s_functions[FN_RANDOM], args);
    const double d = RValue_GetReal(&result);
    RValue_Release(&result);
    return d;
}

void Bunny_Create(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_bunny_Create_0");
    // vx = random(10); vy = random(10) - 5;
    SetReal(self, VAR_VX, Random(self, 10));
    SetReal(self, VAR_VY, Random(self, 10) - 5);
}

void Bunny_Step(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_bunny_Step_0");
    double vx = GetReal(self, VAR_VX), vy = GetReal(self, VAR_VY);
    double x = GetReal(self, VAR_X) + vx, y = GetReal(self, VAR_Y) + vy;
    vy += 0.5;
    if (x > kMaxX) vx = -vx, x = kMaxX;
    else if (x < 0) vx = -vx, x = 0;
    if (y > kMaxY) {
        vy *= -0.85, y = kMaxY;
        if (Random(self, 1) > 0.5) vy -= Random(self, 6);
    } else if (y < 0) {
        vy = 0, y = 0;
    }
    SetReal(self, VAR_X, x);
    SetReal(self, VAR_Y, y);
    SetReal(self, VAR_VX, vx);
    SetReal(self, VAR_VY, vy);
}

const CompiledFunctionEntry s_table[] = {
    {"lxs_Object_obj_bunny_Create_0", {.event = Bunny_Create}},
    {"lxs_Object_obj_bunny_Step_0", {.event = Bunny_Step}},
    {nullptr, {.routine = nullptr}},
};

void FillCode(CompiledCodeDescriptor* d)
{
    d->gameData = nullptr;
    d->gameDataSize = 0;
    d->globalVariableCount = 2;
    d->instanceVariableCount = 2;
    d->functionCount = static_cast<intptr_t>(sizeof s_table / sizeof s_table[0]) - 1;
    d->variableRefs = s_variables;
    d->functionRefs = s_functions;
    d->functions = s_table;
    d->frameHead = &g_ScriptFrameHead;
}

// ---- the data file
int32_t AddBunnySprite(datafile::CDataFileBuilder& b)
{
    const int16_t w = kBunnyWidth, h = kBunnyHeight;
    const int32_t page = b.AddTexturePage({0, 0, datafile::Blob_MakeRaw(w, h, datafile::RAW_FORMAT_RGBA8, Bunny_Pixels())});
    datafile::STextureItem item;
    item.sourceWidth = item.targetWidth = item.boundingWidth = w;
    item.sourceHeight = item.targetHeight = item.boundingHeight = h;
    item.page = int16_t(page);
    datafile::SSprite sprite;
    sprite.name = "spr_bunny";
    sprite.width = w, sprite.height = h;
    sprite.bboxRight = w - 1, sprite.bboxBottom = h - 1;
    sprite.frames = {b.AddTextureItem(item)};
    return b.AddSprite(sprite);
}

// Bunnies start spread over the window (a fixed hash, the same every run).
datafile::SRoom BunnyRoom(int count, int32_t object, int32_t& nextId)
{
    datafile::SRoom room;
    room.name = "rm_bunnies_" + std::to_string(count);
    room.width = kWidth, room.height = kHeight, room.speed = 60;
    room.colour = 0x402020;
    datafile::SRoomLayer layer;
    layer.name = "Instances";
    layer.id = 1;
    layer.kind = datafile::LAYER_KIND_INSTANCES;
    uint32_t h = 12345;
    for (int i = 0; i < count; ++i) {
        datafile::SRoomInstance in;
        h = h * 1664525u + 1013904223u;
        in.x = int32_t((h >> 8) % uint32_t(kMaxX));
        h = h * 1664525u + 1013904223u;
        in.y = int32_t((h >> 8) % uint32_t(kMaxY / 2));
        in.object = object;
        in.id = nextId++;
        room.instances.push_back(in);
        layer.instances.push_back(in.id);
    }
    room.layers = {layer};
    return room;
}

bool BuildGame(std::vector<uint8_t>& out, std::string& error)
{
    datafile::CDataFileBuilder b;
    b.EnableCode();
    datafile::SCodeEntry create, step;
    create.name = s_table[0].name;
    step.name = s_table[1].name;
    const int32_t createCode = b.AddCode(create), stepCode = b.AddCode(step);
    datafile::SObject bunny;
    bunny.name = "obj_bunny";
    bunny.sprite = AddBunnySprite(b);
    bunny.events = {{0, 0, createCode}, {3, 0, stepCode}};
    const int32_t object = b.AddObject(bunny);
    int32_t nextId = 100000;
    for (int count : kSizes) b.Header().roomOrder.push_back(b.AddRoom(BunnyRoom(count, object, nextId)));
    b.Header().gameName = "bunnymark";
    b.Header().windowWidth = kWidth;
    b.Header().windowHeight = kHeight;
    return b.Build(out, error);
}

bool StartGame(std::string& why)
{
    static std::vector<uint8_t> data;
    static std::string failure;
    static bool built = false;
    if (!built) built = true, BuildGame(data, failure);
    if (!failure.empty()) return why = failure, false;
    return BenchFrame_Start(data, FillCode, 0, why);
}

// Goes to the room of `count` bunnies and lets it settle.
bool EnterRoom(int count, std::string& why)
{
    int index = 0;
    while (kSizes[index] != count) ++index;
    if (g_RoomIndex != index) Command_RoomGoto(index);
    for (int i = 0; i < kWarmUpFrames; ++i)
        if (!BenchFrame_Run()) return why = "the game stopped", false;
    if (g_RoomIndex != index) return why = "the room of the bunnies did not start", false;
    return true;
}

void BM_Bunnymark_Report(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    std::string why;
    if (!StartGame(why) || !EnterRoom(count, why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    BenchFrame_ResetDraw();
    const uint32_t calls = GR_Batch_Counters().drawCalls;
    const std::clock_t cpuStart = std::clock();
    const double start = BenchFrame_Now(), threadStart = BenchFrame_ThreadCpu();
    for (auto _ : state) BenchFrame_Run();
    const double frames = double(state.iterations());
    const double total = (BenchFrame_Now() - start) * 1000.0 / frames;
    const double draw = BenchFrame_DrawSeconds() * 1000.0 / frames;
    state.counters["ms_per_frame"] = total;
    state.counters["step_ms"] = total - draw;
    state.counters["draw_ms"] = draw;
    // The main thread's processor time outside the draw: the update's cost
    // without the waits a loaded machine adds to the wall clock.
    state.counters["step_cpu_ms"] =
        (BenchFrame_ThreadCpu() - threadStart - BenchFrame_DrawCpuSeconds()) * 1000.0 / frames;
    // Processor time of every thread (the software rasteriser's included):
    // steadier than the wall clock on a shared machine.
    state.counters["cpu_ms"] = double(std::clock() - cpuStart) * 1000.0 / CLOCKS_PER_SEC / frames;
    state.counters["draw_calls"] = double(GR_Batch_Counters().drawCalls - calls) / frames;
}
BENCHMARK(BM_Bunnymark_Report)->Arg(100)->Arg(5000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

}  // namespace
