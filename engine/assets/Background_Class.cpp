#include "assets/Background_Class.h"

#include <algorithm>
#include <cstring>

#include "render/Bitmap_Main.h"
#include "render/Graphics_FunctionsM.h"
#include "render/Image_Codecs.h"
#include "render/Texture_QuadHandles.h"
#include "render/Texture_Table.h"
#include "render/TexturesM.h"
#include "runtime/Console.h"
#include "runtime/MemoryManager.h"
#include "gamedata/Game_Header.h"
#include "gamedata/Loader_Wad.h"

namespace {

// Record layout: the fixed words, then (version-2 tile sets) the tile fields.
constexpr uint32_t kRecordBase = 20;        // name, three flags, page entry
constexpr uint32_t kTilesetVersionAt = 20;
constexpr uint32_t kTileFieldsAt = 24;      // seven 32-bit values
constexpr uint32_t kFrameTimeAt = 56;
constexpr uint32_t kTileFrameTableAt = 64;

// Red, as 0x00BBGGRR with a top byte: the stand-in for an image too large
// for the device.
constexpr uint32_t kOversizeColour = 0xFF0000FFu;

int32_t ReadInt(uint64_t at) { return static_cast<int32_t>(Wad_Read32(g_WadBase + at)); }

}  // namespace

void* CBackground::operator new(size_t size) { return LX_ALLOC(size); }
void CBackground::operator delete(void* p) { LX_FREE(p); }

CBackground::CBackground() { Clear(); }

CBackground::~CBackground() { Clear(); }

void CBackground::Clear()
{
    delete m_bitmap;
    m_bitmap = nullptr;
    // An owned entry is freed; a shared one (inside the file or another
    // background's) is only let go.
    if (m_pageEntryOwned && m_pageEntry) {
        TPE_Revoke(m_pageEntry);
        LX_FREE(m_pageEntry);
    }
    m_pageEntry = nullptr;
    m_pageEntryOwned = false;
    FreeTexture();
    m_width = m_height = 0;
    m_transparent = m_smooth = m_preload = false;
    m_tileWidth = m_tileHeight = m_borderX = m_borderY = m_tileColumns = 0;
}

void CBackground::Destroy()
{
    Clear();
    delete this;
}

void CBackground::FreeTexture()
{
    if (m_textureId >= 0) Texture_Free(m_textureId);
    m_textureId = -1;
}

bool CBackground::LoadFromChunk(uint32_t recordOffset)
{
    Clear();
    const uint64_t at = recordOffset;
    const uint32_t need = Header_IsVersion2() ? kRecordBase + 4 : kRecordBase;
    if (!Wad_Holds(at, need))
        return Loader_Fail("BGND", at, "background record at %u runs past the end of the file", recordOffset);
    m_transparent = Wad_Read32(g_WadBase + at + 4) != 0;
    m_smooth = Wad_Read32(g_WadBase + at + 8) != 0;
    m_preload = Wad_Read32(g_WadBase + at + 12) != 0;
    const uint32_t entry = Wad_Read32(g_WadBase + at + 16);
    if (entry != 0) {
        if (!Wad_Holds(entry, sizeof(TexturePageEntry)))
            return Loader_Fail("BGND", at + 16, "page entry offset %u is outside the file", entry);
        m_pageEntry = reinterpret_cast<TexturePageEntry*>(g_WadBase + entry);
        m_width = m_pageEntry->boundingWidth;
        m_height = m_pageEntry->boundingHeight;
    }
    m_pageEntryOwned = false;

    if (!Header_IsVersion2() || ReadInt(at + kTilesetVersionAt) <= 1) return true;
    if (!Wad_Holds(at, kTileFrameTableAt))
        return Loader_Fail("BGND", at, "tile set record at %u runs past the end of the file", recordOffset);
    const uint64_t f = at + kTileFieldsAt;
    m_tileWidth = ReadInt(f);
    m_tileHeight = ReadInt(f + 4);
    m_borderX = ReadInt(f + 8);
    m_borderY = ReadInt(f + 12);
    m_tileColumns = ReadInt(f + 16);
    m_framesPerTile = ReadInt(f + 20);
    m_keptValue = ReadInt(f + 24);
    memcpy(&m_frameTime, g_WadBase + at + kFrameTimeAt, 8);
    // The table's length is not stored: every read of it is checked against
    // the end of the file instead.
    m_tileFrames = g_WadBase + at + kTileFrameTableAt;
    m_tileFrameEntries = static_cast<uint32_t>((g_WadSize - (at + kTileFrameTableAt)) / 4);
    return true;
}

