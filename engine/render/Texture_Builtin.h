#pragma once
// The engine's built-in image table: one block of constant data drawn at
// build time. A 32-bit count, then count {32-bit byte length, 32-bit offset
// from the table's start} pairs, then the images: 0 to 14 are 64 x 64
// 32-bit "RAW " images (1 to 14 the particle shapes), 15 the 256 x 128 glyph
// sheet of characters 32 to 136, 16 (1024 x 1024) and 17 (1920 x 1080) PNG
// title cards for the start-up splash (16 also serves the particle system).
#include <cstdint>

struct D3DTexture;

constexpr int32_t kBuiltinImageCount = 18;
constexpr int32_t kBuiltinGlyphSheet = 15;
constexpr int32_t kBuiltinFirstGlyph = 32, kBuiltinLastGlyph = 136;

// Start-up: records the engine's table.
void BuiltinTextures_Register();
// Records a table and the total length of its images.
void BuiltinImages_Init(const uint8_t* table);
// True when the pointer lies inside the built-in images.
bool BuiltinImages_Contains(const void* p);
int32_t BuiltinImages_Count();
// Image `index` of the table, null (and length 0) outside it.
const uint8_t* BuiltinImages_Get(int32_t index, uint32_t* length);
// A device texture over built-in image `index` (the image is never freed);
// null for an index outside the table.
D3DTexture* D3DTexture_CreateBuiltin(int32_t index);
// The glyph sheet's cell of a character: {x, y, w, h} in pixels; null
// outside 32 to 136.
const uint8_t* BuiltinImages_GlyphCell(int32_t character);

// The built-in record font, the version-2 games' default font: a record
// compiled into the engine whose PNG page and glyph records (eight 16-bit
// fields each: character, x, y, w, h, shift, offset, kerning count 0) are
// drawn at build time from a bold monospaced face.
struct BuiltinRecordFont {
    const char* name;
    const char* faceName;
    int32_t size;
    uint8_t bold, italic;
    uint32_t range;  // first character, charset << 16, (anti-aliasing + 1) << 24
    int32_t last;
    float xscale, yscale;
    int32_t glyphCount;
    const int16_t (*glyphs)[8];
    int32_t kerningPairs;
    const uint8_t* png;
    uint32_t pngLength;
};
extern const BuiltinRecordFont kBuiltinRecordFont;
