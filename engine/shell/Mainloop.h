#pragma once
// The frame loop: one frame's timing, wait, frames per second, step and
// present, then the pending room change or the end of the game.
#include <cstdint>

#include "runtime/Timing.h"  // FrameTiming

// Services a frame calls in other subsystems. A null entry is skipped. The
// wait defaults to Timing_Wait and the frame begin to Start_Frame; tests put
// recorders here.
struct FrameHooks {
    void (*wait)(int64_t microseconds) = nullptr;
    void (*soundTick)() = nullptr;
    void (*startFrame)() = nullptr;
    void (*endFrame)(bool present) = nullptr;
    void (*prepareDisplayReset)() = nullptr;
    void (*resetDisplayAndClear)() = nullptr;
    void (*drawVirtualKeys)() = nullptr;
    void (*gamepadAnnounceAll)() = nullptr;
    void (*rearmBreakpoints)() = nullptr;
    void (*debugTick)() = nullptr;
};
// The hooks in use (the defaults unless a test replaced them).
FrameHooks& Mainloop_Hooks();
void Mainloop_SetHooks(const FrameHooks* hooks);  // null restores the defaults

// One frame; returns its rate.
int32_t Mainloop_Process();
void Mainloop_ResetTiming();
// The wait of a frame in microseconds: min(max(0, 1e6 / target - elapsed), 1e6).
int64_t Mainloop_FrameWait(int32_t target, int64_t elapsed);
