#include "render/Graphics_FunctionsM.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/Platform_Window.h"
#include "render/Bitmap_Main.h"
#include "render/GR_Device.h"
#include "render/Graphics_3D.h"
#include "render/Graphics_DisplayM.h"
#include "render/Image_Codecs.h"
#include "render/Matrix_Main.h"
#include "render/Shader_Asset.h"
#include "render/StateManagerM.h"
#include "render/StateObjectsM.h"
#include "render/Surface_Main.h"
#include "render/Texture_Quad.h"
#include "render/Texture_Table.h"
#include "render/TexturesM.h"
#include "render/VertexBuilderM.h"
#include "runtime/Console.h"
#include "runtime/MemoryManager.h"

namespace {

struct Clip {
    int32_t srcX, srcY, dstX, dstY, w, h;
};

// The part of (x, y, width, height) inside a texture of the size, and where
// it lies in the block.
bool ClipTo(int32_t texW, int32_t texH, int32_t x, int32_t y, int32_t width, int32_t height, Clip* c)
{
    if (width <= 0 || height <= 0) return false;
    int64_t x0 = x, y0 = y, x1 = int64_t(x) + width, y1 = int64_t(y) + height;
    x0 = std::max<int64_t>(x0, 0), y0 = std::max<int64_t>(y0, 0);
    x1 = std::min<int64_t>(x1, texW), y1 = std::min<int64_t>(y1, texH);
    if (x1 <= x0 || y1 <= y0) return false;
    *c = {int32_t(x0), int32_t(y0), int32_t(x0 - x), int32_t(y0 - y), int32_t(x1 - x0), int32_t(y1 - y0)};
    return true;
}

int32_t DeviceWidth(const D3DTexture* t) { return t->gpu ? int32_t(t->gpu->desc.width) : t->width; }
int32_t DeviceHeight(const D3DTexture* t) { return t->gpu ? int32_t(t->gpu->desc.height) : t->height; }

// The texture and the target hold the same kind of pixels in single-sample
// device textures of one size.
bool SameStorage(const D3DTexture* source, const D3DTexture* target)
{
    if (!source->gpu || !target->gpu || !source->gpu->texture || !target->gpu->texture) return false;
    const gfx::Texture2DDesc &s = source->gpu->desc, &t = target->gpu->desc;
    return !source->gpu->msTexture && !target->gpu->msTexture && s.format == t.format && s.width == t.width &&
           s.height == t.height && s.samples <= 1 && t.samples <= 1;
}

// Nothing of the draw state changes a texel on its way to the target.
bool StatesPassTexelsThrough()
{
    const StateDescriptors& d = StateManager_Descriptors();
    if (d.blendEnable || d.alphaTestEnable || d.depthEnable || d.fogEnable || d.stencilEnable || d.lighting) return false;
    return (d.colourWrite & 15u) == 15u && !Shader_Pending() && !Shader_Current();
}

// Room point (x, y) through world x view x projection, in normalised device
// coordinates.
void ToDevice(const Matrix& m, float x, float y, float* nx, float* ny, float* w)
{
    *nx = x * m.m[0] + y * m.m[4] + m.m[12];
    *ny = x * m.m[1] + y * m.m[5] + m.m[13];
    *w = x * m.m[3] + y * m.m[7] + m.m[15];
}

// The matrices put the target's corners on the viewport's corners (top row
// first) and the viewport is the whole target, so each pixel takes its texel.
bool MapsOneToOne(int32_t width, int32_t height)
{
    const gfx::Viewport vp = GR_GetViewport();
    if (vp.x != 0.0f || vp.y != 0.0f || vp.width != float(width) || vp.height != float(height)) return false;
    const Matrix& m = GR_KeptMatrices()[4];  // world x view x projection
    const float xs[2] = {0.0f, float(width)}, ys[2] = {0.0f, float(height)};
    const float want[2] = {-1.0f, 1.0f};
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            float nx, ny, w;
            ToDevice(m, xs[i], ys[j], &nx, &ny, &w);
            if (w != 1.0f || std::fabs(nx - want[i]) > 1e-6f || std::fabs(ny + want[j]) > 1e-6f) return false;
        }
    return true;
}

