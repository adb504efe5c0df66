#include "world/Step_Clock.h"

namespace {
struct StepClock {
    int64_t clock = 0;  // microseconds
    int64_t delta = 0;
};
StepClock s_clock;
}  // namespace

void Step_SetClock(int64_t now) { s_clock.clock = now; }

void Step_AdvanceClock(int64_t now)
{
    s_clock.delta = now - s_clock.clock;
    s_clock.clock = now;
}

int64_t Step_DeltaTime() { return s_clock.delta; }
