#pragma once
// The glyph cache of a FreeType font: one texture page of equal cells, each
// holding one rendered glyph, kept in a list from the most to the least
// recently used. A glyph enters on its first look-up; when every cell is
// taken the least recently used one is reused, and when that cell was drawn
// from in this frame the vertex batch is flushed first so no queued quad
// shows the new glyph in place of the old.
#include <cstdint>

#include "platform/Platform_FreeType.h"

struct FontGlyph;
class CFontLX;

struct GlyphCacheCell {
    GlyphCacheCell* next = nullptr;
    GlyphCacheCell* previous = nullptr;
    FontGlyph* glyph = nullptr;
    int32_t x = 0, y = 0;
    uint64_t lastUsed = ~uint64_t(0);  // never used
};

class GlyphCache {
public:
    static void* operator new(size_t size);
    static void operator delete(void* p);
    GlyphCache() = default;
    ~GlyphCache();
    GlyphCache(const GlyphCache&) = delete;
    GlyphCache& operator=(const GlyphCache&) = delete;

    // A W x H page of empty texels and min(wanted, what fits) cells (at
    // least one) of the face's largest advance by its line height.
    bool Init(int32_t width, int32_t height, FreeTypeFace* face, int32_t wanted);
    // Moves the least recently used cell to the head, renders the glyph into
    // it, uploads just that cell and answers it.
    GlyphCacheCell* Insert(FontGlyph* glyph, uint64_t frame, bool antialias);
    // Moves a cell to the head of the list.
    void Touch(GlyphCacheCell* cell);

    GlyphCacheCell* m_head = nullptr;
    GlyphCacheCell* m_tail = nullptr;
    int32_t m_textureId = -1;
    int32_t m_cellCount = 0;
    FreeTypeFace* m_face = nullptr;
    int32_t m_cellWidth = 0, m_cellHeight = 0;
    int32_t m_width = 0, m_height = 0;
    int32_t m_spacingX = 2, m_spacingY = 2;

private:
    void Unlink(GlyphCacheCell* cell);
    void PushHead(GlyphCacheCell* cell);
    void ClearCell(const GlyphCacheCell* cell);
    void RenderInto(const GlyphCacheCell* cell, const FontGlyph* glyph, bool antialias);
};

// The cache side of a glyph look-up: glyph-table entry `index` of a FreeType
// font is rendered when it is not cached, its cell becomes the most recent
// and is stamped with the current frame.
void GlyphCache_Use(CFontLX* font, int32_t index);

// (v + 63) >> 6: a 26.6 length in whole pixels, rounded up.
inline int32_t Ceil64(int64_t v) { return int32_t((v + 63) >> 6); }
