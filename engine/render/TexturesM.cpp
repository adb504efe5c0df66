#include "render/TexturesM.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "render/GR_Device.h"
#include "render/Image_Codecs.h"
#include "render/Graphics_DisplayM.h"
#include "render/StateManagerM.h"
#include "render/StateObjectsM.h"
#include "render/Texture_DebugLines.h"
#include "render/VertexBuilderM.h"
#include "runtime/Console.h"
#include "runtime/MemoryManager.h"
#include "runtime/Error_Report.h"
#include "platform/Platform_Dialogs.h"

namespace {
constexpr uint32_t kLargestSide = 16384;

struct TargetLevel {
    D3DTexture* colour[4];
    D3DTexture* depth;
};

D3DTexture* s_list = nullptr;
D3DTexture* s_stage[kSamplerStages] = {};
TargetLevel s_targets[kRenderTargetLevels] = {};
int s_level = 0;
D3DTexture* s_defaultStage = nullptr;
D3DTexture* s_screen = nullptr;
uint32_t s_maxTexture = 2048;
uint32_t s_samples = 0;
uint32_t s_binds = 0;

uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint32_t Be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]); }

bool IsRaw(const uint8_t* b, uint32_t n) { return b && n >= 16 && std::memcmp(b, "RAW ", 4) == 0; }
bool IsPng(const uint8_t* b, uint32_t n) { return b && n >= 4 && b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G'; }

// Pixels of a "RAW " blob when its header's size fits the bytes it holds.
const uint8_t* RawPixels(const uint8_t* b, uint32_t n, uint32_t* w, uint32_t* h, int32_t* kind)
{
    *w = Le32(b + 4);
    *h = Le32(b + 8);
    *kind = Le32(b + 12) == 1 ? TK_B5G6R5 : TK_RGBA8;
    const uint64_t need = uint64_t(*w) * *h * (*kind == TK_B5G6R5 ? 2u : 4u);
    if (need > uint64_t(n) - 16) return nullptr;
    return b + 16;
}

// A PNG page decoded now, halved while the global texture scale allows. The
// pixels stay held by the one PNG decode until ReadPNG_Free; null (and the
// sizes untouched) when the page does not decode, the codec having said why.
const uint8_t* DecodePng(const uint8_t* blob, uint32_t length, uint32_t* w, uint32_t* h)
{
    int32_t dw = -1, dh = -1;
    const uint8_t* px = LoadPNGFromMemory(blob, length, &dw, &dh, true);
    if (!px || dw <= 0 || dh <= 0) {
        ReadPNG_Free();
        return nullptr;
    }
    *w = uint32_t(dw);
    *h = uint32_t(dh);
    return px;
}

bool InCurrentColourSlots(const D3DTexture* t)
{
    for (int l = 0; l <= s_level; ++l)
        for (D3DTexture* c : s_targets[l].colour)
            if (c == t) return true;
    return false;
}

void CountBind() { ++s_binds; }

void BindView(int stage, gfx::Handle view)
{
    GR_D3D_Device->PSSetShaderResources(uint32_t(stage), 1, &view);
    CountBind();
}

void Unlink(D3DTexture* t)
{
    for (D3DTexture** p = &s_list; *p; p = &(*p)->next) {
        if (*p == t) {
            *p = t->next;
            return;
        }
    }
}

uint32_t MipMode(int stage) { return GPUState_GetSamplerState(stage, SS_MipEnable); }
}  // namespace

