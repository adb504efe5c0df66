#pragma once
// Device textures: the back end's texture object, built lazily from what it
// keeps (an image blob, a CPU copy of its pixels, or nothing for a render
// target); the 8 sampler-stage bindings; the render-target stack; the default
// stage texture and the screen texture.
#include <cstdint>

#include "platform/Gfx_Device.h"

// Format kinds.
enum TextureKind : int32_t {
    TK_BC1 = 1, TK_BC1A = 2, TK_BC2 = 3, TK_BC2A = 4, TK_BC3 = 5,
    TK_RGBA8 = 6, TK_R16F = 9, TK_R32F = 10, TK_B5G6R5 = 11,
};

// Texture flags.
constexpr uint32_t kTexMipsWanted = 0x10;
constexpr uint32_t kTexReady = 0x80;
constexpr uint32_t kTexFlushExempt = 0x100;
// Creation flags.
constexpr uint32_t kTexCreateTarget = 0x2;
constexpr uint32_t kTexCreateMips = 0x20;
constexpr uint32_t kTexCreateExempt = 0x40;
// GPU record flags. kGpuAlphaBinary: every texel of level 0 has alpha 0 or
// 255 (known from the pixels the texture was made or last written from).
constexpr uint32_t kGpuDrawn = 1, kGpuMultisampled = 2, kGpuMipCapable = 4, kGpuHasChain = 8;
constexpr uint32_t kGpuAlphaBinary = 16;
// kGpuWhiteTexel: level 0 (the only level) holds a 3 x 3 block of opaque
// white texels centred on (whiteX, whiteY).
constexpr uint32_t kGpuWhiteTexel = 32;

struct D3DTextureGPU {
    gfx::Texture2DDesc desc;
    gfx::Handle texture, view, msTexture, rtv, depthTexture, dsv;
    uint32_t flags;
    uint32_t whiteX, whiteY;
};

struct D3DTexture {
    int32_t kind;
    int32_t width, height;
    int32_t mipLimit;
    int32_t textureId;
    uint32_t flags;
    D3DTextureGPU* gpu;
    uint8_t* pixels;  // width x height x 4 + 16 bytes
    const uint8_t* blob;
    uint32_t blobLength;
    bool ownsBlob;
    D3DTexture* next;
};

struct TextureSize {
    int32_t width, height, bitsPerPixel, kind;
};

D3DTexture* D3DTexture_Create(int32_t width, int32_t height, int32_t mipLimit, uint32_t createFlags, int32_t kind);
D3DTexture* D3DTexture_CreateFromPixels(const uint32_t* pixels, int32_t width, int32_t height, TextureSize* out);
// "RAW " and PNG blobs; the blob must outlive the texture unless `own` is set
// (then it is freed with LX_FREE). Any other blob gives null.
D3DTexture* D3DTexture_CreateFromBlob(const uint8_t* blob, uint32_t length, TextureSize* out, bool own = false);
bool D3DTexture_Upload(D3DTexture* t, const uint32_t* pixels, int32_t width, int32_t height);
bool D3DTexture_UpdateRect(D3DTexture* t, int32_t x, int32_t y, int32_t w, int32_t h);
void SetupD3DTexture(D3DTexture* t, int mipMode);
void D3DTexture_Prefetch(D3DTexture* t);
void D3DTexture_PrepareForStage(D3DTexture* t, bool resolve, int mipMode);
void D3DTexture_Flush(D3DTexture* t);
void D3DTexture_ReleaseGPU(D3DTexture* t);
// False (and the texture kept) when it is a current render target.
bool D3DTexture_Free(D3DTexture* t);
// Every texture's GPU objects (device loss); exempt ones too when `all`.
void D3DTexture_FlushAll(bool all);
D3DTexture* D3DTexture_List();

// Textures bound to a stage since start (a bind of the texture already
// there does not count).
uint32_t GR_TextureBindCount();
void GR_SetTexture(int stage, D3DTexture* t);
void GR_BindStageTexture(int stage, D3DTexture* t, bool skipChecks);
D3DTexture* GR_GetStageTexture(int stage);
void GR_ResetStageTextures();
uint32_t GR_BindCount();
void GR_ResetBindCount();

constexpr int kRenderTargetLevels = 9;
bool GR_PushRenderTarget();
bool GR_PopRenderTarget();
bool GR_SetRenderTarget(int slot, D3DTexture* t);
D3DTexture* GR_GetRenderTarget(int slot);
D3DTexture* GR_GetDepthTarget();
int GR_RenderTargetLevel();
void GR_ApplyRenderTargets();
void GR_RemoveFromTargets(D3DTexture* t);
void GR_ResetRenderTargetStack();

void GR_CreateBuiltinTextures();
void GR_RecreateScreenTexture();
void GR_FreeBuiltinTextures();
D3DTexture* GR_ScreenTexture();
D3DTexture* GR_DefaultStageTexture();

void GR_SetMaxTextureSize(uint32_t size);
uint32_t GR_GetMaxTextureSize();
int32_t Texture_NextPow2(int32_t n);
uint32_t Format_BytesPerPixel(gfx::Format f);
gfx::Format Texture_KindFormat(int32_t kind);
// Multisample count used for new render targets (0 = off).
void GR_SetTargetSamples(uint32_t samples);
uint32_t GR_GetTargetSamples();
// Halving of decoded PNG pages (texture_global_scale).
void GR_SetTextureScale(int32_t scale);

// True when every pixel of the 32-bit RGBA rows has alpha 0 or 255.
bool Texture_AlphaIsBinary(const uint8_t* rgba, uint32_t width, uint32_t height, uint32_t pitchBytes);
// Drops the texture's binary-alpha mark unless the pixels written into it
// keep every alpha at 0 or 255.
void Texture_NoteWrite(D3DTexture* t, const uint8_t* rgba, uint32_t width, uint32_t height, uint32_t pitchBytes);

// Finds a texel whose 3 x 3 block is opaque white in 32-bit RGBA rows (not
// on the border); false when there is none.
bool Texture_FindWhiteBlock(const uint8_t* rgba, uint32_t width, uint32_t height, uint32_t pitchBytes, uint32_t* x,
                            uint32_t* y);
// The texture coordinates of the texture's white block, where sampling gives
// opaque white whatever the filter: an untextured shape drawn with them on
// this texture looks as it does on a plain white one. False when the texture
// has none (or is not on the device yet).
bool Texture_WhiteTexel(const D3DTexture* t, float* u, float* v);

// Builds the mip level below `src` (w x h, 32-bit pixels) into `dst`.
void Texture_MakeMipLevel(const uint32_t* src, uint32_t w, uint32_t h, uint32_t* dst);
