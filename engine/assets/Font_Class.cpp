#include "assets/Font_Class.h"

#include <algorithm>
#include <cstring>

#include "assets/Font_GlyphCache.h"
#include "assets/Sprite_Class.h"
#include "assets/Sprite_Frame.h"
#include "assets/Sprite_Main.h"
#include "gamedata/Game_Header.h"
#include "gamedata/Loader_Wad.h"
#include "platform/Platform_FreeType.h"
#include "render/Texture_Builtin.h"
#include "render/Texture_Table.h"
#include "render/TexturesM.h"
#include "render/VertexBuilderM.h"
#include "runtime/MemoryManager.h"

namespace {

struct FontSettings {
    int32_t pageSize = 1024;
    bool antialias = true;
    int32_t debugTexture = -1;  // the glyph sheet's texture, made on first need
};
FontSettings s_settings;

// Word i of a font record; the caller has checked the record's extent.
inline uint32_t Word(uint64_t at, uint32_t i) { return Wad_Read32(g_WadBase + at + 4ull * i); }

inline float WordFloat(uint64_t at, uint32_t i)
{
    float f;
    std::memcpy(&f, g_WadBase + at + 4ull * i, 4);
    return f;
}

char* CopyText(const char* text)
{
    if (!text) return nullptr;
    const size_t n = std::strlen(text) + 1;
    char* copy = static_cast<char*>(LX_ALLOC_NOCLEAR(n));
    std::memcpy(copy, text, n);
    return copy;
}

TexturePageEntry* OwnedEntry(int32_t width, int32_t height, int32_t page)
{
    auto* e = static_cast<TexturePageEntry*>(LX_ALLOC(sizeof(TexturePageEntry)));
    const int16_t w = int16_t(width), h = int16_t(height);
    *e = TexturePageEntry{0, 0, w, h, 0, 0, w, h, w, h, int16_t(page)};
    return e;
}

bool GlyphLess(const FontGlyph* a, const FontGlyph* b) { return a->character < b->character; }

}  // namespace

void Font_SetPageSize(int32_t size) { s_settings.pageSize = size; }
int32_t Font_GetPageSize() { return s_settings.pageSize; }
void Font_SetAntialias(bool on) { s_settings.antialias = on; }
bool Font_GetAntialias() { return s_settings.antialias; }
uint64_t Font_CurrentFrame() { return GR_Batch_Counters().frame; }

int32_t Font_DebugTexture()
{
    if (s_settings.debugTexture >= 0 && Texture_Exists(s_settings.debugTexture)) return s_settings.debugTexture;
    D3DTexture* t = D3DTexture_CreateBuiltin(kBuiltinGlyphSheet);
    s_settings.debugTexture = t ? Texture_CreateFromD3DTexture(t, 256, 128) : -1;
    return s_settings.debugTexture;
}

void Font_ForgetDebugTexture() { s_settings.debugTexture = -1; }

void* CFontLX::operator new(size_t size) { return LX_ALLOC(size); }
void CFontLX::operator delete(void* p) { LX_FREE(p); }

CFontLX::CFontLX() { Clear(); }

CFontLX::~CFontLX() { Clear(); }

void CFontLX::Clear()
{
    if (m_name) LX_FREE(m_name);
    m_name = nullptr;
    if (m_face) FreeType_CloseFace(m_face);
    m_face = nullptr;
    delete m_cache;
    m_cache = nullptr;
    if (m_cells) LX_FREE(m_cells);
    m_cells = nullptr;
    if (m_fileBytes) LX_FREE(m_fileBytes);
    m_fileBytes = nullptr;
    m_fileLength = 0;
    for (int32_t i = 0; i < m_ownedGlyphCount; ++i) LX_FREE(m_ownedGlyphs[i]);
    if (m_ownedGlyphs) LX_FREE(m_ownedGlyphs);
    m_ownedGlyphs = nullptr;
    m_ownedGlyphCount = 0;
    if (m_glyphs) LX_FREE(m_glyphs);
    m_glyphs = nullptr;
    m_glyphCount = 0;
    FreeTexture();
    if (m_coverage) LX_FREE(m_coverage);
    m_coverage = nullptr;
    m_coverageLength = 0;
    if (m_pageEntryOwned && m_pageEntry) LX_FREE(m_pageEntry);
    m_pageEntry = nullptr;
    m_pageEntryOwned = false;
    m_xscale = m_yscale = 1.0f;
    m_size = 12.0f;
    m_ascenderOffset = 0;
    m_bold = m_italic = 0;
    m_first = 32;
    m_last = 128;
    m_texelOffset = 0.0f;
    m_sprite = -1;
    m_lineHeight = 0;
    m_bitmapWidth = m_bitmapHeight = 0;
}

