#pragma once
// Clearing the current render targets: the colour (alpha byte included),
// depth to 1 and stencil to 0. The frame draw clears through these too.
#include <cstdint>

// Flushes the batch, then clears colour, depth and stencil. The colour word
// is used as given (0xAABBGGRR).
void Draw_Clear(uint32_t colour);
// The same with the colour's top byte ORed with alpha (clamped to 0..1) x 255
// truncated; the colour's own top byte is kept.
void Draw_ClearAlpha(uint32_t colour, float alpha);
// Flushes the batch, then clears depth to 1 and stencil to 0 alone, for a
// frame whose colour is about to be covered whole.
void Draw_ClearDepthStencil();
