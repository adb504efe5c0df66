#pragma once
// Animated GIF files made from frames of pixels: a table of open GIFs, each
// giflib's in-memory file record with its frames (a fixed 256-colour palette
// or a NeuQuant palette of their own, the looping application extension and
// a graphics control block with the delay) and a grow buffer of the buffer
// table that giflib's whole-file writer fills when the GIF is saved. Main
// thread only.
#include <cstdint>

// The fixed palette's entry of a colour (0x00BBGGRR): r x 32 + g x 4 + b of
// its 3, 3 and 2 top bits.
int32_t Gif_FixedIndex(uint32_t colour);
// Entry i of the fixed palette as red, green, blue.
void Gif_FixedColour(int32_t i, uint8_t rgb[3]);

// A new GIF of that screen size and background colour index; its id, or -1.
int32_t Gif_Open(int32_t width, int32_t height, int32_t backgroundIndex);
bool Gif_Exists(int32_t id);
// One frame from a block of sw x sh pixels (32-bit words, red lowest, alpha
// ignored) placed so that frame pixel (j, i) shows block pixel (j + x, i + y)
// where that lies inside the block; the rest keeps the background index
// (fixed palette) or shows black (quantised). Delay in hundredths of a
// second. False for an unknown id; a quantised frame below 503 pixels raises
// the script error "Gif too small" and is not added.
bool Gif_AddFrame(int32_t id, const uint32_t* pixels, int32_t sw, int32_t sh, int32_t delay, int32_t x, int32_t y,
                  bool quantise);
// Writes the GIF into its buffer and frees the id; the buffer's index, which
// the caller then owns (-1 for an unknown id or a failed write, the buffer
// then freed).
int32_t Gif_Finish(int32_t id);
// Frees every open GIF and its buffer (the game ends).
void Gif_FreeAll();