// The room rectangle through world x view x projection covers the whole
// viewport, unrotated, and the viewport is the whole target.
bool CoversTarget(float left, float top, float right, float bottom, int32_t width, int32_t height)
{
    const gfx::Viewport vp = GR_GetViewport();
    if (vp.x != 0.0f || vp.y != 0.0f || vp.width != float(width) || vp.height != float(height)) return false;
    const Matrix& m = GR_KeptMatrices()[4];
    if (m.m[1] != 0.0f || m.m[4] != 0.0f || m.m[3] != 0.0f || m.m[7] != 0.0f || m.m[15] != 1.0f) return false;
    float x0, y0, x1, y1, w;
    ToDevice(m, left, top, &x0, &y0, &w);
    ToDevice(m, right, bottom, &x1, &y1, &w);
    const float kSlack = 1e-6f;
    return std::fmin(x0, x1) <= -1.0f + kSlack && std::fmax(x0, x1) >= 1.0f - kSlack &&
           std::fmin(y0, y1) <= -1.0f + kSlack && std::fmax(y0, y1) >= 1.0f - kSlack;
}

// A clear colour that an 8-bit channel holds exactly (n / 255), as 0xAABBGGRR.
bool ExactBytes(const float colour[4], uint32_t* out)
{
    uint32_t word = 0;
    for (int i = 0; i < 4; ++i) {
        const float scaled = colour[i] * 255.0f;
        if (!(scaled >= 0.0f && scaled <= 255.0f)) return false;
        const uint32_t byte = uint32_t(std::lround(scaled));
        if (float(byte) / 255.0f != colour[i]) return false;
        word |= byte << (8 * i);
    }
    *out = word;
    return true;
}

}  // namespace

uint8_t* GR_ReadTexturePixels(D3DTexture* texture, int32_t x, int32_t y, int32_t width, int32_t height)
{
    gfx::Device* dev = GR_D3D_Device;
    if (!dev || !texture) return nullptr;
    GR_Batch_Flush();
    D3DTexture_PrepareForStage(texture, true, -1);
    if (!texture->gpu || !texture->gpu->texture) return nullptr;
    Clip c;
    if (!ClipTo(DeviceWidth(texture), DeviceHeight(texture), x, y, width, height, &c)) return nullptr;
    if (!Image_SizeAllowed(uint64_t(width), uint64_t(height))) return nullptr;
    const gfx::Format format = texture->gpu->desc.format;
    if (format != gfx::Format::RGBA8 && format != gfx::Format::BGRA8) return nullptr;

    gfx::Texture2DDesc sd;
    sd.width = uint32_t(width);
    sd.height = uint32_t(height);
    sd.format = format;
    sd.usage = gfx::Usage::Staging;
    sd.bind = 0;
    sd.cpuAccess = gfx::CpuRead;
    gfx::Handle staging = 0;
    gfx::Result r = dev->CreateTexture2D(sd, nullptr, &staging);
    GR_CHECK(r, "GR_D3D_Device->CreateTexture2D");
    if (r != gfx::Result::Ok) return nullptr;
    const gfx::Box box = {uint32_t(c.srcX), uint32_t(c.srcY), uint32_t(c.srcX + c.w), uint32_t(c.srcY + c.h)};
    dev->CopySubresourceRegion(staging, 0, 0, 0, texture->gpu->texture, 0, &box);
    gfx::Mapped m;
    r = dev->Map(staging, 0, gfx::MapMode::Read, &m);
    GR_CHECK(r, "GR_D3D_Context->Map");
    if (r != gfx::Result::Ok) {
        dev->Release(staging);
        return nullptr;
    }
    auto* block = static_cast<uint8_t*>(LX_ALLOC(size_t(width) * size_t(height) * 4));
    for (int32_t row = 0; row < c.h; ++row) {
        const uint8_t* src = static_cast<const uint8_t*>(m.data) + size_t(row) * m.rowPitch;
        uint8_t* dst = block + (size_t(c.dstY + row) * size_t(width) + size_t(c.dstX)) * 4;
        std::memcpy(dst, src, size_t(c.w) * 4);
        if (format == gfx::Format::BGRA8)
            for (int32_t i = 0; i < c.w; ++i) std::swap(dst[i * 4], dst[i * 4 + 2]);
    }
    dev->Unmap(staging, 0);
    dev->Release(staging);
    return block;
}

