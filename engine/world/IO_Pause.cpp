#include "world/IO_Pause.h"

#include "runtime/Console.h"

namespace {
struct LatchState {
    bool pauseRequested = false;
    bool pausedThisStep = false;
};
LatchState s_latch;
}  // namespace

void PauseLatch_Register() { s_latch.pauseRequested = true; }

void PauseLatch_Step()
{
    if (s_latch.pauseRequested) {
        g_DebugConsole->Output("Pause event has been registered for this frame\n");
        s_latch.pausedThisStep = true;
        s_latch.pauseRequested = false;
    } else if (s_latch.pausedThisStep) {
        g_DebugConsole->Output("Pause event has been unregistered\n");
        s_latch.pausedThisStep = false;
    }
}

bool PauseLatch_IsPaused() { return s_latch.pausedThisStep; }
void PauseLatch_Reset() { s_latch = LatchState(); }
