#pragma once
// The monotonic clock and sleeps. The clock never jumps with the wall clock,
// and a sleep interrupted by a signal goes on until its time is over.
#include <cstdint>

// Microseconds on the monotonic clock since an arbitrary start.
int64_t Time_MonotonicMicroseconds();
// Sleeps until `ms` milliseconds from now on the monotonic clock (an absolute
// deadline, so interruptions do not stretch it).
void Time_SleepUntilAfterMs(int64_t ms);
// Sleeps for the milliseconds; 0 or less gives the processor to another
// thread instead.
void Time_SleepMs(int milliseconds);
