#pragma once
// The debug overlay's drawing tools: window-pixel coordinates ((0, 0) at the
// top left, y downwards) set up by a bracket, text in the engine's built-in
// glyph sheet, filled rectangles and outlined text, all through the vertex
// batch. The overlay and the audio debug displays draw with them at the end
// of a frame, on the main thread.
#include <cstdint>

// Pushes the GPU state and sets the overlay's matrices and render states.
void DebugOverlay_BeginDraw();
// Puts back what BeginDraw changed.
void DebugOverlay_EndDraw();

void DebugOverlay_FillRect(float x, float y, float width, float height, uint32_t colour);
// Draws at most `maximum` characters scaled by (sx, sy); the width drawn.
float DebugOverlay_DrawText(float x, float y, float sx, float sy, uint32_t colour, const char* text, int32_t maximum);
float DebugOverlay_Print(float x, float y, uint32_t colour, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
// The text four times in the outline colour one pixel off each diagonal,
// then in the colour; the width + 2.
float DebugOverlay_PrintOutlined(float x, float y, uint32_t outline, uint32_t colour, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
// The sum of the glyph widths of at most `maximum` characters.
int32_t DebugOverlay_TextWidth(const char* text, int32_t maximum);
// The height of the glyph of '@' + 2.
int32_t DebugOverlay_LineHeight();

// The overlay's frame end, drawn before the frame's batch is flushed; the
// shell installs it (null: none).
void DebugOverlay_SetFrameEnd(void (*endFrame)());
void DebugOverlay_RunFrameEnd();
