#pragma once
// Microsecond clock and the frame limiter's sleep.
#include <cstdint>

void Timing_Init();
int64_t Timing_NowMicroseconds();
// Sleeps on the monotonic clock for all but the sleep margin, then pumps the
// window messages until the wait is over. Waits above 3 s are cut to 3 s.
void Timing_Sleep(int64_t microseconds);
void Timing_Wait(int64_t microseconds);
// Sleeps until that time of the clock above (at once when it has passed),
// with no pumping and no busy end. Waits above 3 s are cut to 3 s. Under a
// replaced clock it sleeps only through the sleepUntil hook.
void Timing_SleepUntil(int64_t when);

// Sleep margin in milliseconds (default 10).
extern int32_t g_SleepMargin;

// Seams for tests: replace the clock, the coarse sleep and the pump. Passing
// null restores the real one.
struct TimingHooks {
    int64_t (*now)() = nullptr;              // microseconds
    void (*coarseSleepMs)(int64_t ms) = nullptr;
    void (*pump)() = nullptr;
    void (*sleepUntil)(int64_t when) = nullptr;  // in the clock's microseconds
};
void Timing_SetHooks(const TimingHooks* hooks);

// The window-message pump that waits run so the window stays alive (the
// sleep above, a wait for a started program). The shell installs its pump at
// start-up; without one nothing is pumped.
void Timing_SetMessagePump(void (*pump)());
void Timing_PumpMessages();

// The frame loop's timing: what the loop measured of the last frame, the
// frames counted per second, and the wait and present settings that the
// display and the timing built-ins change.
struct FrameTiming {
    int64_t frameStart = 0;   // microseconds
    // When the loop waits between frames: the earliest start of the next
    // frame (frameStart + one frame at the target rate); 0 when it does not.
    int64_t frameDue = 0;
    int64_t elapsed = 0;
    int64_t wait = 0;
    int32_t targetRate = 60;
    int64_t secondStart = 0;
    int32_t framesCounted = 0;
    int32_t fps = 0;
    double fpsReal = 0.0;     // 1,000,000 / the microseconds of the last frame's work
    bool timingWait = true;   // off: no present-interval change and no wait
    bool vsync = true;
    int32_t presentInterval = 1;
    float refreshRate = 60.0f;
    uint8_t timingMethod = 0;     // display_set_timing_method
    uint8_t rendererTiming = 0;   // the renderer's own timing state
    int32_t displayResetCountdown = 0;
};
extern FrameTiming g_FrameTiming;
