// Profiler benchmarks: what a marker site costs a game that is not being
// profiled (ProfilerMarkerOff, against the same loop without the site), and a
// push and pop pair while profiling (ProfilerMarkerOn, reported).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "runtime/Profiler.h"

namespace {
constexpr int64_t kLoop = 10000000;

// The work the site brackets: enough to keep the loop from folding away.
inline uint32_t Work(uint32_t x) { return x * 1664525u + 1013904223u; }

// Both cases start on a 64-byte code line, so their loops sit at the same
// place of a line whatever the link does: what the pair compares is then the
// site's two tests, not where each loop happened to land (a loop this short
// that straddles two lines runs several per cent slower, and a change
// anywhere in the program moves these functions).
[[gnu::aligned(64)]] void BM_ProfilerMarkerOff_Ours(benchmark::State& state)
{
    Profiler::Free();  // not started: the switch stays off
    for (auto _ : state) {
        uint32_t x = 1;
        for (int64_t i = 0; i < kLoop; ++i) {
            if (g_ProfilingOn) Profiler::Push(kProfileEngine, kProfile_DrawRoom);
            x = Work(x);
            benchmark::DoNotOptimize(x);
            if (g_ProfilingOn) Profiler::Pop();
        }
    }
}
BENCHMARK(BM_ProfilerMarkerOff_Ours)->Unit(benchmark::kMillisecond);

[[gnu::aligned(64)]] void BM_ProfilerMarkerOff_Anchor(benchmark::State& state)
{
    for (auto _ : state) {
        uint32_t x = 1;
        for (int64_t i = 0; i < kLoop; ++i) {
            x = Work(x);
            benchmark::DoNotOptimize(x);
        }
    }
}
BENCHMARK(BM_ProfilerMarkerOff_Anchor)->Unit(benchmark::kMillisecond);

// Nanoseconds per push and pop pair with profiling on (one iteration is one pair).
void BM_ProfilerMarkerOn_Report(benchmark::State& state)
{
    ProfilerSetup setup;
    setup.dumpFile = "/dev/null";
    Profiler::Init(setup);
    Profiler::BeginFrame();
    for (auto _ : state) {
        Profiler::Push(kProfileEngine, kProfile_DrawRoom);
        Profiler::Pop();
    }
    Profiler::EndFrame();
    Profiler::Free();
}
BENCHMARK(BM_ProfilerMarkerOn_Report)->Unit(benchmark::kNanosecond);
}  // namespace
