#include "assets/Font_GlyphCache.h"

#include <algorithm>

#include "assets/Font_Class.h"
#include "render/Texture_Table.h"
#include "render/TexturesM.h"
#include "render/VertexBuilderM.h"
#include "runtime/MemoryManager.h"

namespace {
constexpr uint32_t kEmptyTexel = 0x00FFFFFFu;  // white, no coverage
}

void* GlyphCache::operator new(size_t size) { return LX_ALLOC(size); }
void GlyphCache::operator delete(void* p) { LX_FREE(p); }

GlyphCache::~GlyphCache()
{
    for (GlyphCacheCell* c = m_head; c;) {
        GlyphCacheCell* next = c->next;
        delete c;
        c = next;
    }
    // The page texture belongs to the font (its own texture id).
    m_head = m_tail = nullptr;
}

bool GlyphCache::Init(int32_t width, int32_t height, FreeTypeFace* face, int32_t wanted)
{
    m_face = face;
    m_spacingX = m_spacingY = 2;
    const FreeTypeSizeMetrics m = FreeType_GetSizeMetrics(face);
    m_cellWidth = std::max(1, Ceil64(m.maxAdvance));
    m_cellHeight = std::max(1, Ceil64(m.height));
    m_width = width;
    m_height = height;
    const int64_t across = std::max(0, (width - 4) / (m_cellWidth + 2));
    const int64_t down = std::max(0, (height - 4) / (m_cellHeight + 2));
    m_cellCount = int32_t(std::max<int64_t>(1, std::min<int64_t>(wanted, across * down)));

    m_textureId = Texture_CreateTarget(width, height, false, false, 0);
    D3DTexture* t = Texture_GetD3DTexture(m_textureId);
    if (!t || !t->pixels) return false;
    std::fill_n(reinterpret_cast<uint32_t*>(t->pixels), size_t(t->width) * size_t(t->height), kEmptyTexel);

    int32_t x = 2, y = 2;
    for (int32_t i = 0; i < m_cellCount; ++i) {
        auto* c = new GlyphCacheCell();
        c->x = x;
        c->y = y;
        c->previous = m_tail;
        if (m_tail) m_tail->next = c;
        else m_head = c;
        m_tail = c;
        x += m_cellWidth + 2;
        if (x > width - m_cellWidth) {
            x = 2;
            y += m_cellHeight + 2;
        }
    }
    return true;
}

void GlyphCache::Unlink(GlyphCacheCell* c)
{
    if (c->previous) c->previous->next = c->next;
    else m_head = c->next;
    if (c->next) c->next->previous = c->previous;
    else m_tail = c->previous;
    c->next = c->previous = nullptr;
}

void GlyphCache::PushHead(GlyphCacheCell* c)
{
    c->next = m_head;
    c->previous = nullptr;
    if (m_head) m_head->previous = c;
    m_head = c;
    if (!m_tail) m_tail = c;
}

void GlyphCache::Touch(GlyphCacheCell* c)
{
    if (c == m_head) return;
    Unlink(c);
    PushHead(c);
}

void GlyphCache::ClearCell(const GlyphCacheCell* cell)
{
    D3DTexture* t = Texture_GetD3DTexture(m_textureId);
    if (!t || !t->pixels) return;
    auto* texels = reinterpret_cast<uint32_t*>(t->pixels);
    for (int32_t row = 0; row < m_cellHeight; ++row) {
        const int32_t y = cell->y + row;
        if (y < 0 || y >= t->height) continue;
        const int32_t x0 = std::max(0, cell->x), x1 = std::min(t->width, cell->x + m_cellWidth);
        if (x0 < x1) std::fill(texels + size_t(y) * size_t(t->width) + x0, texels + size_t(y) * size_t(t->width) + x1,
                               kEmptyTexel);
    }
}

void GlyphCache::RenderInto(const GlyphCacheCell* cell, const FontGlyph* glyph, bool antialias)
{
    D3DTexture* t = Texture_GetD3DTexture(m_textureId);
    if (!t || !t->pixels) return;
    const uint32_t index = FreeType_CharIndex(m_face, glyph->character);
    FreeTypeGlyphMetrics gm;
    FreeTypeBitmap bm;
    if (FreeType_LoadGlyph(m_face, index, &gm) != 0 || FreeType_Render(m_face, !antialias, &bm) != 0) return;
    // The bitmap's top sits below the line's top by the ascender less the
    // glyph's bearing, so a quad drawn at the line top puts ink on the baseline.
    const int32_t down = std::max(0, Ceil64(FreeType_GetSizeMetrics(m_face).ascender - gm.bearingY));
    auto* texels = reinterpret_cast<uint32_t*>(t->pixels);
    for (int32_t row = 0; row < bm.rows; ++row) {
        const int32_t cy = down + row;
        if (cy >= m_cellHeight || cell->y + cy >= t->height) break;
        const uint8_t* src = bm.buffer + int64_t(row) * bm.pitch;
        for (int32_t col = 0; col < bm.width && col < m_cellWidth && cell->x + col < t->width; ++col) {
            uint32_t a;
            if (bm.mono)
                a = (src[col >> 3] & (0x80 >> (col & 7))) ? 255u : 0u;
            else
                a = src[col];
            texels[size_t(cell->y + cy) * size_t(t->width) + size_t(cell->x + col)] = kEmptyTexel | (a << 24);
        }
    }
}

GlyphCacheCell* GlyphCache::Insert(FontGlyph* glyph, uint64_t frame, bool antialias)
{
    GlyphCacheCell* c = m_tail;
    if (!c) return nullptr;
    Touch(c);
    if (c->glyph) {
        // Quads of this frame queued in the batch still read the old glyph.
        if (c->lastUsed == frame) GR_Batch_Flush();
        c->glyph->x = c->glyph->y = -1;
    }
    c->glyph = glyph;
    glyph->x = int16_t(c->x);
    glyph->y = int16_t(c->y);
    ClearCell(c);
    RenderInto(c, glyph, antialias);
    D3DTexture_UpdateRect(Texture_GetD3DTexture(m_textureId), c->x, c->y, m_cellWidth, m_cellHeight);
    return c;
}

void GlyphCache_Use(CFontLX* font, int32_t index)
{
    GlyphCache* cache = font->m_cache;
    FontGlyph* g = font->m_glyphs[index];
    const uint64_t frame = Font_CurrentFrame();
    GlyphCacheCell* cell = font->m_cells[index];
    if (g->x == -1 && g->y == -1) {
        // The glyph may have been evicted from the cell this entry remembers.
        cell = cache->Insert(g, frame, font->m_antialias != 0);
        font->m_cells[index] = cell;
    } else if (cell) {
        cache->Touch(cell);
    }
    if (cell) cell->lastUsed = frame;
}