void Texture_MakeMipLevel(const uint32_t* src, uint32_t w, uint32_t h, uint32_t* dst)
{
    const uint32_t nw = w > 1 ? w / 2 : 1, nh = h > 1 ? h / 2 : 1;
    if (w >= 2 && h >= 2) {
        for (uint32_t y = 0; y < nh; ++y)
            for (uint32_t x = 0; x < nw; ++x) {
                const uint32_t* a = src + size_t(2 * y) * w + 2 * x;
                const uint32_t* b = a + w;
                uint32_t out = 0;
                for (int c = 0; c < 32; c += 8) {
                    uint32_t s = ((a[0] >> c) & 0xFF) + ((a[1] >> c) & 0xFF) + ((b[0] >> c) & 0xFF) + ((b[1] >> c) & 0xFF);
                    out |= (s / 4) << c;
                }
                dst[size_t(y) * nw + x] = out;
            }
        return;
    }
    // One pixel wide or high: pairs along the line.
    const uint32_t n = nw * nh;
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t p = src[2 * i], q = src[2 * i + 1];
        uint32_t out = 0;
        for (int c = 0; c < 32; c += 8) out |= ((((p >> c) & 0xFF) + ((q >> c) & 0xFF)) / 2) << c;
        dst[i] = out;
    }
}

void GR_SetMaxTextureSize(uint32_t size) { s_maxTexture = size ? size : 2048; }
uint32_t GR_GetMaxTextureSize() { return s_maxTexture; }
void GR_SetTargetSamples(uint32_t samples) { s_samples = samples; }
uint32_t GR_GetTargetSamples() { return s_samples; }
void GR_SetTextureScale(int32_t scale) { TextureGlobalScale = scale > 0 ? scale : 1; }

int32_t Texture_NextPow2(int32_t n)
{
    int32_t p = 1;
    while (p < n && uint32_t(p) < s_maxTexture) p <<= 1;
    return p;
}

uint32_t Format_BytesPerPixel(gfx::Format f)
{
    switch (f) {
    case gfx::Format::RGBA8: case gfx::Format::R32F: return 4;
    case gfx::Format::R16F: case gfx::Format::B5G6R5: return 2;
    default: return 1;
    }
}

gfx::Format Texture_KindFormat(int32_t kind)
{
    switch (kind) {
    case 1: case 2: return gfx::Format::BC1;
    case 3: case 4: return gfx::Format::BC2;
    case 5: return gfx::Format::BC3;
    case TK_RGBA8: return gfx::Format::RGBA8;
    case TK_R16F: return gfx::Format::R16F;
    case TK_R32F: return gfx::Format::R32F;
    case TK_B5G6R5: return gfx::Format::B5G6R5;
    default: return gfx::Format::Unknown;
    }
}

D3DTexture* D3DTexture_List() { return s_list; }

bool Texture_AlphaIsBinary(const uint8_t* rgba, uint32_t width, uint32_t height, uint32_t pitchBytes)
{
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* a = rgba + size_t(y) * pitchBytes + 3;
        for (uint32_t x = 0; x < width; ++x)
            if (uint8_t(a[size_t(x) * 4] + 1) > 1) return false;
    }
    return true;
}

void Texture_NoteWrite(D3DTexture* t, const uint8_t* rgba, uint32_t width, uint32_t height, uint32_t pitchBytes)
{
    if (!t || !t->gpu) return;
    if ((t->gpu->flags & kGpuAlphaBinary) && !Texture_AlphaIsBinary(rgba, width, height, pitchBytes))
        t->gpu->flags &= ~kGpuAlphaBinary;
    // Where the write fell is not known here: the white block may be gone.
    t->gpu->flags &= ~kGpuWhiteTexel;
}

bool Texture_FindWhiteBlock(const uint8_t* rgba, uint32_t width, uint32_t height, uint32_t pitchBytes, uint32_t* x,
                            uint32_t* y)
{
    constexpr uint32_t kWhite = 0xFFFFFFFFu;
    auto at = [&](uint32_t cx, uint32_t cy) {
        uint32_t p;
        std::memcpy(&p, rgba + size_t(cy) * pitchBytes + size_t(cx) * 4, 4);
        return p;
    };
    for (uint32_t cy = 1; cy + 1 < height; ++cy)
        for (uint32_t cx = 1; cx + 1 < width; ++cx) {
            if (at(cx, cy) != kWhite) continue;
            bool block = true;
            for (uint32_t by = cy - 1; block && by <= cy + 1; ++by)
                for (uint32_t bx = cx - 1; block && bx <= cx + 1; ++bx) block = at(bx, by) == kWhite;
            if (block) {
                *x = cx;
                *y = cy;
                return true;
            }
        }
    return false;
}

