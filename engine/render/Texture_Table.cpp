#include "render/Texture_Table.h"

#include <cstring>

#include "render/Bitmap_Main.h"
#include "render/TexturesM.h"
#include "runtime/MemoryManager.h"

namespace {
TexturePage** s_entries = nullptr;
int32_t s_count = 0;
bool s_depthBuffers = false;

// Surface kinds 1 and 2 have device kinds of their own.
constexpr int32_t kTargetKind1 = 12, kTargetKind2 = 13;

TexturePage* Entry(int32_t id) { return id >= 0 && id < s_count ? s_entries[id] : nullptr; }

// Fills a fresh entry with the device texture and sizes.
void Fill(int32_t id, D3DTexture* t, int32_t width, int32_t height, int32_t deviceWidth, int32_t deviceHeight)
{
    TexturePage* e = s_entries[id];
    e->texture = t;
    e->width = static_cast<int16_t>(width);
    e->height = static_cast<int16_t>(height);
    e->texelWidth = deviceWidth > 0 ? 1.0f / float(deviceWidth) : 0.0f;
    e->texelHeight = deviceHeight > 0 ? 1.0f / float(deviceHeight) : 0.0f;
    e->valid = TEXTURE_VALID;
    if (t) t->textureId = id;
}
}  // namespace

int32_t Texture_AllocSlot()
{
    for (int32_t i = 0; i < s_count; ++i)
        if (s_entries[i]->valid == TEXTURE_FREE) return i;
    // The table grows by exactly one entry; ids never move.
    s_entries = static_cast<TexturePage**>(LX_REALLOC(s_entries, sizeof(TexturePage*) * size_t(s_count + 1)));
    s_entries[s_count] = static_cast<TexturePage*>(LX_ALLOC(sizeof(TexturePage)));
    return s_count++;
}

int32_t Texture_CreateFromBlob(const uint8_t* blob, uint32_t length)
{
    const int32_t id = Texture_AllocSlot();
    TextureSize size;
    D3DTexture* t = blob ? D3DTexture_CreateFromBlob(blob, length, &size) : nullptr;
    if (!t) {
        TexturePage* e = s_entries[id];
        *e = TexturePage{};
        e->valid = TEXTURE_NO_IMAGE;
        return id;
    }
    Fill(id, t, size.width, size.height, size.width, size.height);
    return id;
}

int32_t Texture_CreateFromPixels(int32_t width, int32_t height, const void* pixels, uint32_t length)
{
    if (width > 0 && height > 0 && uint64_t(width) * uint64_t(height) * 4 == length) {
        const int32_t id = Texture_AllocSlot();
        TextureSize size;
        D3DTexture* t = D3DTexture_CreateFromPixels(static_cast<const uint32_t*>(pixels), width, height, &size);
        Fill(id, t, width, height, size.width, size.height);
        return id;
    }
    const int32_t id = Texture_CreateFromBlob(static_cast<const uint8_t*>(pixels), length);
    TexturePage* e = s_entries[id];
    if (e->valid == TEXTURE_VALID) {
        e->width = static_cast<int16_t>(width);
        e->height = static_cast<int16_t>(height);
    }
    return id;
}

int32_t Texture_CreateFromBitmap(const CBitmap32* bitmap)
{
    if (!bitmap || !bitmap->IsValid()) return -1;
    const BitmapData data = bitmap->GetData();
    return Texture_CreateFromPixels(bitmap->GetWidth(), bitmap->GetHeight(), data.pixels, data.size);
}

int32_t Texture_CreateFromAlpha(int32_t width, int32_t height, const uint8_t* coverage)
{
    if (width <= 0 || height <= 0 || !coverage) return -1;
    const size_t n = size_t(width) * size_t(height);
    auto* px = static_cast<uint32_t*>(LX_ALLOC_NOCLEAR(n * 4));
    for (size_t i = 0; i < n; ++i) px[i] = 0x00FFFFFFu | uint32_t(coverage[i]) << 24;
    const int32_t id = Texture_AllocSlot();
    D3DTexture* t = D3DTexture_Create(width, height, 0, 0, TK_RGBA8);
    const bool ok = t && D3DTexture_Upload(t, px, width, height);
    LX_FREE(px);
    if (!ok) {
        if (t) D3DTexture_Free(t);
        return -1;  // the slot is still free
    }
    Fill(id, t, width, height, t->width, t->height);
    return id;
}

int32_t Texture_CreateFromD3DTexture(D3DTexture* texture, int32_t width, int32_t height)
{
    const int32_t id = Texture_AllocSlot();
    Fill(id, texture, width, height, width, height);
    return id;
}

void Texture_SetDepthBuffers(bool enabled) { s_depthBuffers = enabled; }

int32_t Texture_CreateTarget(int32_t width, int32_t height, bool target, bool option, int32_t surfaceKind)
{
    uint32_t flags = target ? kTexCreateTarget : 0;
    if (option) flags |= 8;
    if (s_depthBuffers) flags |= 4;
    const int32_t kind = surfaceKind == 1 ? kTargetKind1 : surfaceKind == 2 ? kTargetKind2 : TK_RGBA8;
    const int32_t id = Texture_AllocSlot();
    D3DTexture* t = D3DTexture_Create(width, height, 0, flags, kind);
    Fill(id, t, width, height, t->width, t->height);
    return id;
}

bool Texture_Exists(int32_t id)
{
    const TexturePage* e = Entry(id);
    return e && e->valid == TEXTURE_VALID;
}

TexturePage* Texture_Get(int32_t id)
{
    TexturePage* e = Entry(id);
    return e && e->valid == TEXTURE_VALID ? e : nullptr;
}

D3DTexture* Texture_GetD3DTexture(int32_t id)
{
    const TexturePage* e = Texture_Get(id);
    return e ? e->texture : nullptr;
}

float Texture_GetWidthRatio(int32_t id)
{
    const TexturePage* e = Texture_Get(id);
    return e ? float(e->width) * e->texelWidth : 1.0f;
}

float Texture_GetHeightRatio(int32_t id)
{
    const TexturePage* e = Texture_Get(id);
    return e ? float(e->height) * e->texelHeight : 1.0f;
}

void Texture_Free(int32_t id)
{
    TexturePage* e = Entry(id);
    if (!e || e->valid == TEXTURE_FREE) return;
    if (e->texture && !D3DTexture_Free(e->texture)) return;  // a current target: kept
    e->texture = nullptr;
    e->valid = TEXTURE_FREE;
}

TexturePage* Texture_Prefetch(int32_t id) { return Texture_Get(id); }

TexturePage* Texture_SetPriority(int32_t id, int32_t priority)
{
    (void)priority;
    return Texture_Get(id);
}

void Texture_FlushAll(bool all) { D3DTexture_FlushAll(all); }

void Texture_FreeAll()
{
    for (int32_t i = 0; i < s_count; ++i) {
        TexturePage* e = s_entries[i];
        if (e->valid == TEXTURE_VALID && e->texture) D3DTexture_Free(e->texture);
        LX_FREE(e);
    }
    LX_FREE(s_entries);
    s_entries = nullptr;
    s_count = 0;
}

void Texture_ClearTable()
{
    for (int32_t i = 0; i < s_count; ++i) LX_FREE(s_entries[i]);
    LX_FREE(s_entries);
    s_entries = nullptr;
    s_count = 0;
}

int32_t Texture_Count() { return s_count; }

int32_t TPE_TextureId(const TexturePageEntry* entry)
{
    if (!entry) return -1;
    const int32_t id = entry->page;
    return Texture_Exists(id) ? id : -1;
}