void CFontLX::TakeGlyphBlock(uint8_t* block, int32_t count)
{
    m_ownedGlyphs = static_cast<uint8_t**>(LX_ALLOC(sizeof(uint8_t*)));
    m_ownedGlyphs[0] = block;
    m_ownedGlyphCount = 1;
    m_glyphCount = count;
    m_glyphs = static_cast<FontGlyph**>(LX_ALLOC(sizeof(FontGlyph*) * size_t(std::max(count, 1))));
    for (int32_t i = 0; i < count; ++i) m_glyphs[i] = reinterpret_cast<FontGlyph*>(block + 16 * size_t(i));
}

// Look-ups binary-search the table: a table that is not ascending is sorted
// (stably, so the first of equal characters stays first).
void CFontLX::SortGlyphs()
{
    if (!std::is_sorted(m_glyphs, m_glyphs + m_glyphCount, GlyphLess))
        std::stable_sort(m_glyphs, m_glyphs + m_glyphCount, GlyphLess);
}

bool CFontLX::LoadFromChunk(uint32_t recordOffset)
{
    Clear();
    const uint64_t at = recordOffset;
    const bool newLayout = g_GameHeader.formatVersion >= 17;
    const uint32_t fixedWords = newLayout ? 12 : 11;
    if (!Wad_Holds(at, 4ull * fixedWords))
        return Loader_Fail("FONT", at, "font record at %u runs past the end of the file", recordOffset);
    const char* face = nullptr;
    WadChunk whole{};
    std::memcpy(whole.tag, "FONT", 5);
    whole.offset = 0;
    whole.length = uint32_t(std::min<size_t>(g_WadSize, 0xFFFFFFFFu));
    whole.content = g_WadBase;
    if (!Wad_Text(whole, at + 4, Word(at, 1), &face)) return false;
    m_name = CopyText(face);

    const int32_t sizeWord = int32_t(Word(at, 2));
    if (newLayout && sizeWord < 0)
        m_size = -WordFloat(at, 2);
    else
        m_size = float(sizeWord);
    m_bold = Word(at, 3) != 0;
    m_italic = Word(at, 4) != 0;
    const uint32_t range = Word(at, 5);
    m_first = int32_t(range & 0xFFFF);
    if ((range >> 16) & 0xFF) m_charset = int32_t((range >> 16) & 0xFF);
    if (range >> 24) m_antialias = int32_t(range >> 24) - 1;
    m_last = int32_t(Word(at, 6));
    const uint32_t entry = Word(at, 7);
    if (entry != 0) {
        if (!Wad_Holds(entry, sizeof(TexturePageEntry)))
            return Loader_Fail("FONT", at + 28, "page entry offset %u is outside the file", entry);
        m_pageEntry = reinterpret_cast<TexturePageEntry*>(g_WadBase + entry);
        m_bitmapWidth = m_pageEntry->sourceWidth;
        m_bitmapHeight = m_pageEntry->sourceHeight;
    }
    m_xscale = WordFloat(at, 8);
    m_yscale = WordFloat(at, 9);
    uint32_t countWord = 10;
    if (newLayout) {
        m_ascenderOffset = int32_t(Word(at, 10));
        countWord = 11;
    }
    const uint32_t count = Word(at, countWord);
    const uint64_t table = at + 4ull * (countWord + 1);
    if (uint64_t(count) > (g_WadSize - std::min<uint64_t>(table, g_WadSize)) / 4)
        return Loader_Fail("FONT", at + 4ull * countWord, "%u glyph offsets do not fit the file", count);
    m_glyphs = static_cast<FontGlyph**>(LX_ALLOC(sizeof(FontGlyph*) * size_t(std::max<uint32_t>(count, 1))));
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t g = Wad_Read32(g_WadBase + table + 4ull * i);
        if (!Wad_Holds(g, sizeof(FontGlyph)))
            return Loader_Fail("FONT", table + 4ull * i, "glyph offset %u is outside the file", g);
        auto* glyph = reinterpret_cast<FontGlyph*>(g_WadBase + g);
        if (glyph->kerningCount < 0 || !Wad_Holds(g, sizeof(FontGlyph) + 4ull * uint16_t(glyph->kerningCount)))
            return Loader_Fail("FONT", uint64_t(g) + 14, "%d kerning pairs of the glyph do not fit the file",
                               int(glyph->kerningCount));
        m_glyphs[i] = glyph;
        m_glyphCount = int32_t(i + 1);
        m_lineHeight = std::max<int32_t>(m_lineHeight, glyph->height);
    }
    SortGlyphs();
    return true;
}