int32_t CBackground::GetTileFrame(int32_t tile, int32_t frame) const
{
    if (!m_tileFrames || tile < 0 || frame < 0 || frame >= m_framesPerTile) return -1;
    const uint64_t i = uint64_t(uint32_t(tile)) * uint32_t(m_framesPerTile) + uint32_t(frame);
    if (i >= m_tileFrameEntries) return -1;
    return static_cast<int32_t>(Wad_Read32(m_tileFrames + 4 * i));
}

void* CBackground::GetTexture() const
{
    if (m_pageEntry) return m_pageEntry;
    return reinterpret_cast<void*>(static_cast<intptr_t>(m_textureId));
}

void CBackground::CreateTexture()
{
    FreeTexture();
    if (!m_bitmap) return;
    m_textureId = Texture_CreateFromBitmap(m_bitmap);
    if (m_preload && m_textureId >= 0) Texture_Prefetch(m_textureId);
}

void CBackground::CreatePageEntry()
{
    if (m_pageEntry && !m_pageEntryOwned) return;
    if (m_pageEntry) {
        TPE_Revoke(m_pageEntry);
        LX_FREE(m_pageEntry);
    }
    // The entry covers the whole bitmap on its own texture. Without a bitmap
    // it keeps the background's size and names no texture.
    auto* e = static_cast<TexturePageEntry*>(LX_ALLOC(sizeof(TexturePageEntry)));
    const int16_t w = static_cast<int16_t>(m_bitmap ? m_bitmap->GetWidth() : m_width);
    const int16_t h = static_cast<int16_t>(m_bitmap ? m_bitmap->GetHeight() : m_height);
    e->sourceX = e->sourceY = 0;
    e->sourceWidth = w;
    e->sourceHeight = h;
    e->targetX = e->targetY = 0;
    e->targetWidth = w;
    e->targetHeight = h;
    e->boundingWidth = w;
    e->boundingHeight = h;
    e->page = static_cast<int16_t>(m_textureId);
    m_pageEntry = e;
    m_pageEntryOwned = true;
}

void CBackground::CreateFromBitmap(TBitmap* image, bool transparent, bool smooth, bool preload, bool keepAlpha)
{
    Clear();
    m_transparent = transparent;
    m_smooth = smooth;
    m_preload = preload;
    if (!image) return;
    m_width = image->GetWidth();
    m_height = image->GetHeight();
    const int32_t most = static_cast<int32_t>(std::min<uint32_t>(GR_GetMaxTextureSize(), INT32_MAX));
    if (m_width > most || m_height > most) {
        g_QuietConsole->Output(
            "Error creating background: image width or height exceeds maximum texture size of %d\n", most);
        m_width = std::min(m_width, most);
        m_height = std::min(m_height, most);
        m_bitmap = new CBitmap32(m_width, m_height, kOversizeColour);
    } else {
        m_bitmap = new CBitmap32(image, transparent, smooth, keepAlpha);
    }
    CreateTexture();
    CreatePageEntry();
}

void CBackground::CreateColour(int32_t width, int32_t height, uint32_t colour, bool preload)
{
    Clear();
    m_preload = preload;
    m_width = width;
    m_height = height;
    m_bitmap = new CBitmap32(width, height, colour);
    CreateTexture();
    CreatePageEntry();
}

