#include "Bench_Frame.h"

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

#include "platform/Platform_Paths.h"
#include "render/Graphics_DisplayM.h"
#include "runtime/Code_Descriptor.h"
#include "runtime/Error_Report.h"
#include "shell/Mainloop.h"
#include "shell/Runner_CommandLine.h"
#include "shell/Runner_Messages.h"
#include "shell/Runner_StartUp.h"
#include "shell/Runner_State.h"
#include "shell/Runner_Step.h"

namespace {

double s_drawSeconds = 0;
double s_drawCpuSeconds = 0;
void (*s_drawRoom)() = nullptr;
void (*s_endFrame)(bool) = nullptr;

void TimedDrawRoom()
{
    const double start = BenchFrame_Now(), cpuStart = BenchFrame_ThreadCpu();
    if (s_drawRoom) s_drawRoom();
    s_drawSeconds += BenchFrame_Now() - start;
    s_drawCpuSeconds += BenchFrame_ThreadCpu() - cpuStart;
}

void TimedEndFrame(bool present)
{
    const double start = BenchFrame_Now(), cpuStart = BenchFrame_ThreadCpu();
    if (s_endFrame) s_endFrame(present);
    s_drawSeconds += BenchFrame_Now() - start;
    s_drawCpuSeconds += BenchFrame_ThreadCpu() - cpuStart;
}

// The data goes to a temporary file that the loader reads, like a game's
// data file beside the executable.
bool WriteTemporary(const std::vector<uint8_t>& data, std::string& path)
{
    char name[] = "/tmp/lx_bench_frame_XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) return false;
    close(fd);
    std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    path = name;
    return true;
}

// Pacing off: no wait between frames, no vertical sync; the draw is timed.
void InstallHooks()
{
    Mainloop_Hooks().wait = nullptr;
    g_FrameTiming.timingWait = false;
    g_FrameTiming.vsync = false;
    GR_SetVSync(false);
    s_drawRoom = Step_Hooks().drawRoom;
    Step_Hooks().drawRoom = TimedDrawRoom;
    s_endFrame = Mainloop_Hooks().endFrame;
    Mainloop_Hooks().endFrame = TimedEndFrame;
}

bool StartOnce(const std::vector<uint8_t>& data, void (*fillCode)(CompiledCodeDescriptor*), int warmUpFrames,
               std::string& failure)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::string path;
    if (!WriteTemporary(data, path)) return failure = "cannot make a temporary file", false;
    CompiledCode_SetFiller(fillCode);
    Runner_RecordMainThread();
    const std::string line = "bench -game " + path;
    Runner_SetCommandLine(line.c_str());
    Runner_ParseCommandLine(Runner_GetCommandLine());
    Paths_SetGamePath(path.c_str());
    Error_SetHeadless(true);
    Runner_InitSubsystems();
    const bool ok = Runner_StartUp();
    std::remove(path.c_str());
    if (!ok) return failure = Runner_StartFailure(), false;
    InstallHooks();
    for (int i = 0; i < warmUpFrames; ++i) Mainloop_Process();
    if (g_Running != 1) return failure = "the game stopped during the warm-up frames", false;
    return true;
}

}  // namespace

double BenchFrame_Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool BenchFrame_Start(const std::vector<uint8_t>& data, void (*fillCode)(CompiledCodeDescriptor*), int warmUpFrames,
                      std::string& why)
{
    static bool started = false;
    static std::string failure;
    if (!started) {
        started = true;
        StartOnce(data, fillCode, warmUpFrames, failure);
    }
    why = failure;
    return failure.empty();
}

double BenchFrame_ThreadCpu()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void BenchFrame_ResetDraw() { s_drawSeconds = s_drawCpuSeconds = 0; }
double BenchFrame_DrawSeconds() { return s_drawSeconds; }
double BenchFrame_DrawCpuSeconds() { return s_drawCpuSeconds; }

bool BenchFrame_Run()
{
    Mainloop_Process();
    return g_Running == 1;
}