bool Texture_WhiteTexel(const D3DTexture* t, float* u, float* v)
{
    const D3DTextureGPU* g = t ? t->gpu : nullptr;
    if (!g || !(g->flags & kGpuWhiteTexel) || (g->flags & kGpuHasChain)) return false;
    *u = (float(g->whiteX) + 0.5f) / float(g->desc.width);
    *v = (float(g->whiteY) + 0.5f) / float(g->desc.height);
    return true;
}

D3DTexture* D3DTexture_Create(int32_t width, int32_t height, int32_t mipLimit, uint32_t createFlags, int32_t kind)
{
    auto* t = static_cast<D3DTexture*>(LX_ALLOC(sizeof(D3DTexture)));
    t->kind = kind;
    t->textureId = -1;
    t->mipLimit = mipLimit;
    if (createFlags & kTexCreateMips) t->flags |= kTexMipsWanted;
    if (createFlags & kTexCreateExempt) t->flags |= kTexFlushExempt;
    if (width <= 0 || height <= 0) {
        t->width = t->height = 0;
    } else if (createFlags & kTexCreateTarget) {
        t->width = width;
        t->height = height;
        t->mipLimit = 0;
    } else {
        t->width = Texture_NextPow2(width);
        t->height = Texture_NextPow2(height);
        t->pixels = static_cast<uint8_t*>(LX_ALLOC_NOCLEAR(size_t(t->width) * t->height * 4 + 16));
    }
    t->next = s_list;
    s_list = t;
    return t;
}

D3DTexture* D3DTexture_CreateFromPixels(const uint32_t* pixels, int32_t width, int32_t height, TextureSize* out)
{
    D3DTexture* t = D3DTexture_Create(width, height, 0, 0, TK_RGBA8);
    D3DTexture_Upload(t, pixels, width, height);
    if (out) *out = TextureSize{t->width, t->height, 32, TK_RGBA8};
    return t;
}

D3DTexture* D3DTexture_CreateFromBlob(const uint8_t* blob, uint32_t length, TextureSize* out, bool own)
{
    int32_t w = 1, h = 1, kind = TK_RGBA8;
    if (IsRaw(blob, length)) {
        uint32_t rw, rh;
        if (!RawPixels(blob, length, &rw, &rh, &kind)) return nullptr;  // header larger than the blob
        w = int32_t(rw);
        h = int32_t(rh);
    } else if (IsPng(blob, length)) {
        // IHDR is the first chunk: width and height big-endian at 16 and 20.
        if (length >= 24 && std::memcmp(blob + 12, "IHDR", 4) == 0) {
            w = int32_t(Be32(blob + 16));
            h = int32_t(Be32(blob + 20));
        } else {
            g_DebugConsole->Output("an error occured");
        }
    } else {
        return nullptr;
    }
    auto* t = static_cast<D3DTexture*>(LX_ALLOC(sizeof(D3DTexture)));
    t->kind = kind;
    t->width = w;
    t->height = h;
    t->textureId = -1;
    t->blob = blob;
    t->blobLength = length;
    t->ownsBlob = own;
    t->next = s_list;
    s_list = t;
    if (out) *out = TextureSize{w, h, kind == TK_B5G6R5 ? 16 : 32, kind};
    return t;
}

namespace {
// Marks (or unmarks) the device texture's white block from its level-0 pixels.
void NoteWhiteBlock(D3DTextureGPU* g, const uint8_t* rgba, uint32_t w, uint32_t h)
{
    g->flags &= ~kGpuWhiteTexel;
    if (g->flags & kGpuHasChain) return;
    if (Texture_FindWhiteBlock(rgba, w, h, w * 4, &g->whiteX, &g->whiteY)) g->flags |= kGpuWhiteTexel;
}
}  // namespace

