#pragma once
// The monotonic clock and sleeps. The clock never jumps with the wall clock,
// and a sleep interrupted by a signal goes on until its time is over.
#include <cstdint>

// Microseconds on the monotonic clock since an arbitrary start.
int64_t Time_MonotonicMicroseconds();
// Microseconds of processor time the calling thread has used.
int64_t Time_ThreadCpuMicroseconds();
// Sleeps until `ms` milliseconds from now on the monotonic clock (an absolute
// deadline, so interruptions do not stretch it).
void Time_SleepUntilAfterMs(int64_t ms);
// Sleeps until that time of Time_MonotonicMicroseconds (at once when it has passed).
void Time_SleepUntilMicroseconds(int64_t when);
// Sleeps for the milliseconds; 0 or less gives the processor to another
// thread instead.
void Time_SleepMs(int milliseconds);
// The first tick after `now` of a clock that ticks every `period` (above 0)
// from `origin`; all three in microseconds.
int64_t Time_NextTick(int64_t origin, int64_t period, int64_t now);