uint8_t* GR_ReadScreenPixels(int32_t x, int32_t y, int32_t width, int32_t height)
{
    GR_Batch_Flush();
    return GR_ReadTexturePixels(GR_ScreenTexture(), x, y, width, height);
}

uint8_t* GR_ReadSurfacePixels(D3DTexture* texture, int32_t x, int32_t y, int32_t width, int32_t height)
{
    GR_Batch_Flush();
    return GR_ReadTexturePixels(texture, x, y, width, height);
}

void GR_WriteTexturePixels(const uint8_t* pixels, D3DTexture* texture, int32_t x, int32_t y, int32_t width,
                           int32_t height)
{
    gfx::Device* dev = GR_D3D_Device;
    if (!dev || !texture || !pixels) return;
    GR_Batch_Flush();
    D3DTexture_PrepareForStage(texture, true, -1);
    if (!texture->gpu || !texture->gpu->texture) return;
    Clip c;
    if (!ClipTo(DeviceWidth(texture), DeviceHeight(texture), x, y, width, height, &c)) return;
    const gfx::Format format = texture->gpu->desc.format;
    if (format != gfx::Format::RGBA8 && format != gfx::Format::BGRA8) return;
    const bool swap = format == gfx::Format::BGRA8;
    const uint32_t pitch = uint32_t(width) * 4;
    Texture_NoteWrite(texture, pixels + (size_t(c.dstY) * size_t(width) + size_t(c.dstX)) * 4, uint32_t(c.w),
                      uint32_t(c.h), pitch);
    if (c.w == width && c.h == height && !swap) {
        const gfx::Box box = {uint32_t(x), uint32_t(y), uint32_t(x + width), uint32_t(y + height)};
        dev->UpdateSubresource(texture->gpu->texture, 0, &box, pixels, pitch);
        return;
    }
    uint8_t* row = swap ? static_cast<uint8_t*>(LX_ALLOC_NOCLEAR(size_t(c.w) * 4)) : nullptr;
    for (int32_t r = 0; r < c.h; ++r) {
        const uint8_t* src = pixels + (size_t(c.dstY + r) * size_t(width) + size_t(c.dstX)) * 4;
        if (swap) {
            std::memcpy(row, src, size_t(c.w) * 4);
            for (int32_t i = 0; i < c.w; ++i) std::swap(row[i * 4], row[i * 4 + 2]);
            src = row;
        }
        const gfx::Box box = {uint32_t(c.srcX), uint32_t(c.srcY + r), uint32_t(c.srcX + c.w), uint32_t(c.srcY + r + 1)};
        dev->UpdateSubresource(texture->gpu->texture, 0, &box, src, uint32_t(c.w) * 4);
    }
    if (row) LX_FREE(row);
}

