#include "shell/Debug_Overlay.h"
#include "shell/Mainloop.h"
#include "shell/Frame_Log.h"

#include <cmath>

#include "audio/Sound_Main.h"
#include "render/Graphics_DisplayM.h"
#include "render/Render_Frame.h"
#include "runtime/Timing_Bars.h"
#include "runtime/Args_Scratch.h"
#include "runtime/Console.h"
#include "runtime/Timing.h"
#include "world/Frame_RateTimer.h"
#include "gamedata/Game_Header.h"
#include "shell/Runner_Messages.h"
#include "world/Room_Switch.h"
#include "world/Step_Clock.h"
#include "shell/Runner_State.h"
#include "draw/Room_Draw.h"
#include "net/Debug_Link.h"
#include "net/Debug_Packet.h"
#include "shell/Runner_Step.h"
#include "shell/VirtualKey_Ini.h"
#include "world/Room_Main.h"
#include "world/Gamepad.h"
#include "runtime/Profiler.h"

namespace {
// The debugger link is serviced once per frame, paused or not; its paused
// flag decides whether the next frame steps and draws.
void DebugService()
{
    Debug_Tick();
    g_DebuggerPaused = Debug_IsPaused();
}

FrameHooks DefaultHooks()
{
    FrameHooks h;
    h.wait = Timing_Wait;
    h.startFrame = Start_Frame;
    // The overlay draws over the frame before the batch is flushed.
    h.endFrame = [](bool present) {
        DebugOverlay_EndFrame();
        End_Frame(present);
        if (present) FrameLog_Presented();
    };
    h.drawVirtualKeys = IO_DrawVirtualKeys;
    h.soundTick = SoundTick;
    h.gamepadAnnounceAll = Gamepad_AnnounceAll;
    h.prepareDisplayReset = GR_ApplyPendingWindowSize;
    h.resetDisplayAndClear = GR_ResetDisplayAndClear;
    h.rearmBreakpoints = Debug_RearmAfterRestart;
    h.debugTick = DebugService;
    return h;
}
FrameHooks s_hooks = DefaultHooks();

template <typename F, typename... A>
void Call(F f, A... a)
{
    if (f) f(a...);
}

// A stage bracketed by its profiler label.
template <typename F, typename... A>
void Marked(eProfileLabel label, F f, A... a)
{
    ProfileScope marker(label);
    if (f) f(a...);
}

// The integer nearest to r, the lower one when r lies exactly half-way.
int32_t NearestLowerOnTie(double r)
{
    const double fl = std::floor(r);
    return (int32_t)((r - fl) > 0.5 ? fl + 1 : fl);
}
}  // namespace

FrameHooks& Mainloop_Hooks() { return s_hooks; }
void Mainloop_SetHooks(const FrameHooks* hooks) { s_hooks = hooks ? *hooks : DefaultHooks(); }

int64_t Mainloop_FrameWait(int32_t target, int64_t elapsed)
{
    if (target < 1) target = 1;
    float w = 1000000.0f / (float)target - (float)elapsed;
    if (w < 0.0f) w = 0.0f;
    if (w > 1000000.0f) w = 1000000.0f;
    return (int64_t)w;
}

void Mainloop_ResetTiming()
{
    const int64_t now = Timing_NowMicroseconds();
    g_FrameTiming.frameStart = g_FrameTiming.secondStart = now;
    g_FrameTiming.fps = 0;
    g_FrameTiming.framesCounted = 0;
    ProcessMessages();
    g_MainConsole->Output("**********************************.\n");
    g_MainConsole->Output("Entering main loop.\n");
    g_MainConsole->Output("**********************************.\n");
    Step_SetClock(now);
}

