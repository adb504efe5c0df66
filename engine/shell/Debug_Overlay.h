#pragma once
// The debug overlay the engine draws over every frame before it is shown:
// the FPS line with the frame's timing bars, the information panel with its
// options menu, opened by tapping two sequences of screen cells, and the
// frame-rate statistics printed when the graphics shut down. The audio
// displays (bits 16 and 32, kOverlayAudio and kOverlaySyncGroup) are drawn
// by audio/ inside the same drawing bracket.
#include <cstdint>

#include "audio/Audio_Debug.h"

// Bits of the overlay word (g_CommandLine.debugOverlayFlags).
constexpr uint32_t kOverlayPanel = 1;
constexpr uint32_t kOverlayFps = 2;
constexpr uint32_t kOverlayMenu = 8;

// At the end of the graphics start-up: the font and the line height.
void DebugOverlay_Init();
// At the graphics frame end, before the batch is flushed and the frame shown.
void DebugOverlay_EndFrame();
void DebugOverlay_PrintFpsStats();

// The frame-rate statistics.
struct FpsStats {
    int32_t frames = 0;
    int32_t minimum = 2147483647;
    int32_t maximum = -2147483647 - 1;
    int32_t average = 30;
    float previousRate = 0;
};
FpsStats& DebugOverlay_Stats();
// Statistics, tap progress and pointer back to their start (tests).
void DebugOverlay_Reset();

// One tap sequence step: a cell of the 10 x 10 grid over the window and a
// tolerance in cells.
struct TapStep {
    uint8_t column, row, tolerance;
};
// Matches a press at overlay position (x, y) in a window of sw x sh against
// the sequence; true when it completes it.
bool DebugOverlay_MatchTapSequence(const TapStep* steps, int32_t length, int32_t x, int32_t y, int32_t sw,
                                   int32_t sh);
// The panel's sequence (7 steps) and the menu's (8 steps).
const TapStep* DebugOverlay_PanelSequence();
const TapStep* DebugOverlay_MenuSequence();
// A press at overlay position (x, y) as the overlay's own input takes it.
void DebugOverlay_Press(int32_t x, int32_t y, int32_t sw, int32_t sh);