bool D3DTexture_Upload(D3DTexture* t, const uint32_t* pixels, int32_t w, int32_t h)
{
    if (!t) return false;
    if (t->kind != TK_B5G6R5 && t->pixels && pixels && w > 0 && h > 0) {
        const int32_t W = t->width, H = t->height;
        auto* store = reinterpret_cast<uint32_t*>(t->pixels);
        const int32_t cw = w < W ? w : W, ch = h < H ? h : H;
        for (int32_t y = 0; y < ch; ++y) {
            std::memcpy(store + size_t(y) * W, pixels + size_t(y) * w, size_t(cw) * 4);
            if (w < W) store[size_t(y) * W + w] = pixels[size_t(y) * w + w - 1];
        }
        if (h < H) {
            std::memcpy(store + size_t(h) * W, pixels + size_t(h - 1) * w, size_t(cw) * 4);
            if (w < W) store[size_t(h) * W + w] = pixels[size_t(h - 1) * w + w - 1];
        }
    }
    if (t->gpu && t->pixels && GR_D3D_Device) {
        const uint32_t pitch = uint32_t(t->width) * 4;
        GR_Batch_BeforeTextureWrite(t);
        GR_D3D_Device->UpdateSubresource(t->gpu->texture, 0, nullptr, t->pixels, pitch);
        // The whole page was replaced: the marks are made again from it.
        if (Texture_AlphaIsBinary(t->pixels, uint32_t(t->width), uint32_t(t->height), pitch))
            t->gpu->flags |= kGpuAlphaBinary;
        else
            t->gpu->flags &= ~kGpuAlphaBinary;
        NoteWhiteBlock(t->gpu, t->pixels, uint32_t(t->width), uint32_t(t->height));
    }
    return true;
}

bool D3DTexture_UpdateRect(D3DTexture* t, int32_t x, int32_t y, int32_t w, int32_t h)
{
    if (!t || !t->pixels) return false;
    if (!t->gpu || !GR_D3D_Device) return true;
    int32_t x1 = x + w, y1 = y + h;
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    if (x1 > t->width) x1 = t->width;
    if (y1 > t->height) y1 = t->height;
    if (x >= x1 || y >= y1) return true;
    gfx::Box box{uint32_t(x), uint32_t(y), uint32_t(x1), uint32_t(y1)};
    const uint32_t pitch = uint32_t(t->width) * 4;
    const uint8_t* at = t->pixels + size_t(y) * pitch + size_t(x) * 4;
    GR_Batch_BeforeTextureWrite(t);
    GR_D3D_Device->UpdateSubresource(t->gpu->texture, 0, &box, at, pitch);
    Texture_NoteWrite(t, at, uint32_t(x1 - x), uint32_t(y1 - y), pitch);
    return true;
}

