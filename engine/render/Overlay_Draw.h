#pragma once
// The debug overlay's drawing tools: a bracket that draws in window pixels
// ((0, 0) at the top left, y down) over whatever the frame holds, the
// engine's bitmap font (built-in image 15, characters 32 to 136), filled
// rectangles, texts, and the frame's timing bars with their 1/15 s ticks.
// Everything goes through the vertex batch, one reservation per text, one
// for all bars and one for the ticks. The audio debug displays use them too.
#include <cstdarg>
#include <cstdint>

// Makes the font texture when it does not exist yet.
void Overlay_Init();
// The font's line height: the height of '@' plus 2.
int32_t Overlay_LineHeight();

void Overlay_BeginDraw();
void Overlay_EndDraw();

void Overlay_FillRect(float x, float y, float w, float h, uint32_t colour);
// Up to `max` characters of the text; the width drawn.
float Overlay_DrawText(float x, float y, float sx, float sy, uint32_t colour, const char* text, int32_t max);
// The sum of the glyph widths of up to `max` characters.
int32_t Overlay_TextWidth(const char* text, int32_t max);
// Formatted into 2,048 bytes.
float Overlay_Print(float x, float y, uint32_t colour, const char* format, ...);
// Four copies in the outline colour a pixel off diagonally, then the text;
// the width + 2.
float Overlay_PrintOutlined(float x, float y, uint32_t outline, uint32_t colour, const char* format, ...);
// Centred across `width`.
void Overlay_PrintCentred(float y, float width, uint32_t colour, const char* format, ...);

// The frame's timing bars across the window width `windowW` (which stands
// for 1/15 s) at y 10 to 20, and five white ticks a 60 Hz frame apart.
void Overlay_DrawTimingBars(int32_t windowW);

// The frame's draw counters since the timing bars' reset.
struct OverlayFrameCounters {
    uint32_t textureBinds = 0, flushes = 0, reservations = 0;
};
OverlayFrameCounters Overlay_FrameCounters();
void Overlay_ClearFrameCounters();