FontGlyph* CFontLX::GetGlyph(uint16_t character)
{
    int32_t lo = 0, hi = m_glyphCount - 1;
    while (lo <= hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        FontGlyph* g = m_glyphs[mid];
        if (g->character == character) {
            if (m_cache) GlyphCache_Use(this, mid);
            return g;
        }
        if (g->character < character)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return character != kReplacementGlyph ? GetGlyph(kReplacementGlyph) : nullptr;
}

int32_t CFontLX::GetShift(uint16_t character)
{
    const FontGlyph* g = GetGlyph(character);
    return g ? g->shift : 0;
}

int32_t CFontLX::TextWidth(const uint16_t* line)
{
    if (!line) return 0;
    int32_t sum = 0;
    for (; *line; ++line) {
        const FontGlyph* g = GetGlyph(*line);
        if (g) sum = int32_t(float(g->shift) * m_xscale + float(sum));
    }
    return sum;
}

int32_t CFontLX::TextHeight(const uint16_t*) const { return int32_t(float(m_lineHeight) * m_yscale); }

void* CFontLX::GetTexture() const
{
    if (m_pageEntry) return m_pageEntry;
    return reinterpret_cast<void*>(static_cast<intptr_t>(m_textureId));
}

void CFontLX::FreeTexture()
{
    if (m_textureId >= 0) Texture_Free(m_textureId);
    m_textureId = -1;
}

void CFontLX::RecreateTexture()
{
    // A FreeType font's texture is its glyph cache page, not a coverage bitmap.
    if (m_cache) return;
    FreeTexture();
    if (IsSpriteFont() || !m_name || !m_name[0] || !m_coverage) return;
    m_textureId = Texture_CreateFromAlpha(m_bitmapWidth, m_bitmapHeight, m_coverage);
}

CFontLX* CFontLX::MakeDebugFont()
{
    CFontLX* f = new CFontLX();
    f->m_name = CopyText("debug");
    f->m_size = 10.0f;
    f->m_first = kBuiltinFirstGlyph;
    f->m_last = kBuiltinLastGlyph;
    f->m_antialias = 3;
    f->m_texelOffset = 0.5f;
    const int32_t n = kBuiltinLastGlyph - kBuiltinFirstGlyph + 1;
    auto* block = static_cast<uint8_t*>(LX_ALLOC(16 * size_t(n)));
    f->TakeGlyphBlock(block, n);
    for (int32_t i = 0; i < n; ++i) {
        const int32_t ch = kBuiltinFirstGlyph + i;
        const uint8_t* cell = BuiltinImages_GlyphCell(ch);
        FontGlyph& g = *f->m_glyphs[i];
        g.character = uint16_t(ch);
        g.x = cell ? cell[0] : 0;
        g.y = cell ? cell[1] : 0;
        g.width = cell ? cell[2] : 0;
        g.height = cell ? cell[3] : 0;
        g.shift = g.width;
        g.offset = 0;
        g.kerningCount = 0;
        f->m_lineHeight = std::max<int32_t>(f->m_lineHeight, g.height);
    }
    f->m_bitmapWidth = 256;
    f->m_bitmapHeight = 128;
    f->m_pageEntry = OwnedEntry(256, 128, Font_DebugTexture());
    f->m_pageEntryOwned = true;
    return f;
}

CFontLX* CFontLX::MakeRecordFont()
{
    CFontLX* f = new CFontLX();
    f->m_name = CopyText(kBuiltinRecordFont.faceName);
    f->m_size = float(kBuiltinRecordFont.size);
    f->m_bold = kBuiltinRecordFont.bold;
    f->m_italic = kBuiltinRecordFont.italic;
    const uint32_t range = kBuiltinRecordFont.range;
    f->m_first = int32_t(range & 0xFFFF);
    if ((range >> 16) & 0xFF) f->m_charset = int32_t((range >> 16) & 0xFF);
    if (range >> 24) f->m_antialias = int32_t(range >> 24) - 1;
    f->m_last = kBuiltinRecordFont.last;
    f->m_xscale = kBuiltinRecordFont.xscale;
    f->m_yscale = kBuiltinRecordFont.yscale;
    const int32_t n = kBuiltinRecordFont.glyphCount;
    auto* block = static_cast<uint8_t*>(LX_ALLOC(16 * size_t(n) + 4 * size_t(kBuiltinRecordFont.kerningPairs)));
    f->TakeGlyphBlock(block, n);
    for (int32_t i = 0; i < n; ++i) {
        const int16_t* src = kBuiltinRecordFont.glyphs[i];
        FontGlyph& g = *f->m_glyphs[i];
        g.character = uint16_t(src[0]);
        g.x = src[1], g.y = src[2], g.width = src[3], g.height = src[4];
        g.shift = src[5], g.offset = src[6], g.kerningCount = 0;
        f->m_lineHeight = std::max<int32_t>(f->m_lineHeight, g.height);
    }
    f->SortGlyphs();
    const int32_t texture = Texture_CreateFromBlob(kBuiltinRecordFont.png, kBuiltinRecordFont.pngLength);
    const TexturePage* page = Texture_Get(texture);
    const int32_t w = page ? page->width : 256, h = page ? page->height : 128;
    f->m_bitmapWidth = w;
    f->m_bitmapHeight = h;
    f->m_textureId = texture;
    f->m_pageEntry = OwnedEntry(w, h, texture);
    f->m_pageEntryOwned = true;
    return f;
}

void CFontLX::MakeSpriteFont(int32_t sprite, const uint16_t* map, int32_t mapLength, bool proportional,
                             int32_t separation)
{
    Clear();
    m_sprite = sprite;
    CSprite* s = Sprite_Get(sprite);
    if (!s) return;
    const bool hasSpace = std::find(map, map + mapLength, uint16_t(' ')) != map + mapLength;
    int32_t n = std::min(s->m_frameCount, mapLength);
    const int32_t glyphs = n + (hasSpace ? 0 : 1);
    auto* block = static_cast<uint8_t*>(LX_ALLOC(16 * size_t(std::max(glyphs, 1))));
    TakeGlyphBlock(block, glyphs);
    int32_t widest = -999;
    for (int32_t j = 0; j < n; ++j) {
        FontGlyph& g = *m_glyphs[j];
        g.character = map[j];
        g.width = int16_t(j);
        g.height = int16_t(s->m_height);
        if (proportional && j < s->m_frameCount) {
            int32_t left = s->m_bbox.left, right = s->m_bbox.right;
            const TexturePageEntry* e =
                s->m_kind != SPRITE_KIND_VECTOR && s->HasPageEntries() ? Sprite_FrameEntry(s, j) : nullptr;
            if (e) left = e->targetX, right = e->targetX + e->targetWidth;
            g.shift = int16_t(separation + right - left);
            g.offset = int16_t(-left);
        } else {
            g.shift = int16_t(separation + s->m_width);
            g.offset = 0;
        }
        g.kerningCount = 0;
        if (g.character != ' ') widest = std::max<int32_t>(widest, g.shift);
        m_lineHeight = std::max<int32_t>(m_lineHeight, g.height);
    }
    if (!hasSpace) {
        FontGlyph& g = *m_glyphs[n];
        g = FontGlyph{uint16_t(' '), 0, 0, int16_t(n), int16_t(s->m_height), int16_t(widest), 0, 0};
        ++n;
    }
    SortGlyphs();
    m_first = n > 0 ? m_glyphs[0]->character : 0;
    m_last = m_first + n;
}
