#include "runtime/Timing.h"

#include "platform/Platform_Time.h"

int32_t g_SleepMargin = 10;

namespace {
int64_t s_start = 0;
TimingHooks s_hooks;
void (*s_messagePump)() = nullptr;

int64_t RawMicroseconds() { return Time_MonotonicMicroseconds(); }

void CoarseSleepMs(int64_t ms)
{
    if (s_hooks.coarseSleepMs) {
        s_hooks.coarseSleepMs(ms);
        return;
    }
    // Absolute deadline on the monotonic clock, so signals do not stretch it.
    Time_SleepUntilAfterMs(ms);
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
        else Timing_PumpMessages();
        int64_t t = Timing_NowMicroseconds();
        if (t < start || t >= end) break;
    }
}

void Timing_Wait(int64_t us) { Timing_Sleep(us); }

void Timing_SleepUntil(int64_t when)
{
    if (s_hooks.sleepUntil) {
        s_hooks.sleepUntil(when);
        return;
    }
    // Real time means nothing to a replaced clock.
    if (s_hooks.now) return;
    const int64_t us = when - Timing_NowMicroseconds();
    if (us <= 0) return;
    Time_SleepUntilMicroseconds(RawMicroseconds() + (us > 3000000 ? 3000000 : us));
}

void Timing_SetHooks(const TimingHooks* hooks) { s_hooks = hooks ? *hooks : TimingHooks{}; }

void Timing_SetMessagePump(void (*pump)()) { s_messagePump = pump; }

void Timing_PumpMessages()
{
    if (s_messagePump) s_messagePump();
}

FrameTiming g_FrameTiming;
