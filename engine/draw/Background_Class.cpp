#include "draw/Background_Class.h"

#include <cstring>

#include "render/Texture_Quad.h"
#include "render/Texture_QuadHandles.h"
#include "render/Texture_Table.h"
#include "runtime/Console.h"
#include "runtime/MemoryManager.h"
#include "shell/Game_Header.h"
#include "shell/Loader_Wad.h"

namespace {

// Record layout: the fixed words, then (version-2 tile sets) the tile fields.
constexpr uint32_t kRecordBase = 20;        // name, three flags, page entry
constexpr uint32_t kTilesetVersionAt = 20;
constexpr uint32_t kTileFieldsAt = 24;      // seven 32-bit values
constexpr uint32_t kFrameTimeAt = 56;
constexpr uint32_t kTileFrameTableAt = 64;

int32_t ReadInt(uint64_t at) { return static_cast<int32_t>(Wad_Read32(g_WadBase + at)); }

}  // namespace

CBackground::CBackground() { Clear(); }

CBackground::~CBackground() { Clear(); }

void CBackground::Clear()
{
    if (m_bitmap) {
        // LX_PENDING: `delete m_bitmap;` once CBitmap32 exists (nothing in
        // this build can make one, so the pointer is always null here).
        m_bitmap = nullptr;
    }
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
    const uint32_t need = g_IsVersion2 ? kRecordBase + 4 : kRecordBase;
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

    if (!g_IsVersion2 || ReadInt(at + kTilesetVersionAt) <= 1) return true;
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
    // LX_PENDING: m_textureId = Texture_CreateFromBitmap(m_bitmap) (the texture
    // table's constructor over a CBitmap32), then Texture_Prefetch(m_textureId)
    // when m_preload is set. No bitmap can exist in this build.
}

void CBackground::CreatePageEntry()
{
    if (m_pageEntry && !m_pageEntryOwned) return;
    if (m_pageEntry) {
        TPE_Revoke(m_pageEntry);
        LX_FREE(m_pageEntry);
    }
    // The entry covers the whole image on its own texture; the size is the
    // bitmap's (every constructor sets the background to the bitmap's size).
    auto* e = static_cast<TexturePageEntry*>(LX_ALLOC(sizeof(TexturePageEntry)));
    const int16_t w = static_cast<int16_t>(m_width), h = static_cast<int16_t>(m_height);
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

void CBackground::CreateFromBitmap(CBitmap32* bitmap, bool transparent, bool smooth, bool preload, bool keepAlpha)
{
    Clear();
    m_transparent = transparent;
    m_smooth = smooth;
    m_preload = preload;
    (void)bitmap;
    (void)keepAlpha;
    // LX_PENDING: needs the bitmap module: width and height from
    // bitmap->GetWidth()/GetHeight(); above GR_GetMaxTextureSize() the quiet
    // line "Error creating background: image width or height exceeds maximum
    // texture size of %d\n", both cut to it and a solid CBitmap32 of that size
    // in 0xFF0000FF; otherwise m_bitmap = new CBitmap32(bitmap, transparent,
    // smooth, keepAlpha) (background removal, smoothing, row-by-row copy when
    // keepAlpha); then CreateTexture() and CreatePageEntry().
}

void CBackground::CreateColour(int32_t width, int32_t height, uint32_t colour, bool preload)
{
    Clear();
    m_preload = preload;
    m_width = width;
    m_height = height;
    (void)colour;
    // LX_PENDING: m_bitmap = new CBitmap32(width, height, colour) (a bitmap
    // filled with the colour) once the bitmap module exists.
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
    (void)colour1;
    (void)colour2;
    (void)kind;
    // LX_PENDING: m_bitmap = CBitmap32 gradient constructor (width, height,
    // colour1, colour2, kind) once the bitmap module exists.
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
    // LX_PENDING: when source->m_bitmap, m_bitmap = new CBitmap32(*source->m_bitmap)
    // (a copy) once the bitmap module exists.
    CreateTexture();
    if (m_pageEntry && !m_pageEntryOwned) return;
    CreatePageEntry();
}

bool CBackground::ReadBackBitmap()
{
    if (m_bitmap || !m_pageEntry) return false;
    // LX_PENDING: read the entry's source rectangle from its page texture
    // with GR_ReadSurfacePixels, place it in a CBitmap32 of bounding size / s
    // (s = target width / source width), then CreateTexture(), an owned
    // CreatePageEntry() scaled back by s. Until bitmaps exist the entry cannot
    // be read back, and the background keeps drawing from the entry it has.
    return false;
}

void CBackground::SetAlphaFromBackground(const CBackground* source)
{
    if (!source || !m_bitmap || !source->m_bitmap) {
        g_QuietConsole->Output("Both bitmaps need to be duplicated first\n");
        return;
    }
    // LX_PENDING: per pixel over the common area, alpha = min(own alpha,
    // (r + g + b of the source pixel) / 3) through the CBitmap32 pixel access,
    // then CreateTexture() and CreatePageEntry().
}

bool CBackground::Draw(float x, float y) const
{
    if (m_pageEntry) return TPE_DrawSimple(m_pageEntry, x, y);
    return Texture_DrawSimple(m_textureId, x, y);
}

bool CBackground::DrawExt(float x, float y, float xscale, float yscale, float angle, int32_t colour,
                          float alpha) const
{
    if (m_pageEntry) return TPE_DrawExt(m_pageEntry, 0.0f, 0.0f, x, y, xscale, yscale, angle, colour, alpha);
    return Texture_DrawExt(m_textureId, 0.0f, 0.0f, x, y, xscale, yscale, angle, colour, alpha);
}

bool CBackground::DrawGeneral(float left, float top, float width, float height, float x, float y, float xscale,
                              float yscale, float angle, int32_t c1, int32_t c2, int32_t c3, int32_t c4,
                              float alpha) const
{
    if (m_pageEntry)
        return TPE_DrawGeneral(m_pageEntry, left, top, width, height, x, y, xscale, yscale, angle, c1, c2, c3, c4,
                               alpha);
    return Texture_DrawGeneral(m_textureId, left, top, width, height, x, y, xscale, yscale, angle, c1, c2, c3, c4,
                               alpha);
}

bool CBackground::DrawPart(float left, float top, float width, float height, float x, float y, float xscale,
                           float yscale, int32_t colour, float alpha) const
{
    if (m_pageEntry)
        return TPE_DrawPart(m_pageEntry, left, top, width, height, x, y, xscale, yscale, 0.0f, colour, alpha);
    return Texture_DrawPart(m_textureId, left, top, width, height, x, y, xscale, yscale, 0.0f, colour, alpha);
}

bool CBackground::DrawStretched(float x, float y, float width, float height, int32_t colour, float alpha) const
{
    if (width <= 0.0f || height <= 0.0f || m_width == 0 || m_height == 0) return false;
    return DrawExt(x, y, width / (float)m_width, height / (float)m_height, 0.0f, colour, alpha);
}

bool CBackground::DrawTiled(float x, float y, float xscale, float yscale, bool horizontal, bool vertical,
                            float left, float top, float width, float height, int32_t colour, float alpha) const
{
    if (m_pageEntry)
        return TPE_DrawTiled(m_pageEntry, 0.0f, 0.0f, x, y, xscale, yscale, horizontal, vertical, left, top, width,
                             height, colour, alpha);
    return Texture_DrawTiled(m_textureId, 0.0f, 0.0f, x, y, xscale, yscale, horizontal, vertical, left, top, width,
                             height, colour, alpha);
}
