#pragma once
// The texture table: every texture the engine can draw with has an id, its
// index here. One entry per texture page of the game data file, per
// render-target surface and per texture made at run time. Each entry owns
// one device texture and caches the image size and the texel size the quad
// drawers turn pixel rectangles into texture coordinates with.
//
// Sprites, backgrounds, tile sets and glyphs point at texture page entries:
// 22-byte records inside the loaded game data file that say where an image
// lies on a page and how it was cropped. Their page field holds the texture
// id once the pages are created.
#include <cstdint>

struct D3DTexture;

// Entry states: free (reusable), holding a texture, or kept by a texture page
// whose image could not be used (not drawable, and its id is never handed
// out again, so the page entries naming it stay empty).
enum TexturePageState : uint8_t { TEXTURE_FREE = 0, TEXTURE_VALID = 1, TEXTURE_NO_IMAGE = 2 };

struct TexturePage {
    D3DTexture* texture;  // owned while valid
    int16_t width;        // image size in pixels
    int16_t height;
    float texelWidth;     // 1 / the device texture's size
    float texelHeight;
    uint8_t valid;        // TexturePageState
};

// The file record, used in place (little-endian, any alignment).
struct __attribute__((packed)) TexturePageEntry {
    int16_t sourceX, sourceY;            // the stored (cropped) image on its page
    int16_t sourceWidth, sourceHeight;
    int16_t targetX, targetY;            // its offset inside the uncropped image's box
    int16_t targetWidth, targetHeight;   // the size it is drawn at
    int16_t boundingWidth, boundingHeight;  // the uncropped image
    int16_t page;                        // page index in the file; the texture id once pages exist
};
static_assert(sizeof(TexturePageEntry) == 22, "file record");

// Id of the first free entry; the table grows by one entry when none is free.
int32_t Texture_AllocSlot();
// An entry for a "RAW " or PNG blob (kept, not copied: it must outlive the
// entry). Any other blob gives an entry in the no-image state.
int32_t Texture_CreateFromBlob(const uint8_t* blob, uint32_t length);
// Exactly width x height x 4 bytes: 32-bit pixels (R, G, B, A) in a
// power-of-two device texture. Any other length: the pointer is a page blob.
int32_t Texture_CreateFromPixels(int32_t width, int32_t height, const void* pixels, uint32_t length);
// Texture_CreateFromPixels with the bitmap's pixels; -1 for no bitmap (or
// an invalid one).
class CBitmap32;
int32_t Texture_CreateFromBitmap(const CBitmap32* bitmap);
// White pixels with the 8-bit coverage rows (width bytes each) as alpha; -1
// when the upload fails.
int32_t Texture_CreateFromAlpha(int32_t width, int32_t height, const uint8_t* coverage);
// Wraps an existing device texture, which the entry then owns.
int32_t Texture_CreateFromD3DTexture(D3DTexture* texture, int32_t width, int32_t height);
// A render-target entry for a surface of `surfaceKind` (1 and 2: the special
// kinds, else 32-bit colour).
int32_t Texture_CreateTarget(int32_t width, int32_t height, bool target, bool option, int32_t surfaceKind);
// Whether new render targets ask for a depth buffer.
void Texture_SetDepthBuffers(bool enabled);

bool Texture_Exists(int32_t id);
TexturePage* Texture_Get(int32_t id);
D3DTexture* Texture_GetD3DTexture(int32_t id);
// The share of the device texture the image covers; 1.0 for an invalid id.
float Texture_GetWidthRatio(int32_t id);
float Texture_GetHeightRatio(int32_t id);
// Frees the device texture and makes the id reusable. A texture that is a
// current render target is refused by the device layer and stays valid.
void Texture_Free(int32_t id);
TexturePage* Texture_Prefetch(int32_t id);
TexturePage* Texture_SetPriority(int32_t id, int32_t priority);
// Releases the GPU objects of every device texture (kept data stays), the
// flush-exempt ones only when `all`.
void Texture_FlushAll(bool all);
// Shutdown: every device texture freed, the table emptied.
void Texture_FreeAll();
// Graphics start-up: the table emptied without touching device textures.
void Texture_ClearTable();
int32_t Texture_Count();

// The texture id a page entry draws from, -1 when it names no valid texture.
int32_t TPE_TextureId(const TexturePageEntry* entry);
