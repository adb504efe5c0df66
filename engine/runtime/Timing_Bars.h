#pragma once
// The debug overlay's timing bars: coloured spans of the frame that stages
// open and close around their work, up to 1,024 a frame, the open ones on a
// stack (the innermost closes first). The graphics frame start resets them;
// the overlay closes what is left and draws them at the frame's end. Any
// layer may bracket its work, so the table lives here.
#include <cstdint>

constexpr int kTimingBarMax = 1024;

struct TimingBar {
    uint64_t start = 0, end = 0;  // microseconds of the engine clock
    uint32_t colour = 0;          // 0xAABBGGRR
    const char* name = nullptr;   // not drawn
};

struct TimingBarTable {
    TimingBar bars[kTimingBarMax];
    int32_t count = 0;
    int32_t open[kTimingBarMax];
    int32_t openCount = 0;
    uint64_t frameStart = 0;
    bool resetThisFrame = false;
};
const TimingBarTable& TimingBar_Table();

// Empties the table, notes the frame start, clears the frame's draw counters
// (through the hook) and opens "Total".
void TimingBar_Reset();
// Opens a bar (resetting first when the frame has not been reset); ignored
// when the frame already has 1,024.
void TimingBar_Begin(uint32_t colour, const char* name);
// Closes the innermost open bar; nothing when none is open.
void TimingBar_End();
// The frame's end: resets when the frame was never reset, gives every open
// bar its end and empties the open stack.
void TimingBar_CloseFrame();
// The frame is over: the next Begin resets first.
void TimingBar_EndFrame();

// The draw counters of the frame are kept by the renderer, which installs
// their clear.
struct TimingBarHooks {
    void (*clearFrameCounters)() = nullptr;
};
void TimingBar_SetHooks(const TimingBarHooks* hooks);  // null: none

// A bar around a scope.
struct TimingBarScope {
    TimingBarScope(uint32_t colour, const char* name) { TimingBar_Begin(colour, name); }
    ~TimingBarScope() { TimingBar_End(); }
    TimingBarScope(const TimingBarScope&) = delete;
    TimingBarScope& operator=(const TimingBarScope&) = delete;
};