int32_t Mainloop_Process()
{
    FrameTiming& t = g_FrameTiming;
    ScratchArena_Reset();
    Profiler::BeginFrame();

    int64_t now = Timing_NowMicroseconds();
    if (now < t.frameStart) t.frameStart = now;

    bool usesRate = true;
    if (Header_IsVersion2()) {
        g_FrameRateTimer.Tick();
        if (g_FrameRateTimer.m_rate > 0.0) {
            t.targetRate = (int32_t)g_FrameRateTimer.GetFPS();
        } else {
            t.targetRate = 60;
            usesRate = false;
        }
    } else if (g_RunRoom) {
        if (g_RunRoom->m_speed < 1) g_RunRoom->m_speed = 1;
        t.targetRate = g_RunRoom->m_speed;
    } else {
        t.targetRate = 60;
    }

    // The profiler's own time is not the game's.
    if (g_ProfilingOn) now -= (int64_t)Profiler::LastFrameOverhead();
    t.elapsed = now - t.frameStart;
    t.wait = usesRate ? Mainloop_FrameWait(t.targetRate, t.elapsed) : 0;

    if (t.timingWait) {
        if (!t.timingMethod && !t.rendererTiming) {
            t.presentInterval = t.vsync ? 1 : 0;
            if (usesRate && t.targetRate > 0) {
                const double r = (double)t.refreshRate / (double)t.targetRate;
                const int32_t n = NearestLowerOnTie(r);
                const double d = std::fabs(r - n);
                if (d < 0.1 && n < 5) {
                    t.wait = 0;
                    if (n > t.presentInterval) t.presentInterval = n;
                }
            }
        }
        TimingBarScope bar(0xFF804040u, "TimingWait");
        ProfileScope marker(kProfile_RoomSpeedSync);
        Call(s_hooks.wait, t.wait);
    }

    if (g_Running == 0) {
        Profiler::EndFrame();
        return 60;
    }

    t.frameStart = Timing_NowMicroseconds();
    // The present of a frame aims at a steady point before the next one is due.
    t.frameDue = t.timingWait && usesRate && s_hooks.wait ? t.frameStart + Mainloop_FrameWait(t.targetRate, 0) : 0;
    if (t.frameStart < t.secondStart) t.secondStart = t.frameStart;
    if (t.frameStart / 1000000 > t.secondStart / 1000000) {
        t.fps = t.framesCounted;
        t.secondStart = t.frameStart;
        t.framesCounted = 0;
    }
    ++t.framesCounted;

    Marked(kProfile_SoundTick, s_hooks.soundTick);

    if (!g_DebuggerPaused) {
        if (t.displayResetCountdown > 1) {
            Call(s_hooks.prepareDisplayReset);
            --t.displayResetCountdown;
        } else if (t.displayResetCountdown == 1) {
            Call(s_hooks.resetDisplayAndClear);
            t.displayResetCountdown = 0;
        }
        Call(s_hooks.startFrame);
        if (g_ProfilingOn) Profiler::BeginStep();
        DoAStep();
        if (g_ProfilingOn) Profiler::EndStep();
        Call(s_hooks.drawVirtualKeys);
        Call(s_hooks.endFrame, g_NewRoom < 0 && g_DrawEnabled);

        if (Runner_GameChangeQueued()) g_NewRoom = kRoomChangeGame;
        switch (g_NewRoom) {
        case -1:
            break;
        case kRoomChangeEnd:
        case kRoomChangeGame:
            g_Running = 0;
            Profiler::EndFrame();
            return 60;
        case kRoomChangeRestart:
            EndGame();
            Call(s_hooks.gamepadAnnounceAll);
            Call(s_hooks.rearmBreakpoints);
            StartGame();
            break;
        case kRoomChangeLoad:
            Game_LoadPending();
            break;
        default:
            SwitchRoom(g_NewRoom);
            break;
        }
    }

    Profiler::EndFrame();
    Call(s_hooks.debugTick);
    if (Header_IsVersion2()) return (int32_t)g_FrameRateTimer.GetFPS();
    return g_RunRoom ? g_RunRoom->m_speed : 60;
}