void CBackground::CreateGradient(int32_t width, int32_t height, uint32_t colour1, uint32_t colour2, int32_t kind,
                                 bool preload)
{
    Clear();
    m_preload = preload;
    m_width = width;
    m_height = height;
    m_bitmap = new CBitmap32(width, height, colour1, colour2, kind);
    CreateTexture();
    CreatePageEntry();
}

void CBackground::Assign(const CBackground* source)
{
    if (!source || source == this) return;
    Clear();
    m_width = source->m_width;
    m_height = source->m_height;
    m_transparent = source->m_transparent;
    m_smooth = source->m_smooth;
    m_preload = source->m_preload;
    if (source->m_pageEntry && !source->m_pageEntryOwned) {
        m_pageEntry = source->m_pageEntry;
        m_pageEntryOwned = false;
    }
    if (source->m_bitmap) m_bitmap = new CBitmap32(*source->m_bitmap);
    CreateTexture();
    if (m_pageEntry && !m_pageEntryOwned) return;
    CreatePageEntry();
}

bool CBackground::ReadBackBitmap()
{
    if (m_bitmap || !m_pageEntry) return false;
    const TexturePageEntry e = *m_pageEntry;
    // An entry without a stored image, or drawn at no size, has nothing to
    // scale the read pixels by.
    if (e.sourceWidth <= 0 || e.sourceHeight <= 0 || e.targetWidth <= 0 || e.targetHeight <= 0) return false;
    D3DTexture* page = Texture_GetD3DTexture(TPE_TextureId(m_pageEntry));
    if (!page) return false;
    // The page may hold the image at another scale than it is drawn at.
    const float s = float(e.targetWidth) / float(e.sourceWidth);
    const int32_t width = int32_t(float(e.boundingWidth) / s);
    const int32_t height = int32_t(float(e.boundingHeight) / s);
    if (!Image_SizeAllowed(uint64_t(std::max(width, 0)), uint64_t(std::max(height, 0)))) return false;
    uint8_t* read = GR_ReadSurfacePixels(page, e.sourceX, e.sourceY, e.sourceWidth, e.sourceHeight);
    if (!read) return false;

    auto* pixels = static_cast<uint32_t*>(LX_ALLOC(size_t(width) * size_t(height) * 4));
    const int32_t atX = int32_t(float(e.targetX) / s), atY = int32_t(float(e.targetY) / s);
    // The stored image is placed at its crop offset; whatever of it falls
    // outside the box is left out.
    const int32_t x0 = std::max(atX, 0), x1 = std::min(atX + int32_t(e.sourceWidth), width);
    const int32_t y0 = std::max(atY, 0), y1 = std::min(atY + int32_t(e.sourceHeight), height);
    for (int32_t y = y0; y < y1 && x0 < x1; ++y)
        std::memcpy(pixels + size_t(y) * size_t(width) + size_t(x0),
                    read + (size_t(y - atY) * size_t(e.sourceWidth) + size_t(x0 - atX)) * 4, size_t(x1 - x0) * 4);
    LX_FREE(read);
    m_bitmap = new CBitmap32(pixels, width, height);

    if (!m_pageEntryOwned) m_pageEntry = nullptr;
    CreateTexture();
    CreatePageEntry();
    TexturePageEntry* made = m_pageEntry;
    made->targetWidth = made->boundingWidth = int16_t(int32_t(float(made->targetWidth) * s));
    made->targetHeight = made->boundingHeight = int16_t(int32_t(float(made->targetHeight) * s));
    return true;
}

void CBackground::SetAlphaFromBackground(const CBackground* source)
{
    if (!source || !m_bitmap || !source->m_bitmap) {
        g_QuietConsole->Output("Both bitmaps need to be duplicated first\n");
        return;
    }
    m_bitmap->SetAlphaFrom(*source->m_bitmap);
    CreateTexture();
    CreatePageEntry();
}
