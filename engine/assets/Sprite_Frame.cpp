#include "assets/Sprite_Frame.h"

#include <algorithm>
#include <cstring>

#include "assets/Sprite_Class.h"
#include "gamedata/Loader_Wad.h"
#include "render/Bitmap_Main.h"
#include "render/Graphics_FunctionsM.h"
#include "render/Image_Codecs.h"
#include "render/Texture_QuadHandles.h"
#include "render/Texture_Table.h"
#include "runtime/MemoryManager.h"

TexturePageEntry* Sprite_FrameEntry(const CSprite* sprite, int32_t frame)
{
    if (!sprite || sprite->m_kind != SPRITE_KIND_BITMAP || sprite->m_frameCount <= 0) return nullptr;
    if (sprite->m_ownedEntries && !sprite->m_pageEntries) {
        int32_t f = frame % sprite->m_frameCount;
        if (f < 0) f += sprite->m_frameCount;
        return f < sprite->m_ownedEntryCount ? &sprite->m_ownedEntries[f] : nullptr;
    }
    const int64_t offset = sprite->GetFrameTexture(frame);
    if (offset <= 0 || !g_WadBase || !Wad_Holds(uint64_t(offset), sizeof(TexturePageEntry))) return nullptr;
    return reinterpret_cast<TexturePageEntry*>(g_WadBase + offset);
}

int32_t Sprite_FrameTextureId(const CSprite* sprite, int32_t frame)
{
    return TPE_TextureId(Sprite_FrameEntry(sprite, frame));
}

void CSprite::FreeTextures()
{
    for (int32_t i = 0; i < m_textureCount; ++i)
        if (m_textures[i] >= 0) Texture_Free(m_textures[i]);
    for (int32_t i = 0; i < m_textureCount; ++i) m_textures[i] = -1;
}

void CSprite::FreePageEntries()
{
    if (!m_ownedEntries) return;
    // Values handed to scripts for these entries are refused from now on.
    for (int32_t i = 0; i < m_ownedEntryCount; ++i) TPE_Revoke(&m_ownedEntries[i]);
    LX_FREE(m_ownedEntries);
    m_ownedEntries = nullptr;
    m_ownedEntryCount = 0;
}

void CSprite::FreeBitmaps()
{
    for (int32_t i = 0; i < m_bitmapCount; ++i) delete m_bitmaps[i];
    if (m_bitmaps) LX_FREE(m_bitmaps);
    m_bitmaps = nullptr;
    m_bitmapCount = 0;
}

void CSprite::AppendBitmap(CBitmap32* bitmap)
{
    m_bitmaps = static_cast<CBitmap32**>(LX_REALLOC(m_bitmaps, sizeof(CBitmap32*) * size_t(m_bitmapCount + 1)));
    m_bitmaps[m_bitmapCount++] = bitmap;
}

void CSprite::CreateTextures()
{
    FreeTextures();
    if (m_pageEntries) return;  // frames on the game's texture pages draw from there
    if (m_textures) LX_FREE(m_textures);
    m_textures = nullptr;
    m_textureCount = 0;
    if (m_bitmapCount <= 0) return;
    m_textures = static_cast<int32_t*>(LX_ALLOC(sizeof(int32_t) * size_t(m_bitmapCount)));
    m_textureCount = m_bitmapCount;
    for (int32_t i = 0; i < m_bitmapCount; ++i) {
        m_textures[i] = Texture_CreateFromBitmap(m_bitmaps[i]);
        if (m_preload && m_textures[i] >= 0) Texture_Prefetch(m_textures[i]);
    }
}

void CSprite::CreatePageEntries()
{
    if (m_pageEntries) return;
    FreePageEntries();
    if (m_bitmapCount <= 0) return;
    m_ownedEntries = static_cast<TexturePageEntry*>(LX_ALLOC(sizeof(TexturePageEntry) * size_t(m_bitmapCount)));
    m_ownedEntryCount = m_bitmapCount;
    for (int32_t i = 0; i < m_bitmapCount; ++i) {
        const CBitmap32* b = m_bitmaps[i];
        const int16_t w = int16_t(b ? b->GetWidth() : 0), h = int16_t(b ? b->GetHeight() : 0);
        TexturePageEntry& e = m_ownedEntries[i];
        e.sourceX = e.sourceY = 0;
        e.sourceWidth = e.targetWidth = e.boundingWidth = w;
        e.sourceHeight = e.targetHeight = e.boundingHeight = h;
        e.targetX = e.targetY = 0;
        e.page = int16_t(i < m_textureCount ? m_textures[i] : -1);
    }
}

bool CSprite::ReadBackFrames()
{
    if (m_kind != SPRITE_KIND_BITMAP) return false;
    FreeBitmaps();
    if (m_frameCount <= 0) return true;
    m_bitmaps = static_cast<CBitmap32**>(LX_ALLOC(sizeof(CBitmap32*) * size_t(m_frameCount)));
    // Frames read before a failure stay; with none read there are no bitmaps.
    auto fail = [this] {
        if (m_bitmapCount == 0) FreeBitmaps();
        return false;
    };
    for (int32_t i = 0; i < m_frameCount; ++i) {
        const TexturePageEntry* entry = Sprite_FrameEntry(this, i);
        if (!entry) return fail();
        const TexturePageEntry e = *entry;
        // The page may hold the frame at a whole fraction of its drawn size;
        // an entry drawn smaller than it is stored has no such fraction.
        const int32_t s = e.sourceWidth > 0 ? int32_t(float(e.targetWidth) / float(e.sourceWidth)) : 0;
        if (s < 1 || e.sourceHeight <= 0) return fail();
        const int32_t width = e.boundingWidth / s, height = e.boundingHeight / s;
        if (!Image_SizeAllowed(uint64_t(std::max(width, 0)), uint64_t(std::max(height, 0)))) return fail();
        D3DTexture* page = Texture_GetD3DTexture(TPE_TextureId(entry));
        uint8_t* read = page ? GR_ReadSurfacePixels(page, e.sourceX, e.sourceY, e.sourceWidth, e.sourceHeight) : nullptr;
        if (!read) return fail();
        auto* pixels = static_cast<uint32_t*>(LX_ALLOC(size_t(width) * size_t(height) * 4));
        const int32_t atX = e.targetX / s, atY = e.targetY / s;
        // Whatever of the stored rows falls outside the frame's box is left out.
        const int32_t x0 = std::max(atX, 0), x1 = std::min(atX + int32_t(e.sourceWidth), width);
        const int32_t y0 = std::max(atY, 0), y1 = std::min(atY + int32_t(e.sourceHeight), height);
        for (int32_t y = y0; y < y1 && x0 < x1; ++y)
            std::memcpy(pixels + size_t(y) * size_t(width) + size_t(x0),
                        read + (size_t(y - atY) * size_t(e.sourceWidth) + size_t(x0 - atX)) * 4,
                        size_t(x1 - x0) * 4);
        LX_FREE(read);
        m_bitmaps[i] = new CBitmap32(pixels, width, height);
        m_bitmapCount = i + 1;
    }
    return true;
}

TBitmap* CSprite::GetFrameBitmap(int32_t i) const
{
    if (m_kind != SPRITE_KIND_BITMAP || !m_bitmaps || i < 0 || i >= m_frameCount || i >= m_bitmapCount ||
        !m_bitmaps[i])
        return nullptr;
    return m_bitmaps[i]->CreateTBitmap();
}