void GR_CopyTextureRegion(const Surface* target, int32_t x, int32_t y, int32_t sourceTexture, int32_t sourceX,
                          int32_t sourceY, int32_t width, int32_t height)
{
    const TexturePage* page = Texture_Get(sourceTexture);
    if (!target || !page || !page->texture) return;
    GR_Batch_Flush();
    const Matrix* kept = GR_KeptMatrices();
    const Matrix view = kept[0], projection = kept[1], world = kept[2];
    const gfx::Viewport vp = GR_GetViewport();
    GR_SetProjectionOrtho(0, 0, float(target->width), float(target->height), 0);
    const float u0 = float(sourceX) * page->texelWidth, v0 = float(sourceY) * page->texelHeight;
    const float u1 = float(sourceX + width) * page->texelWidth, v1 = float(sourceY + height) * page->texelHeight;
    const float x0 = float(x), y0 = float(y), x1 = float(x + width), y1 = float(y + height);
    const float px[4] = {x0, x1, x1, x0}, py[4] = {y0, y0, y1, y1};
    const uint32_t white[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    Texture_EmitQuad(page->texture, px, py, u0, v0, u1, v1, white);
    GR_Batch_Flush();
    GR_SetMatrix(kMatrixView, &view);
    GR_SetMatrix(kMatrixProjection, &projection);
    GR_SetMatrix(kMatrixWorld, &world);
    GR_SetViewport(int32_t(vp.x), int32_t(vp.y), int32_t(vp.width), int32_t(vp.height));
}

bool GR_CopyTextureOverTarget(D3DTexture* source)
{
    gfx::Device* dev = GR_D3D_Device;
    D3DTexture* target = GR_GetRenderTarget(0);
    if (!dev || !source || !target || source == target) return false;
    for (int i = 1; i < 4; ++i)
        if (GR_GetRenderTarget(i)) return false;
    GR_Batch_Flush();
    D3DTexture_PrepareForStage(source, true, -1);
    if (!SameStorage(source, target) || !StatesPassTexelsThrough()) return false;
    if (!MapsOneToOne(DeviceWidth(target), DeviceHeight(target))) return false;
    dev->CopySubresourceRegion(target->gpu->texture, 0, 0, 0, source->gpu->texture, 0, nullptr);
    return true;
}

bool GR_FillTargetForUniformTexture(D3DTexture* source, float left, float top, float width, float height)
{
    gfx::Device* dev = GR_D3D_Device;
    D3DTexture* target = GR_GetRenderTarget(0);
    if (!dev || !source || !target || source == target) return false;
    GR_Batch_Flush();
    D3DTexture_PrepareForStage(source, true, -1);
    if (!source->gpu || !source->gpu->texture || source->gpu->msTexture || !StatesPassTexelsThrough()) return false;
    float colour[4];
    uint32_t word = 0;
    if (!dev->KnownUniformColour(source->gpu->texture, colour) || !ExactBytes(colour, &word) || (word >> 24) != 0xFF)
        return false;
    if (!target->gpu) SetupD3DTexture(target, -1);
    if (!target->gpu || !CoversTarget(left, top, left + width, top + height, DeviceWidth(target), DeviceHeight(target)))
        return false;
    return GR_FillViewportByClear(word);
}

uint32_t Screen_GetPixel(int32_t x, int32_t y)
{
    uint8_t* p = GR_ReadScreenPixels(x, y, 1, 1);
    if (!p) return 0;
    const uint32_t word = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    LX_FREE(p);
    return word;
}

namespace {
TBitmap* BitmapFromBlock(uint8_t* pixels, int32_t width, int32_t height)
{
    if (!pixels) return nullptr;
    BitmapLoader loader(reinterpret_cast<const uint32_t*>(pixels), width, height);
    LX_FREE(pixels);
    return loader.GetFrame(0);
}
}  // namespace

TBitmap* Screen_GrabToBitmap(int32_t x, int32_t y, int32_t width, int32_t height)
{
    x = std::max(x, 0), y = std::max(y, 0);
    const int32_t visibleW = GR_GetSwapChainWidth(), visibleH = GR_GetSwapChainHeight();
    width = int32_t(std::min<int64_t>(width, int64_t(visibleW) - x));
    height = int32_t(std::min<int64_t>(height, int64_t(visibleH) - y));
    if (width < 1 || height < 1) return nullptr;
    return BitmapFromBlock(GR_ReadScreenPixels(x, y, width, height), width, height);
}

TBitmap* Surface_CopyToBitmap(int32_t surface, int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (!GR_D3D_Device) return nullptr;
    GR_Batch_Flush();
    const Surface* s = Surface_Get(surface);
    D3DTexture* t = s ? Texture_GetD3DTexture(s->texture) : nullptr;
    if (!t) return nullptr;
    if (x < 0 || y < 0 || int64_t(x) + width > s->width || int64_t(y) + height > s->height)
        g_DebugConsole->Output("Trying to grab data from outside surface bounds: x = %d, y = %d, w = %d, h = %d\n", x, y,
                               width, height);
    return BitmapFromBlock(GR_ReadSurfacePixels(t, x, y, width, height), width, height);
}

bool GR_WindowHasFocus()
{
    return Platform_WindowHasKeyboardFocus();
}

void Pixels_SetOpaque(uint8_t* pixels, int32_t width, int32_t height)
{
    if (!pixels || width <= 0 || height <= 0) return;
    const size_t n = size_t(width) * size_t(height);
    for (size_t i = 0; i < n; ++i) pixels[i * 4 + 3] = 0xFF;
}

void Pixels_SwapRedBlue(uint8_t* pixels, int32_t width, int32_t height)
{
    if (!pixels || width <= 0 || height <= 0) return;
    const size_t n = size_t(width) * size_t(height);
    for (size_t i = 0; i < n; ++i) std::swap(pixels[i * 4], pixels[i * 4 + 2]);
}
