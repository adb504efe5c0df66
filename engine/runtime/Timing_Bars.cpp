#include "runtime/Timing_Bars.h"

#include "runtime/Timing.h"

namespace {
TimingBarTable s_table;
TimingBarHooks s_hooks;

uint64_t Now() { return static_cast<uint64_t>(Timing_NowMicroseconds()); }
}  // namespace

const TimingBarTable& TimingBar_Table() { return s_table; }

void TimingBar_SetHooks(const TimingBarHooks* hooks) { s_hooks = hooks ? *hooks : TimingBarHooks(); }

void TimingBar_Reset()
{
    s_table.openCount = 0;
    s_table.resetThisFrame = true;
    s_table.frameStart = Now();
    s_table.count = 0;
    if (s_hooks.clearFrameCounters) s_hooks.clearFrameCounters();
    TimingBar_Begin(0xFF000080u, "Total");
}

void TimingBar_Begin(uint32_t colour, const char* name)
{
    if (!s_table.resetThisFrame) TimingBar_Reset();
    if (s_table.count >= kTimingBarMax) return;
    TimingBar& b = s_table.bars[s_table.count];
    b.start = b.end = Now();
    b.colour = colour;
    b.name = name;
    s_table.open[s_table.openCount++] = s_table.count++;
}

void TimingBar_End()
{
    if (s_table.openCount <= 0) return;
    s_table.bars[s_table.open[--s_table.openCount]].end = Now();
}

void TimingBar_CloseFrame()
{
    if (!s_table.resetThisFrame) TimingBar_Reset();
    // Every bar still open ends now, not only the innermost: a step that
    // returned early leaves "Update" open, and "Total" must still measure
    // the frame.
    const uint64_t now = Now();
    while (s_table.openCount > 0) s_table.bars[s_table.open[--s_table.openCount]].end = now;
}

void TimingBar_EndFrame() { s_table.resetThisFrame = false; }
