// One step of a level: the game started on build/data.win with its compiled
// code, a room of 5,000 or 20,000 blocks (a floor five blocks deep) and the
// hero running right over it and jumping every 40 steps, stepped by the
// engine's own step with drawing off. The anchor does the same collision
// work without the engine: the hero's probes of those steps (the places and
// lines it tests, with the same speeds) against a flat array of block boxes.
// LevelFrame5000 reports milliseconds per frame of the 5,000-block level,
// step and draw apart.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <string>
#include <vector>

#include "Bench_Game.h"
#include "bridge/Bridge_Code.h"
#include "draw/Room_Draw.h"
#include "playroom/Playroom_Camera.h"
#include "render/VertexBuilderM.h"
#include "shell/Runner_Step.h"
#include "world/IO_Main.h"
#include "world/Instance.h"
#include "world/Instance_Activation.h"
#include "world/Instance_Commands.h"
#include "world/Room_Main.h"

using namespace bridge;

namespace {

constexpr int kRows = 5;
constexpr double kFloorY = 400, kHeroY = kFloorY - 16, kVkUp = 38, kVkRight = 39;

int s_step = 0;
void (*s_ioUpdate)() = nullptr;

// Right held all along; up pressed and held for ten steps every 40.
void Inputs()
{
    if (s_ioUpdate) s_ioUpdate();
    IO_AddKeyFlags(int(kVkRight), false, true, false);
    const int phase = s_step % 40;
    if (phase < 10) IO_AddKeyFlags(int(kVkUp), phase == 0, true, false);
}

double Create(double x, double y, double depth, double object)
{
    Temp a(x), b(y), d(depth), o(object), made;
    Call(nullptr, nullptr, FN_instance_create_depth, &made.value, &a, &b, &d, &o);
    return made.Real();
}

CInstance* s_hero = nullptr;
int s_blocks = 0;

// The game as it stood after start-up, with the level's objects and the hero
// gone and the globals a level is played with.
bool ClearedRoom(std::string& why)
{
    if (!BenchGame_Fresh("bench_gameplay", why)) return false;
    for (double object : {0.0, 1.0, 23.0, 24.0, 35.0, 36.0}) Instance_DestroyTarget(nullptr, nullptr, int(object), false);
    g_RunRoom->RemoveDeadInstances();
    Temp colour("ff8000");
    Global_Set(OWN_hex_col, &colour.value);
    for (auto [v, d] : {std::pair{OWN_spr_player, 0.0}, {OWN_hide_particles, 0.0}, {OWN_pause, 0.0},
                        {OWN_restart, 0.0}, {OWN_device, 0.0}, {OWN_snd_length, 0.0}, {OWN_lvl_start, 1.0}})
        Global_SetReal(v, d);
    return true;
}

// The hero at the floor's left end in a room of that size, the inputs
// hooked, and the steps of the hero's set-up alarms and landing run.
bool PlaceHero(double width, double height, int floorBlocks, std::string& why)
{
    s_hero = Instance_FindById(int32_t(Create(100, kHeroY, -10, 1)));
    if (!s_hero) return why = "no hero", false;
    Temp w(width), h(height);
    Builtin_Set(s_hero, VAR_room_width, ARRAY_INDEX_NONE, &w.value);
    Builtin_Set(s_hero, VAR_room_height, ARRAY_INDEX_NONE, &h.value);
    s_blocks = floorBlocks;
    s_step = 0;
    StepHooks hooks = Step_Hooks();
    if (hooks.ioUpdate != Inputs) {
        s_ioUpdate = hooks.ioUpdate;
        hooks.ioUpdate = Inputs;
        Step_SetHooks(&hooks);
    }
    g_DrawEnabled = false;
    for (int i = 0; i < 30; ++i) DoAStep();
    return true;
}

// The room holds the floor of `blocks` blocks and the hero at its left end,
// built on the game as it stood after start-up.
bool BuildLevel(int blocks, std::string& why)
{
    if (!ClearedRoom(why)) return false;
    const int columns = blocks / kRows;
    for (int row = 0; row < kRows; ++row)
        for (int c = 0; c < columns; ++c) Create(8 + 16 * c, kFloorY + 16 * row, -11, 0);
    if (!PlaceHero(16.0 * columns, 2000, blocks, why)) return false;
    // The camera the hero made is left out: its activation block has a
    // figure of its own (RegionActivation); this one is the level's objects
    // and the engine's stages.
    Instance_DestroyTarget(nullptr, nullptr, 24, false);
    g_RunRoom->RemoveDeadInstances();
    return true;
}

// Back to the left end before the floor runs out.
void KeepOnTheFloor()
{
    if (s_hero->m_x > 16.0f * float(s_blocks / kRows) - 200) s_hero->SetPosition(100, s_hero->m_y);
}

void BM_LevelStep_Ours(benchmark::State& state)
{
    std::string why;
    if (!BuildLevel(int(state.range(0)), why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    g_DrawEnabled = false;
    for (auto _ : state) {
        ++s_step;
        DoAStep();
        KeepOnTheFloor();
    }
}
BENCHMARK(BM_LevelStep_Ours)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------- anchor

struct Box {
    float left, top, right, bottom;
};

struct PlainLevel {
    std::vector<Box> blocks;
    float x = 100, y = float(kHeroY), vv = 0, vh = 0;
    int step = 0;
};

bool Overlaps(const std::vector<Box>& blocks, float l, float t, float r, float b)
{
    for (const Box& k : blocks)
        if (l <= k.right && r >= k.left && t <= k.bottom && b >= k.top) return true;
    return false;
}

// The hero's box (16 x 16 about its origin) moved to (x, y).
bool Meeting(const PlainLevel& p, float x, float y) { return Overlaps(p.blocks, x - 8, y - 8, x + 7, y + 7); }

// The same probes as the hero's main branch, then its motion.
void PlainStep(PlainLevel& p)
{
    const float x = p.x, y = p.y, vv = p.vv, vh = p.vh;
    const float s = vh > 0 ? 1.0f : vh < 0 ? -1.0f : 0.0f, sv = vv > 0 ? 1.0f : vv < 0 ? -1.0f : 0.0f;
    int hits = Meeting(p, x + vh + 2, y) + Meeting(p, x + s * 0.5f, y) + Meeting(p, x + vh - 2, y);
    hits += Overlaps(p.blocks, x, y, x + vh + 2, y);                      // the wall line
    hits += Overlaps(p.blocks, x - 4, y - 8, x + 4, y + 8);               // desblock
    const bool floor = Meeting(p, x, y + vv + 2) || Meeting(p, x, y + sv * 0.5f) ||
                       Overlaps(p.blocks, x, y, x, y + vv);                // floor contact and line
    hits += Meeting(p, x, y - 1);                                          // the springboard
    hits += Meeting(p, x, y + vv + 2) + Meeting(p, x, y + sv * 0.5f);    // the platforms
    hits += Overlaps(p.blocks, x - 4, y - 10, x + 4, y + 10);             // the platform column
    benchmark::DoNotOptimize(hits);
    const int phase = p.step++ % 40;
    if (floor) p.vv = phase == 0 ? -2.4f : 0;
    else p.vv = std::min(p.vv + (p.vv < 0 && phase < 10 ? -0.64f : 0.5f), 8.0f);
    p.vh += (3 - p.vh) * 0.3f;
    p.x += p.vh;
    p.y = floor && phase != 0 ? float(kHeroY) : p.y + p.vv;
    if (p.x > 16.0f * float(p.blocks.size() / kRows) - 200) p.x = 100;
}

void BM_LevelStep_Anchor(benchmark::State& state)
{
    PlainLevel p;
    const int columns = int(state.range(0)) / kRows;
    for (int row = 0; row < kRows; ++row)
        for (int c = 0; c < columns; ++c) {
            const float x = float(8 + 16 * c), y = float(kFloorY + 16 * row);
            p.blocks.push_back({x - 8, y - 8, x + 7, y + 7});
        }
    for (auto _ : state) PlainStep(p);
}
BENCHMARK(BM_LevelStep_Anchor)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------- whole frames

void BM_LevelFrame5000_Report(benchmark::State& state)
{
    std::string why;
    if (!BuildLevel(5000, why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    double stepSeconds = 0, drawSeconds = 0;
    for (auto _ : state) {
        ++s_step;
        g_DrawEnabled = false;
        auto start = std::chrono::steady_clock::now();
        DoAStep();
        stepSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        KeepOnTheFloor();
        start = std::chrono::steady_clock::now();
        Step_Hooks().drawRoom();
        // Closed as a present closes a frame, so the next frame reuses this
        // one's vertex buffers instead of making new ones.
        GR_Batch_Flush();
        GR_Batch_EndFrame();
        drawSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    g_DrawEnabled = false;
    state.counters["step_ms"] = stepSeconds * 1000.0 / double(state.iterations());
    state.counters["draw_ms"] = drawSeconds * 1000.0 / double(state.iterations());
}
BENCHMARK(BM_LevelFrame5000_Report)->Unit(benchmark::kMillisecond);

}  // namespace

// ---------------------------------------------------------------- the play room by its object count
//
// PlayRoomFrame: whole frames (step and draw) of the play room holding 1,000
// or 4,000 of a level's objects: a floor of a fifth of them under the hero,
// who runs and jumps as in LevelStep, and below it rows of the level's mix
// (per twenty: fourteen blocks, two spikes, a platform, a saw, a cannon and a
// gun), the camera left out as in LevelStep. Reports the mean, the 99th percentile and the
// longest frame in milliseconds, the share of frames over 16.7 ms, the
// device draws per frame and the processor time per frame of every thread
// and of the main thread alone.

#include <algorithm>

namespace {

bool BuildPlayRoom(int objects, std::string& why)
{
    if (!ClearedRoom(why)) return false;
    const int floor = objects / 5, columns = 200;
    for (int c = 0; c < floor; ++c) Create(8 + 16 * c, kFloorY, -11, 0);
    const double mix[20] = {0, 0, 0, 0, 0, 0, 0, 12, 0, 0, 0, 0, 0, 0, 0, 12, 7, 10, 13, 18};
    for (int i = 0; i < objects - floor; ++i) {
        const double object = mix[i % 20];
        Create(8 + 16 * (i % columns), kFloorY + 96 + 48 * (i / columns), object == 0 ? -11 : 0, object);
    }
    // The hero turns back before the floor ends.
    if (!PlaceHero(16.0 * std::max(floor, columns), kFloorY + 200 + 48.0 * (objects / columns), floor * kRows, why))
        return false;
    // As in LevelStep, the camera is left out (its activation has its own figure).
    Instance_DestroyTarget(nullptr, nullptr, 24, false);
    g_RunRoom->RemoveDeadInstances();
    return true;
}

// One frame: the step with drawing off, then the room drawn and the frame
// closed as a present closes it (the vertex buffers of this frame become
// free for the next; without it every frame would make new ones).
// The step's share of the timed frames: wall-clock and the main thread's
// processor milliseconds (the draw's rasteriser threads are not in it); and
// the main thread's processor milliseconds of the whole frame, which set
// against the process's tell the rasteriser's share.
double s_stepMs = 0, s_stepCpuMs = 0, s_frameCpuMs = 0;

double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

[[gnu::noinline]] void PlayRoomFrame()
{
    g_DrawEnabled = false;
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ThreadCpuMs();
    DoAStep();
    s_stepCpuMs += ThreadCpuMs() - cpuStart;
    s_stepMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    Step_Hooks().drawRoom();
    GR_Batch_Flush();
    GR_Batch_EndFrame();
    s_frameCpuMs += ThreadCpuMs() - cpuStart;
}

// The timed frames alone, for a profiler to collect (the warm-up frames make
// the renderer's programs).
[[gnu::noinline]] void TimedPlayRoomFrame() { PlayRoomFrame(); }

void BM_PlayRoomFrame_Report(benchmark::State& state)
{
    std::string why;
    if (!BuildPlayRoom(int(state.range(0)), why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    // The renderer makes its programs on the first frames: made before timing.
    for (int i = 0; i < 3; ++i) {
        ++s_step;
        PlayRoomFrame();
        KeepOnTheFloor();
    }
    std::vector<double> frames;
    s_stepMs = s_stepCpuMs = s_frameCpuMs = 0;
    const uint32_t drawsBefore = GR_Batch_Counters().drawCalls;
    const std::clock_t processBefore = std::clock();
    for (auto _ : state) {
        ++s_step;
        const auto start = std::chrono::steady_clock::now();
        TimedPlayRoomFrame();
        frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        KeepOnTheFloor();
    }
    state.counters["draws"] = double(GR_Batch_Counters().drawCalls - drawsBefore) / double(state.iterations());
    // Every thread's processor time, the renderer's rasterising threads with the main one.
    state.counters["process_cpu_ms"] =
        double(std::clock() - processBefore) * 1000.0 / CLOCKS_PER_SEC / double(state.iterations());
    g_DrawEnabled = false;
    std::sort(frames.begin(), frames.end());
    double sum = 0;
    for (double f : frames) sum += f;
    const size_t n = frames.size();
    state.counters["mean_ms"] = sum / double(n);
    state.counters["step_ms"] = s_stepMs / double(n);
    state.counters["step_cpu_ms"] = s_stepCpuMs / double(n);
    state.counters["main_cpu_ms"] = s_frameCpuMs / double(n);
    state.counters["p99_ms"] = frames[std::min(n - 1, n * 99 / 100)];
    state.counters["max_ms"] = frames.back();
    state.counters["over_16_7ms"] =
        double(frames.end() - std::upper_bound(frames.begin(), frames.end(), 1000.0 / 60.0)) / double(n);
}
BENCHMARK(BM_PlayRoomFrame_Report)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

}  // namespace

// ---------------------------------------------------------------- laser sight lines
//
// LaserSight: one unpaused step of 100 laser guns at random places and
// angles in a 2,000 x 2,000 room of 5,000 blocks, each gun finding the end of
// its sight line by the halving search. The anchor runs the same halving
// search as a plain loop, each line test a brute-force segment-box test over
// the 5,000 boxes.

#include <algorithm>
#include <cmath>

#include "bridge/Bridge_Units_Decl.h"

namespace {

constexpr int kLaserGuns = 100, kLaserBlocks = 5000;
constexpr double kLaserRoom = 2000;

struct LaserPlace {
    double x, y, angle;
};

// The same places in both cases: blocks on the 16-pixel grid, guns anywhere.
struct LaserLayout {
    std::vector<LaserPlace> blocks, guns;
    LaserLayout()
    {
        uint32_t seed = 20261217u;
        auto next = [&seed](uint32_t n) {
            seed = seed * 1664525u + 1013904223u;
            return (seed >> 8) % n;
        };
        for (int i = 0; i < kLaserBlocks; ++i) blocks.push_back({8.0 + 16 * next(125), 8.0 + 16 * next(125), 0});
        for (int i = 0; i < kLaserGuns; ++i)
            guns.push_back({double(next(2000)), double(next(2000)), double(next(360))});
    }
};

const LaserLayout& Layout()
{
    static const LaserLayout layout;
    return layout;
}

std::vector<CInstance*> s_laserGuns;

bool BuildLaserRoom(std::string& why)
{
    if (!BenchGame_Fresh("bench_gameplay", why)) return false;
    s_laserGuns.clear();
    for (double object : {0.0, 1.0, 15.0, 23.0, 24.0, 35.0, 36.0})
        Instance_DestroyTarget(nullptr, nullptr, int(object), false);
    g_RunRoom->RemoveDeadInstances();
    for (auto [v, d] : {std::pair{OWN_pause, 0.0}, {OWN_restart, 0.0}, {OWN_lvl_start, 1.0}}) Global_SetReal(v, d);
    for (const LaserPlace& b : Layout().blocks) Create(b.x, b.y, -11, 0);
    for (const LaserPlace& g : Layout().guns) {
        CInstance* gun = Instance_FindById(int32_t(Create(g.x, g.y, 1, 15)));
        if (!gun) return why = "no laser gun", false;
        Temp angle(g.angle);
        Builtin_Set(gun, VAR_image_angle, ARRAY_INDEX_NONE, &angle.value);
        s_laserGuns.push_back(gun);
    }
    Temp side(kLaserRoom);
    Builtin_Set(s_laserGuns[0], VAR_room_width, ARRAY_INDEX_NONE, &side.value);
    Builtin_Set(s_laserGuns[0], VAR_room_height, ARRAY_INDEX_NONE, &side.value);
    g_DrawEnabled = false;
    return true;
}

void BM_LaserSight_Ours(benchmark::State& state)
{
    std::string why;
    if (!BuildLaserRoom(why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    for (auto _ : state)
        for (CInstance* gun : s_laserGuns) lxs_Object_obj_laser_gun_Step_0(gun, gun);
    benchmark::DoNotOptimize(Own_Ref(s_laserGuns[0], OWN_long));
}
BENCHMARK(BM_LaserSight_Ours)->Unit(benchmark::kMicrosecond);

// Liang-Barsky clipping: does the segment meet the box (edges included)?
bool SegmentMeetsBox(double x1, double y1, double x2, double y2, const Box& b)
{
    double t0 = 0, t1 = 1;
    const double dx = x2 - x1, dy = y2 - y1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 - b.left, b.right - x1, y1 - b.top, b.bottom - y1};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    return true;
}

bool LineHitsAny(const std::vector<Box>& boxes, double x1, double y1, double x2, double y2)
{
    for (const Box& b : boxes)
        if (SegmentMeetsBox(x1, y1, x2, y2, b)) return true;
    return false;
}

// The halving search: the whole line, then ceil(log2(length)) + 1 halvings.
double PlainSightLength(const std::vector<Box>& boxes, const LaserPlace& g)
{
    const double d = std::hypot(kLaserRoom, kLaserRoom), rad = g.angle * 3.14159265358979 / 180;
    const double x2 = g.x + d * std::cos(rad), y2 = g.y - d * std::sin(rad);
    if (!LineHitsAny(boxes, g.x, g.y, x2, y2)) return d;
    double lo = 0, hi = 1, kept = 1;
    const int n = int(std::ceil(std::log2(d))) + 1;
    for (int k = 0; k < n; ++k) {
        const double mid = lo + (hi - lo) * 0.5;
        if (LineHitsAny(boxes, g.x + (x2 - g.x) * lo, g.y + (y2 - g.y) * lo, g.x + (x2 - g.x) * mid,
                        g.y + (y2 - g.y) * mid)) {
            kept = mid;
            hi = mid;
        } else {
            lo = mid;
        }
    }
    return d * kept;
}

void BM_LaserSight_Anchor(benchmark::State& state)
{
    std::vector<Box> boxes;
    for (const LaserPlace& b : Layout().blocks)
        boxes.push_back({float(b.x - 8), float(b.y - 8), float(b.x + 7), float(b.y + 7)});
    for (auto _ : state) {
        double total = 0;
        for (const LaserPlace& g : Layout().guns) total += PlainSightLength(boxes, g);
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_LaserSight_Anchor)->Unit(benchmark::kMicrosecond);

}  // namespace

// ---------------------------------------------------------------- activation by region

// The play-room controller's activation block on a level of 5,000 blocks
// with 100 cannons, 100 platforms and 100 rockets spread over a large room,
// the view in its middle; each iteration also applies the activation
// changes as the step does. The anchor keeps the same instances as boxes and
// a flag each: it clears every flag, sets those of the objects kept whole,
// then tests every box against the same regions.
namespace {

constexpr double kRegionRoomW = 8000, kRegionRoomH = 2000;

CInstance* s_regionCamera = nullptr;

// Where the level's pieces sit: blocks on a grid, the others on rows.
struct RegionPiece {
    double object, x, y;
};
std::vector<RegionPiece> RegionLevel()
{
    std::vector<RegionPiece> pieces;
    for (int i = 0; i < 5000; ++i) pieces.push_back({0, 8 + 16.0 * (i % 500), 400 + 16.0 * (i / 500)});
    for (int i = 0; i < 100; ++i) {
        pieces.push_back({13, 40 + 79.0 * i, 300});
        pieces.push_back({7, 40 + 79.0 * i, 700});
        pieces.push_back({14, 40 + 79.0 * i, 900});
    }
    return pieces;
}

bool BuildRegionLevel(std::string& why)
{
    if (!BenchGame_Fresh("bench_gameplay", why)) return false;
    for (double object : {0.0, 1.0, 7.0, 13.0, 14.0, 24.0, 35.0, 36.0})
        Instance_DestroyTarget(nullptr, nullptr, int(object), false);
    g_RunRoom->RemoveDeadInstances();
    for (auto [v, d] : {std::pair{OWN_ideal_width, 480.0}, {OWN_ideal_height, 270.0}, {OWN_resolution, 1.0}})
        Global_SetReal(v, d);
    for (const RegionPiece& p : RegionLevel()) Create(p.x, p.y, 0, p.object);
    s_regionCamera = Instance_FindById(int32_t(Create(kRegionRoomW / 2, kRegionRoomH / 2, -260, 24)));
    if (!s_regionCamera) return why = "no camera", false;
    Temp on(1), width(kRegionRoomW), height(kRegionRoomH);
    Own_Set(s_regionCamera, OWN_start_opt, &on.value);
    Builtin_Set(s_regionCamera, VAR_room_width, ARRAY_INDEX_NONE, &width.value);
    Builtin_Set(s_regionCamera, VAR_room_height, ARRAY_INDEX_NONE, &height.value);
    g_DrawEnabled = false;
    return true;
}

void BM_RegionActivation_Ours(benchmark::State& state)
{
    std::string why;
    if (!BuildRegionLevel(why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    for (auto _ : state) {
        room::Camera_Activation(s_regionCamera);
        UpdateActiveLists();
    }
}
BENCHMARK(BM_RegionActivation_Ours)->Unit(benchmark::kMicrosecond);

struct FlaggedBox {
    int object;
    float left, top, right, bottom;
    bool active;
};

void BM_RegionActivation_Anchor(benchmark::State& state)
{
    std::vector<FlaggedBox> boxes;
    std::vector<RegionPiece> regions;  // object: 1 cannon, 2 rocket, 3 platform
    for (const RegionPiece& p : RegionLevel()) {
        const float x = float(p.x), y = float(p.y);
        boxes.push_back({int(p.object), x - 8, y - 8, x + 7, y + 7, true});
    }
    boxes.push_back({24, float(kRegionRoomW / 2), float(kRegionRoomH / 2), float(kRegionRoomW / 2),
                     float(kRegionRoomH / 2), true});
    auto region = [&](float l, float t, float w, float h) {
        const float r = l + w, b = t + h;
        for (FlaggedBox& k : boxes)
            if (!(b < k.top || t > k.bottom || r < k.left || l > k.right)) k.active = true;
    };
    for (auto _ : state) {
        for (FlaggedBox& k : boxes) k.active = k.object == 24;
        for (FlaggedBox& k : boxes) k.active = k.active || k.object == 13;
        for (int object : {13, 14, 7}) {
            for (FlaggedBox& k : boxes) k.active = k.active || k.object == object;
            for (const FlaggedBox& k : boxes) {
                if (k.object != object) continue;
                const float x = k.left + 8, y = k.top + 8;
                if (object == 13) region(x - 150, y - 150, 300, 300);
                if (object == 14) region(x - 10, y - 10, 20, 20);
                if (object == 7) region(x - 38, y - 5, 114, 15);
            }
        }
        region(float(kRegionRoomW / 2 - 120 - 20), float(kRegionRoomH / 2 - 67.5 - 20), 260, 155);
        benchmark::DoNotOptimize(boxes.data());
    }
}
BENCHMARK(BM_RegionActivation_Anchor)->Unit(benchmark::kMicrosecond);

}  // namespace

// ---------------------------------------------------------------- level browser list
//
// BrowserList: one frame of the level browser's list screen (its Step and
// its Draw GUI events) with 500 levels listed, about five rows on screen;
// the anchor is the same frame with 5 levels. Rows off screen are skipped
// before their summaries are decoded, so the two should cost nearly alike.

#include "render/VertexBuilderM.h"
#include "runtime/Array_Ref.h"
#include "startup/Startup_Texts.h"

namespace {

CInstance* s_browser = nullptr;

void BrowserSummary(int i, RValue* out)
{
    const std::string json = "{ \"lvl_file\": \"[ZQL] " + std::to_string(i) +
                             "\\\\\", \"lvl_name\": \"Level " + std::to_string(i) +
                             "\", \"lvl_date\": \"01\\/01\\/2026\", \"lvl_pant_div\": 0, \"lvl_size\": \"2.5 KB\", "
                             "\"lvl_verify\": 0, \"lvl_lx_version\": \"0.2.5.3\", \"lvl_saved\": 1, "
                             "\"lvl_attempts\": 0, \"lvl_description\": \"\", \"lvl_user\": \"N\\/A\", "
                             "\"lvl_id\": \"N\\/A\" }";
    RValue_Release(out);
    RValue_InitString(out, json.c_str());
}

// The browser's controller on its list screen, fully faded in, listing
// `levels` levels, none selected.
bool BrowserWith(int levels, std::string& why)
{
    if (!BenchGame_Fresh("bench_gameplay", why)) return false;
    for (auto [v, d] : {std::pair{OWN_ideal_width, 480.0}, {OWN_ideal_height, 270.0}}) Global_SetReal(v, d);
    // The interface texts in English, as the text controller fills them.
    for (int32_t i = 0; i < kUiTextCount; ++i) {
        Temp entry(kUiTextTable[i][kUiFallbackLanguage]);
        Global_SetElement(OWN_text, i, &entry.value);
    }
    s_browser = Instance_FindById(int32_t(Create(0, 0, 0, 51)));
    if (!s_browser) return why = "no browser controller", false;
    Global_SetReal(OWN_menu_active, 1.3);
    Temp rows, colours;
    for (int i = 0; i < levels; ++i) {
        Temp summary, zero(0);
        BrowserSummary(i, &summary.value);
        RValue_SetArrayElement(&rows.value, &summary.value, i);
        RValue_SetArrayElement(&colours.value, &zero.value, i);
    }
    Own_Set(s_browser, OWN_lvls, &rows.value);
    Own_Set(s_browser, OWN_lvls_col, &colours.value);
    Own_SetReal(s_browser, OWN_finding_lvls, 0);
    for (int k = 0; k < 80; ++k) lxs_Object_obj_select_mode_Step_0(s_browser, s_browser);
    return true;
}

void BrowserFrames(benchmark::State& state, int levels)
{
    std::string why;
    if (!BrowserWith(levels, why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    for (auto _ : state) {
        lxs_Object_obj_select_mode_Step_0(s_browser, s_browser);
        lxs_Object_obj_select_mode_Draw_64(s_browser, s_browser);
        // Closed as a present closes a frame: an open frame keeps every
        // vertex buffer it filled, so each frame would make new ones and hand
        // the growing set to the frames and cases after it.
        GR_Batch_Flush();
        GR_Batch_EndFrame();
    }
}

void BM_BrowserList_Ours(benchmark::State& state) { BrowserFrames(state, 500); }
BENCHMARK(BM_BrowserList_Ours)->Unit(benchmark::kMicrosecond);

void BM_BrowserList_Anchor(benchmark::State& state) { BrowserFrames(state, 5); }
BENCHMARK(BM_BrowserList_Anchor)->Unit(benchmark::kMicrosecond);

}  // namespace
