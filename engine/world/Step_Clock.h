#pragma once
// The step clock: when the last step began and the time since the one
// before it, which delta_time reads. The frame loop sets the clock when it
// starts and advances it at the start of every step.
#include <cstdint>

// Sets the clock without measuring a delta (the loop's start), microseconds.
void Step_SetClock(int64_t now);
// The start of a step: the delta becomes the time since the clock, and the
// clock moves to now.
void Step_AdvanceClock(int64_t now);
// The time between the last two step starts, microseconds.
int64_t Step_DeltaTime();