void SetupD3DTexture(D3DTexture* t, int mipMode)
{
    gfx::Device* dev = GR_D3D_Device;
    if (!t || !dev) return;
    if (uint32_t(t->width) > kLargestSide || uint32_t(t->height) > kLargestSide) {
        char text[256];
        snprintf(text, sizeof text,
                 "Attempting to create a texture of size %d x %d in SetupD3DTexture, this is bigger than the maximum "
                 "allowable dimension (%d)\n",
                 t->width, t->height, int(kLargestSide));
        Platform_ShowMessageBox(text);
        return;
    }
    if (t->width <= 0 || t->height <= 0) return;
    // The pixel source.
    const uint8_t* src = nullptr;
    bool decoded = false;
    uint32_t w = uint32_t(t->width), h = uint32_t(t->height);
    bool target = false;
    // A page that will not decode gets a single transparent texel, so that it
    // draws nothing, costs no memory and is not decoded again on every bind.
    static const uint32_t kNothing = 0;
    bool failed = false;
    if (t->blob) {
        if (IsRaw(t->blob, t->blobLength)) {
            int32_t kind;
            src = RawPixels(t->blob, t->blobLength, &w, &h, &kind);
        } else if (IsPng(t->blob, t->blobLength)) {
            src = DecodePng(t->blob, t->blobLength, &w, &h);
            decoded = src != nullptr;
            if (!src) {
                failed = true;
                src = reinterpret_cast<const uint8_t*>(&kNothing);
                w = h = 1;
            }
        }
    } else if (t->pixels) {
        src = t->pixels;
    } else {
        target = true;
    }
    const gfx::Format format = Texture_KindFormat(t->kind);
    const uint32_t bpp = Format_BytesPerPixel(format);
    auto* gpu = static_cast<D3DTextureGPU*>(LX_ALLOC(sizeof(D3DTextureGPU)));
    if (!target && !failed && bpp == 4) gpu->flags |= kGpuMipCapable;
    uint32_t levels = 1;
    if ((gpu->flags & kGpuMipCapable) && (mipMode == 1 || (mipMode == 2 && (t->flags & kTexMipsWanted)))) {
        uint32_t side = w > h ? w : h;
        while (side > 1) {
            side >>= 1;
            ++levels;
        }
        if (t->mipLimit > 0 && levels > uint32_t(t->mipLimit) + 1) levels = uint32_t(t->mipLimit) + 1;
    }
    gfx::Texture2DDesc desc;
    desc.width = w;
    desc.height = h;
    desc.mipLevels = levels;
    desc.format = format;
    desc.bind = gfx::BindShaderResource;
    if (target) {
        bool multisampled = false;
        if (s_samples > 0 && dev->CheckMultisampleQualityLevels(format, s_samples) > 0) {
            gfx::Texture2DDesc ms = desc;
            ms.samples = s_samples;
            ms.bind = gfx::BindRenderTarget;
            multisampled = Succeeded(dev->CreateTexture2D(ms, nullptr, &gpu->msTexture));
            if (multisampled) gpu->flags |= kGpuMultisampled;
        }
        if (!multisampled) desc.bind |= gfx::BindRenderTarget;
    }
    gpu->desc = desc;
    if (src) {
        // Level 0 from the source, then the chain built from it.
        gfx::SubresourceData first{src, w * bpp};
        if (levels == 1) {
            GR_CHECK(dev->CreateTexture2D(desc, &first, &gpu->texture), "GR_D3D_Device->CreateTexture2D");
        } else {
            GR_CHECK(dev->CreateTexture2D(desc, nullptr, &gpu->texture), "GR_D3D_Device->CreateTexture2D");
            if (gpu->texture) {
                dev->UpdateSubresource(gpu->texture, 0, nullptr, src, w * bpp);
                const uint32_t w1 = w > 1 ? w / 2 : 1, h1 = h > 1 ? h / 2 : 1;
                auto* a = static_cast<uint32_t*>(LX_ALLOC_NOCLEAR(size_t(w1) * h1 * 4));
                auto* b = static_cast<uint32_t*>(LX_ALLOC_NOCLEAR(size_t(w1) * h1 * 4));
                const uint32_t* prev = reinterpret_cast<const uint32_t*>(src);
                uint32_t pw = w, ph = h;
                for (uint32_t level = 1; level < levels; ++level) {
                    uint32_t* out = (level & 1) ? a : b;
                    Texture_MakeMipLevel(prev, pw, ph, out);
                    pw = pw > 1 ? pw / 2 : 1;
                    ph = ph > 1 ? ph / 2 : 1;
                    dev->UpdateSubresource(gpu->texture, level, nullptr, out, pw * 4);
                    prev = out;
                    if (pw == 1 && ph == 1) break;
                }
                LX_FREE(a);
                LX_FREE(b);
                gpu->flags |= kGpuHasChain;
            }
        }
    } else {
        GR_CHECK(dev->CreateTexture2D(desc, nullptr, &gpu->texture), "GR_D3D_Device->CreateTexture2D");
    }
    if (src && !failed && format == gfx::Format::RGBA8 && Texture_AlphaIsBinary(src, w, h, w * 4))
        gpu->flags |= kGpuAlphaBinary;
    if (src && !failed && !target && format == gfx::Format::RGBA8 && levels == 1 && gpu->texture)
        NoteWhiteBlock(gpu, src, w, h);
    GR_CHECK(dev->CreateShaderResourceView(gpu->texture, &gpu->view), "GR_D3D_Device->CreateShaderResourceView");
    if (target) {
        GR_CHECK(dev->CreateRenderTargetView(gpu->msTexture ? gpu->msTexture : gpu->texture, &gpu->rtv),
                 "GR_D3D_Device->CreateRenderTargetView");
        gfx::Texture2DDesc dd = desc;
        dd.mipLevels = 1;
        dd.format = gfx::Format::D24S8;
        dd.bind = gfx::BindDepthStencil;
        if (gpu->msTexture && dev->CheckMultisampleQualityLevels(gfx::Format::D24S8, s_samples) > 0) dd.samples = s_samples;
        GR_CHECK(dev->CreateTexture2D(dd, nullptr, &gpu->depthTexture), "GR_D3D_Device->CreateTexture2D");
        GR_CHECK(dev->CreateDepthStencilView(gpu->depthTexture, &gpu->dsv), "GR_D3D_Device->CreateDepthStencilView");
    }
    t->gpu = gpu;
    if (decoded) ReadPNG_Free();
    t->flags |= kTexReady;
    Texture_LogUnpacked(t->textureId, t->width, t->height);
}

