#pragma once
// The frame loop: one frame's timing, wait, frames per second, step and
// present, then the pending room change or the end of the game.
#include <cstdint>

struct FrameTiming {
    int64_t frameStart = 0;   // microseconds
    int64_t elapsed = 0;
    int64_t wait = 0;
    int32_t targetRate = 60;
    int64_t secondStart = 0;
    int32_t framesCounted = 0;
    int32_t fps = 0;
    bool timingWait = true;   // off: no present-interval change and no wait
    bool vsync = true;
    int32_t presentInterval = 1;
    float refreshRate = 60.0f;
    uint8_t timingMethod = 0;     // display_set_timing_method
    uint8_t rendererTiming = 0;   // the renderer's own timing state
    int32_t displayResetCountdown = 0;
};
extern FrameTiming g_FrameTiming;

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
