#include "render/Texture_Builtin.h"

#include "render/TexturesM.h"
#include "gamedata/Loader_Wad.h"

// Drawn at build time by tools/imagegen.
extern const uint8_t kBuiltinImageTable[];
extern const uint8_t kBuiltinGlyphCells[kBuiltinLastGlyph - kBuiltinFirstGlyph + 1][4];
extern const uint8_t kBuiltinRecordFontPng[];
extern const uint32_t kBuiltinRecordFontPngLength;
extern const int16_t kBuiltinRecordGlyphs[96][8];

const BuiltinRecordFont kBuiltinRecordFont = {
    "builtin", "Roboto Mono", 11, 1, 0, 0x03010020u, 127, 1.0f, 1.0f, 96, kBuiltinRecordGlyphs, 0,
    kBuiltinRecordFontPng, kBuiltinRecordFontPngLength,
};

namespace {
const uint8_t* s_table = nullptr;
const uint8_t* s_imagesStart = nullptr;
const uint8_t* s_imagesEnd = nullptr;
int32_t s_count = 0;
}  // namespace

void BuiltinTextures_Register() { BuiltinImages_Init(kBuiltinImageTable); }

void BuiltinImages_Init(const uint8_t* table)
{
    s_table = table;
    s_count = table ? int32_t(Wad_Read32(table)) : 0;
    s_imagesStart = s_imagesEnd = nullptr;
    for (int32_t i = 0; i < s_count; ++i) {
        const uint8_t* at = table + Wad_Read32(table + 8 + 8 * size_t(i));
        const uint8_t* end = at + Wad_Read32(table + 4 + 8 * size_t(i));
        if (!s_imagesStart || at < s_imagesStart) s_imagesStart = at;
        if (end > s_imagesEnd) s_imagesEnd = end;
    }
}

bool BuiltinImages_Contains(const void* p)
{
    const auto* b = static_cast<const uint8_t*>(p);
    return s_imagesStart && b >= s_imagesStart && b < s_imagesEnd;
}

int32_t BuiltinImages_Count() { return s_count; }

const uint8_t* BuiltinImages_Get(int32_t index, uint32_t* length)
{
    if (index < 0 || index >= s_count) {
        if (length) *length = 0;
        return nullptr;
    }
    if (length) *length = Wad_Read32(s_table + 4 + 8 * size_t(index));
    return s_table + Wad_Read32(s_table + 8 + 8 * size_t(index));
}

D3DTexture* D3DTexture_CreateBuiltin(int32_t index)
{
    uint32_t length;
    const uint8_t* image = BuiltinImages_Get(index, &length);
    return image ? D3DTexture_CreateFromBlob(image, length, nullptr) : nullptr;
}

const uint8_t* BuiltinImages_GlyphCell(int32_t character)
{
    if (character < kBuiltinFirstGlyph || character > kBuiltinLastGlyph) return nullptr;
    return kBuiltinGlyphCells[character - kBuiltinFirstGlyph];
}