void D3DTexture_Prefetch(D3DTexture* t)
{
    if (!t) return;
    if (!t->gpu) SetupD3DTexture(t, -1);
    D3DTexture_PrepareForStage(t, true, -1);
}

void D3DTexture_PrepareForStage(D3DTexture* t, bool resolve, int mipMode)
{
    if (!t) return;
    bool rebuild = !t->gpu;
    if (t->gpu && mipMode != -1) {
        const uint32_t f = t->gpu->flags;
        const bool chain = (f & kGpuHasChain) != 0;
        rebuild = (mipMode == 1 && (f & kGpuMipCapable) && !chain) ||
                  (mipMode == 2 && (t->flags & kTexMipsWanted) && !chain) || (mipMode == 0 && chain);
    }
    if (rebuild) {
        D3DTexture_ReleaseGPU(t);
        SetupD3DTexture(t, mipMode);
    }
    D3DTextureGPU* g = t->gpu;
    if (resolve && g && (g->flags & kGpuDrawn) && (g->flags & kGpuMultisampled) && GR_D3D_Device) {
        GR_D3D_Device->ResolveSubresource(g->texture, 0, g->msTexture, 0, g->desc.format);
        g->flags &= ~kGpuDrawn;
    }
}

void D3DTexture_ReleaseGPU(D3DTexture* t)
{
    if (!t) return;
    t->flags &= ~kTexReady;
    D3DTextureGPU* g = t->gpu;
    if (!g) return;
    Texture_LogFlushed(t->textureId, t->width, t->height);
    if (GR_D3D_Device) {
        for (gfx::Handle h : {g->msTexture, g->view, g->texture, g->rtv, g->dsv, g->depthTexture})
            if (h) GR_D3D_Device->Release(h);
    }
    LX_FREE(g);
    t->gpu = nullptr;
}

void D3DTexture_Flush(D3DTexture* t)
{
    if (!t) return;
    GR_Batch_ForgetTexture(t);
    GR_RemoveFromTargets(t);
    D3DTexture_ReleaseGPU(t);
}

