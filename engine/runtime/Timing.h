#pragma once
// Microsecond clock and the frame limiter's sleep.
#include <cstdint>

void Timing_Init();
int64_t Timing_NowMicroseconds();
// Sleeps on the monotonic clock for all but the sleep margin, then pumps the
// window messages until the wait is over. Waits above 3 s are cut to 3 s.
void Timing_Sleep(int64_t microseconds);
void Timing_Wait(int64_t microseconds);

// Sleep margin in milliseconds (default 10).
extern int32_t g_SleepMargin;

// Seams for tests: replace the clock, the coarse sleep and the pump. Passing
// null restores the real one.
struct TimingHooks {
    int64_t (*now)() = nullptr;              // microseconds
    void (*coarseSleepMs)(int64_t ms) = nullptr;
    void (*pump)() = nullptr;
};
void Timing_SetHooks(const TimingHooks* hooks);
