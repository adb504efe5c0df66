#pragma once
// Copies pixels between the GPU and memory: rectangles of the screen texture,
// of device textures and of surfaces into blocks of 32-bit pixels (R, G, B, A
// bytes, rows top first, unpadded; freed by the caller with LX_FREE) or
// bitmaps; pixel blocks written back into textures; one texture region drawn
// into the current target; a whole texture copied into the current target
// where drawing it would only copy it.
#include <cstdint>

struct D3DTexture;
struct Surface;
class TBitmap;

// A new width x height block (outside parts zero), or null when the clipped
// rectangle is empty or nothing could be read.
uint8_t* GR_ReadTexturePixels(D3DTexture* texture, int32_t x, int32_t y, int32_t width, int32_t height);
uint8_t* GR_ReadScreenPixels(int32_t x, int32_t y, int32_t width, int32_t height);
uint8_t* GR_ReadSurfacePixels(D3DTexture* texture, int32_t x, int32_t y, int32_t width, int32_t height);
// Writes the part of the block that lies inside the texture.
void GR_WriteTexturePixels(const uint8_t* pixels, D3DTexture* texture, int32_t x, int32_t y, int32_t width,
                           int32_t height);
// Draws the source texture's region at (x, y) into the current target, which
// the caller has made the target surface.
void GR_CopyTextureRegion(const Surface* target, int32_t x, int32_t y, int32_t sourceTexture, int32_t sourceX,
                          int32_t sourceY, int32_t width, int32_t height);
// The screen texture's pixel word (red in the low byte), 0 when it cannot be read.
uint32_t Screen_GetPixel(int32_t x, int32_t y);
// A new 32-bit bitmap of the rectangle of the screen, clipped to the visible
// area; null when nothing is left.
TBitmap* Screen_GrabToBitmap(int32_t x, int32_t y, int32_t width, int32_t height);
// A new 32-bit bitmap read back from the surface (outside parts zero); null
// without a device, a surface or its texture.
TBitmap* Surface_CopyToBitmap(int32_t surface, int32_t x, int32_t y, int32_t width, int32_t height);
bool GR_WindowHasFocus();

// Copies the texture into the only current render target when a white, opaque
// draw of it over the whole target would write exactly its texels: the same
// size and format, no multisampling, the viewport and matrices mapping the
// target's pixels one to one, blending, alpha test, fog, stencil, depth test
// and a user shader all off and every colour channel written. False (nothing
// done) otherwise. A device copy saves a software rasteriser a full-screen
// pass of pixel programs.
bool GR_CopyTextureOverTarget(D3DTexture* source);

// Where every texel of `source` is known to hold one opaque colour, what a
// draw of it in white at full alpha over the room rectangle (left, top,
// width, height) would write is made by a clear of the target: the
// rectangle spans the whole target through the current matrices, and the
// states pass texels through as for the copy above. Each pixel would take
// a texel of that colour under any filter. False (nothing done) otherwise.
bool GR_FillTargetForUniformTexture(D3DTexture* source, float left, float top, float width, float height);

// Pixel operations of the screen saves.
void Pixels_SetOpaque(uint8_t* pixels, int32_t width, int32_t height);
void Pixels_SwapRedBlue(uint8_t* pixels, int32_t width, int32_t height);