void D3DTexture_FlushAll(bool all)
{
    for (D3DTexture* t = s_list; t; t = t->next)
        if (all || !(t->flags & kTexFlushExempt)) D3DTexture_Flush(t);
}

bool D3DTexture_Free(D3DTexture* t)
{
    if (!t) return true;
    if (t != s_screen && InCurrentColourSlots(t)) {
        Error_ReportRuntime("Cannot free this surface - call surface_reset_target before calling surface_free\n", false);
        return false;
    }
    GR_Batch_ForgetTexture(t);
    GR_RemoveFromTargets(t);
    for (int s = 0; s < kSamplerStages; ++s)
        if (s_stage[s] == t) {
            s_stage[s] = nullptr;
            StateManager_SetStageBound(s, false);
            if (GR_D3D_Device) BindView(s, s_defaultStage && s_defaultStage->gpu ? s_defaultStage->gpu->view : 0);
        }
    D3DTexture_ReleaseGPU(t);
    if (t->ownsBlob) LX_FREE(const_cast<uint8_t*>(t->blob));
    if (t->pixels) LX_FREE(t->pixels);
    Unlink(t);
    if (t == s_screen) s_screen = nullptr;
    if (t == s_defaultStage) s_defaultStage = nullptr;
    LX_FREE(t);
    return true;
}

// ---------------------------------------------------------------- stages

namespace {
uint32_t s_textureBinds = 0;
}  // namespace

uint32_t GR_TextureBindCount() { return s_textureBinds; }

void GR_SetTexture(int stage, D3DTexture* t) { GR_BindStageTexture(stage, t, false); }

void GR_BindStageTexture(int stage, D3DTexture* t, bool skipChecks)
{
    if (stage < 0 || stage >= kSamplerStages) return;
    if (!skipChecks) {
        if (s_stage[stage] == t) return;
        if (t && s_level > 0 && s_targets[s_level].depth == t) {
            g_DebugConsole->Output("Trying to set texture that is also bound as depth buffer - bailing...\n");
            return;
        }
        for (D3DTexture* c : s_targets[s_level].colour)
            if (t && c == t) {
                g_DebugConsole->Output("Trying to set texture that is also bound as surface - bailing...\n");
                return;
            }
    }
    if (!GR_D3D_Device) return;
    if (!s_stage[stage] && t) StateManager_SetStageBound(stage, true);
    if (t && s_stage[stage] != t) ++s_textureBinds;
    s_stage[stage] = t;
    if (t) {
        D3DTexture_PrepareForStage(t, true, int(MipMode(stage)));
        if (!t->gpu) {
            s_stage[stage] = nullptr;
            StateManager_SetStageBound(stage, false);
            BindView(stage, s_defaultStage && s_defaultStage->gpu ? s_defaultStage->gpu->view : 0);
        } else {
            BindView(stage, t->gpu->view);
        }
        return;
    }
    StateManager_SetStageBound(stage, false);
    if (s_defaultStage) {
        D3DTexture_PrepareForStage(s_defaultStage, true, -1);
        BindView(stage, s_defaultStage->gpu ? s_defaultStage->gpu->view : 0);
    } else {
        BindView(stage, 0);
    }
}

D3DTexture* GR_GetStageTexture(int stage) { return stage >= 0 && stage < kSamplerStages ? s_stage[stage] : nullptr; }

void GR_ResetStageTextures()
{
    if (!GR_D3D_Device) return;
    if (s_defaultStage) D3DTexture_PrepareForStage(s_defaultStage, true, -1);
    const gfx::Handle view = s_defaultStage && s_defaultStage->gpu ? s_defaultStage->gpu->view : 0;
    for (int s = 0; s < kSamplerStages; ++s) {
        s_stage[s] = nullptr;
        StateManager_SetStageBound(s, false);
        BindView(s, view);
    }
}

uint32_t GR_BindCount() { return s_binds; }
void GR_ResetBindCount() { s_binds = 0; }

