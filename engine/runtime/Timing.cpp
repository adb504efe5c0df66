#include "runtime/Timing.h"

#include <cerrno>
#include <time.h>

#include "shell/Runner_Messages.h"

int32_t g_SleepMargin = 10;

namespace {
int64_t s_start = 0;
TimingHooks s_hooks;

int64_t RawMicroseconds()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (int64_t)ts.tv_sec * 1000000 + ts.tv_nsec / 1000;
}

void CoarseSleepMs(int64_t ms)
{
    if (s_hooks.coarseSleepMs) {
        s_hooks.coarseSleepMs(ms);
        return;
    }
    // Absolute deadline on the monotonic clock, so signals do not stretch it.
    timespec deadline;
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += ms / 1000;
    deadline.tv_nsec += (long)(ms % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}
}  // namespace

void Timing_Init() { s_start = RawMicroseconds(); }

int64_t Timing_NowMicroseconds()
{
    if (s_hooks.now) return s_hooks.now();
    return RawMicroseconds() - s_start;
}

void Timing_Sleep(int64_t us)
{
    if (us <= 0) return;
    if (us > 3000000) us = 3000000;
    int64_t start = Timing_NowMicroseconds();
    int64_t end = start + us;
    // A negative margin (the options chunk can hold one) would sleep past
    // the end of the wait.
    int64_t margin = g_SleepMargin > 0 ? g_SleepMargin : 0;
    int64_t ms = (us - margin * 1000) / 1000;
    if (ms > 0) CoarseSleepMs(ms);
    for (;;) {
        if (s_hooks.pump) s_hooks.pump();
        else ProcessMessages();
        int64_t t = Timing_NowMicroseconds();
        if (t < start || t >= end) break;
    }
}

void Timing_Wait(int64_t us) { Timing_Sleep(us); }

void Timing_SetHooks(const TimingHooks* hooks) { s_hooks = hooks ? *hooks : TimingHooks{}; }

FrameTiming g_FrameTiming;
