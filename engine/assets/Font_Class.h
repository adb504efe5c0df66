#pragma once
// CFontLX: one font, turning 16-bit characters into glyph quads. Four kinds
// share the record: fonts of the game data file (glyphs on a texture page,
// their records used in place), sprite fonts (each glyph a frame of a sprite,
// drawn through the sprite), FreeType fonts made at run time (glyphs rendered
// lazily into a glyph cache page) and the two built-in default fonts. The
// record measures; draw/Font_Draw.h draws it.
#include <cstddef>
#include <cstdint>

struct TexturePageEntry;
struct FreeTypeFace;
class GlyphCache;
struct GlyphCacheCell;

// A glyph record: 16 bytes, then `kerningCount` pairs {other character,
// amount} of 16-bit values. In the game data it is used in place (any
// alignment). x and y are both -1 for a FreeType glyph not yet in the cache;
// a sprite font's width field holds the glyph's frame index.
struct __attribute__((packed)) FontGlyph {
    uint16_t character;
    int16_t x, y;
    int16_t width, height;
    int16_t shift;   // advance to the next glyph
    int16_t offset;  // x offset of the quad from the pen
    int16_t kerningCount;
};
static_assert(sizeof(FontGlyph) == 16, "glyph record");

constexpr uint16_t kReplacementGlyph = 0x25AF;

class CFontLX {
public:
    static void* operator new(size_t size);
    static void operator delete(void* p);

    CFontLX();
    virtual ~CFontLX();
    CFontLX(const CFontLX&) = delete;
    CFontLX& operator=(const CFontLX&) = delete;

    // The legacy games' default font: "debug" over the engine's 256 x 128
    // glyph sheet (built-in image 15), characters 32 to 136.
    static CFontLX* MakeDebugFont();
    // The version-2 games' default font: the built-in record font.
    static CFontLX* MakeRecordFont();

    // Frees what the font owns and restores the defaults (size 12, first 32,
    // last 128, scales 1, no sprite, no texture).
    void Clear();
    // Reads the font record at a file offset of the loaded image. False with
    // the loader failure recorded (FONT, the record, the offset) when a word,
    // a text, the page entry or a glyph record does not lie inside the file.
    bool LoadFromChunk(uint32_t recordOffset);
    // A sprite font over `sprite` for the 16-bit characters of `map`.
    void MakeSpriteFont(int32_t sprite, const uint16_t* map, int32_t mapLength, bool proportional,
                        int32_t separation);
    // A FreeType font from a font file in the save area or the game folder;
    // a failure prints its line on the debug console and leaves no glyphs.
    void LoadFreeType(const char* file);

    // Binary search by character; a missing character gives the U+25AF glyph
    // when the font has one. A FreeType glyph is put into the cache first.
    FontGlyph* GetGlyph(uint16_t character);
    int32_t GetShift(uint16_t character);
    // Sum of the advances, each step truncated after scaling; 0 for null.
    int32_t TextWidth(const uint16_t* line);
    // The tallest glyph times the y scale, truncated (the text is not read).
    int32_t TextHeight(const uint16_t* text) const;

    // The page entry when the font has one, else the own texture id.
    void* GetTexture() const;
    void FreeTexture();
    // A texture of the coverage bitmap (white, coverage as alpha) for a
    // named font that is not a sprite font; none without a bitmap.
    void RecreateTexture();
    bool IsSpriteFont() const { return m_sprite >= 0; }
    bool IsFreeType() const { return m_face != nullptr || m_fileBytes != nullptr; }

    char* m_name = nullptr;
    float m_size = 12.0f;
    int32_t m_ascenderOffset = 0;
    uint8_t m_bold = 0, m_italic = 0;
    int32_t m_charset = 0;
    int32_t m_antialias = 0;
    int32_t m_first = 32, m_last = 128;
    int32_t m_sprite = -1;
    int32_t m_bitmapWidth = 0, m_bitmapHeight = 0;
    int32_t m_lineHeight = 0;
    uint8_t* m_coverage = nullptr;
    size_t m_coverageLength = 0;
    int32_t m_textureId = -1;
    TexturePageEntry* m_pageEntry = nullptr;
    bool m_pageEntryOwned = false;
    int32_t m_glyphCount = 0;
    FontGlyph** m_glyphs = nullptr;  // sorted by character
    float m_xscale = 1.0f, m_yscale = 1.0f;
    float m_texelOffset = 0.0f;
    uint8_t* m_fileBytes = nullptr;
    size_t m_fileLength = 0;
    FreeTypeFace* m_face = nullptr;
    GlyphCache* m_cache = nullptr;
    GlyphCacheCell** m_cells = nullptr;  // one per glyph-table entry
    // Glyph records the font owns (sprite, FreeType and built-in fonts): one
    // block each for FreeType fonts, one block for all otherwise.
    uint8_t** m_ownedGlyphs = nullptr;
    int32_t m_ownedGlyphCount = 0;

private:
    void SortGlyphs();
    void TakeGlyphBlock(uint8_t* block, int32_t count);
};

// The glyph cache page size of fonts added from now on (unchecked; the glyph
// page itself is clamped when a font is made) and the anti-aliasing switch.
void Font_SetPageSize(int32_t size);
int32_t Font_GetPageSize();
void Font_SetAntialias(bool on);
bool Font_GetAntialias();

// The frame stamp the glyph cache records on each use (the renderer's frame
// count, so an eviction can tell whether queued quads still read a cell).
uint64_t Font_CurrentFrame();

// The texture of the engine's glyph sheet that the debug font draws from,
// made on first need; forgotten at shutdown (the texture table is emptied).
int32_t Font_DebugTexture();
void Font_ForgetDebugTexture();
