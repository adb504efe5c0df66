// The CPU an idle game costs: one frame of the frame loop with no room, at the
// default 60 frames per second, on the real clock and the real wait (a
// coarse sleep for all but the sleep margin, then a loop that pumps the
// window messages until the frame is over).
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <time.h>

#include "runtime/Timing.h"
#include "gamedata/Game_Header.h"
#include "shell/Mainloop.h"
#include "shell/Runner_Messages.h"
#include "world/Room_Switch.h"
#include "shell/Runner_State.h"
#include "world/Room_Main.h"

namespace {
int64_t ThreadCpuNanoseconds()
{
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return (int64_t)ts.tv_sec * 1000000000 + ts.tv_nsec;
}

// CPU spent inside the wait: almost all of it is the margin's busy loop.
int64_t s_waitCpuNs = 0;

void MeasuredWait(int64_t microseconds)
{
    const int64_t before = ThreadCpuNanoseconds();
    Timing_Wait(microseconds);
    s_waitCpuNs += ThreadCpuNanoseconds() - before;
}

void BM_IdleFrameCpu_Report(benchmark::State& state)
{
    g_SleepMargin = (int32_t)state.range(0);
    SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    Runner_RecordMainThread();
    Timing_Init();
    g_GameHeader.version2 = false;
    g_RunRoom = nullptr;
    g_NewRoom = kRoomChangeNone;
    g_Running = 1;
    g_FrameTiming = FrameTiming();
    // The sleep timing method: the loop paces the frame itself rather than
    // leaving it to the present's refresh interval (there is no device here).
    g_FrameTiming.timingMethod = 1;
    FrameHooks hooks = Mainloop_Hooks();
    hooks.wait = MeasuredWait;
    Mainloop_SetHooks(&hooks);
    Mainloop_ResetTiming();
    Mainloop_Process();  // the first frame has no elapsed time to measure against

    s_waitCpuNs = 0;
    int64_t cpuNs = 0;
    int64_t frames = 0;
    const int64_t wallStart = Timing_NowMicroseconds();
    for (auto _ : state) {
        const int64_t before = ThreadCpuNanoseconds();
        Mainloop_Process();
        const int64_t spent = ThreadCpuNanoseconds() - before;
        state.SetIterationTime((double)spent / 1e9);
        cpuNs += spent;
        ++frames;
    }
    const int64_t wallUs = Timing_NowMicroseconds() - wallStart;
    const int64_t busyNs = s_waitCpuNs;

    Mainloop_SetHooks(nullptr);
    g_Running = 0;
    SDL_Quit();

    const double perFrameUs = frames ? (double)cpuNs / 1000.0 / (double)frames : 0.0;
    state.counters["cpu_us_per_frame"] = perFrameUs;
    state.counters["wait_cpu_us_per_frame"] = frames ? (double)busyNs / 1000.0 / (double)frames : 0.0;
    state.counters["wait_share_of_cpu_pct"] = cpuNs ? 100.0 * (double)busyNs / (double)cpuNs : 0.0;
    state.counters["wall_us_per_frame"] = frames ? (double)wallUs / (double)frames : 0.0;
    state.counters["cpu_share_of_frame_pct"] =
        wallUs ? 100.0 * (double)cpuNs / 1000.0 / (double)wallUs : 0.0;
}
// The argument is the sleep margin in milliseconds: the default 10, and 0 to
// show what the frame costs without the margin's busy loop.
BENCHMARK(BM_IdleFrameCpu_Report)
    ->Arg(10)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(120);
}  // namespace