// ---------------------------------------------------------------- targets

bool GR_PushRenderTarget()
{
    if (s_level >= kRenderTargetLevels - 1) return false;
    s_targets[s_level + 1] = s_targets[s_level];
    ++s_level;
    return true;
}

bool GR_PopRenderTarget()
{
    GR_Batch_Flush();
    if (s_level > 0) --s_level;
    GR_ApplyRenderTargets();
    return true;
}

bool GR_SetRenderTarget(int slot, D3DTexture* t)
{
    GR_Batch_Flush();
    if (slot < 0 || slot > 3) return false;
    s_targets[s_level].colour[slot] = t;
    if (slot == 0) s_targets[s_level].depth = t;
    GR_ApplyRenderTargets();
    return true;
}

D3DTexture* GR_GetRenderTarget(int slot) { return slot >= 0 && slot < 4 ? s_targets[s_level].colour[slot] : nullptr; }
int GR_RenderTargetLevel() { return s_level; }
D3DTexture* GR_GetDepthTarget() { return s_targets[s_level].depth; }

void GR_ResetRenderTargetStack()
{
    std::memset(s_targets, 0, sizeof s_targets);
    s_level = 0;
}

void GR_ApplyRenderTargets()
{
    gfx::Device* dev = GR_D3D_Device;
    if (!dev) return;
    gfx::Handle views[4] = {};
    bool any = false;
    for (int i = 0; i < 4; ++i) {
        D3DTexture* t = s_targets[s_level].colour[i];
        if (!t) continue;
        if (!t->gpu) SetupD3DTexture(t, -1);
        if (!t->gpu) continue;
        if (t->gpu->flags & kGpuMultisampled) t->gpu->flags |= kGpuDrawn;
        views[i] = t->gpu->rtv;
        any = any || views[i];
        for (int s = 0; s < kSamplerStages; ++s)
            if (s_stage[s] == t) GR_BindStageTexture(s, nullptr, true);
    }
    gfx::Handle depth = 0;
    if (D3DTexture* d = s_targets[s_level].depth) {
        if (!d->gpu) SetupD3DTexture(d, -1);
        if (d->gpu) depth = d->gpu->dsv;
    }
    if (!any && !depth) {
        views[0] = GR_BackBufferView();
        depth = 0;
    }
    dev->OMSetRenderTargets(4, views, depth);
}

void GR_RemoveFromTargets(D3DTexture* t)
{
    for (int l = 0; l <= s_level; ++l) {
        for (D3DTexture*& c : s_targets[l].colour)
            if (c == t) c = nullptr;
        if (s_targets[l].depth == t) s_targets[l].depth = nullptr;
    }
}

// ---------------------------------------------------------------- built-ins

void GR_FreeBuiltinTextures()
{
    if (s_defaultStage) D3DTexture_Free(s_defaultStage);
    if (s_screen) D3DTexture_Free(s_screen);
    s_defaultStage = s_screen = nullptr;
}

void GR_RecreateScreenTexture()
{
    if (s_screen) D3DTexture_Free(s_screen);
    int32_t w = GR_GetWindowWidth(), h = GR_GetWindowHeight();
    if (w < 1) w = 1;
    if (h < 1) h = 1;
    s_screen = D3DTexture_Create(w, h, 0, kTexCreateTarget | kTexCreateExempt, TK_RGBA8);
    SetupD3DTexture(s_screen, -1);
}

void GR_CreateBuiltinTextures()
{
    if (s_defaultStage) D3DTexture_Free(s_defaultStage);
    s_defaultStage = D3DTexture_Create(16, 16, 0, 0, TK_RGBA8);
    std::memset(s_defaultStage->pixels, 0xFF, 16 * 16 * 4);
    GR_RecreateScreenTexture();
}

D3DTexture* GR_ScreenTexture() { return s_screen; }
D3DTexture* GR_DefaultStageTexture() { return s_defaultStage; }
