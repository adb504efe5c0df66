#include "platform/Platform_FreeType.h"

#include <ft2build.h>
#include FT_FREETYPE_H

struct FreeTypeFace {
    FT_Face face;
};

namespace {
FT_Library s_library = nullptr;
}

int32_t FreeType_Init()
{
    if (s_library) return 0;
    const FT_Error e = FT_Init_FreeType(&s_library);
    if (e) s_library = nullptr;
    return int32_t(e);
}

bool FreeType_Ready() { return s_library != nullptr; }

void FreeType_Shutdown()
{
    if (s_library) FT_Done_FreeType(s_library);
    s_library = nullptr;
}

int32_t FreeType_OpenFace(const uint8_t* bytes, size_t length, FreeTypeFace** out)
{
    *out = nullptr;
    // FT_Err_Invalid_Library_Handle: the library failed to start.
    if (!s_library) return 0x21;
    FT_Face face = nullptr;
    const FT_Error e = FT_New_Memory_Face(s_library, bytes, FT_Long(length), 0, &face);
    if (e) return int32_t(e);
    *out = new FreeTypeFace{face};
    return 0;
}

void FreeType_CloseFace(FreeTypeFace* face)
{
    if (!face) return;
    FT_Done_Face(face->face);
    delete face;
}

int32_t FreeType_SetCharSize(FreeTypeFace* face, int64_t size, uint32_t dpi)
{
    return int32_t(FT_Set_Char_Size(face->face, 0, FT_F26Dot6(size), dpi, dpi));
}

int32_t FreeType_SelectUnicode(FreeTypeFace* face) { return int32_t(FT_Select_Charmap(face->face, FT_ENCODING_UNICODE)); }

uint32_t FreeType_FirstChar(FreeTypeFace* face, uint32_t* glyphIndex)
{
    FT_UInt g = 0;
    const FT_ULong c = FT_Get_First_Char(face->face, &g);
    *glyphIndex = g;
    return uint32_t(c);
}

uint32_t FreeType_NextChar(FreeTypeFace* face, uint32_t character, uint32_t* glyphIndex)
{
    FT_UInt g = 0;
    const FT_ULong c = FT_Get_Next_Char(face->face, character, &g);
    *glyphIndex = g;
    return uint32_t(c);
}

uint32_t FreeType_CharIndex(FreeTypeFace* face, uint32_t character)
{
    return FT_Get_Char_Index(face->face, character);
}

FreeTypeSizeMetrics FreeType_GetSizeMetrics(const FreeTypeFace* face)
{
    const FT_Size_Metrics& m = face->face->size->metrics;
    return FreeTypeSizeMetrics{int64_t(m.ascender), int64_t(m.height), int64_t(m.max_advance)};
}

int32_t FreeType_LoadGlyph(FreeTypeFace* face, uint32_t glyphIndex, FreeTypeGlyphMetrics* out)
{
    const FT_Error e = FT_Load_Glyph(face->face, glyphIndex, FT_LOAD_DEFAULT);
    if (e) return int32_t(e);
    const FT_Glyph_Metrics& m = face->face->glyph->metrics;
    if (out) *out = FreeTypeGlyphMetrics{m.width, m.height, m.horiBearingX, m.horiBearingY, m.horiAdvance};
    return 0;
}

bool FreeType_HasKerning(const FreeTypeFace* face) { return FT_HAS_KERNING(face->face); }

int32_t FreeType_GetKerning(FreeTypeFace* face, uint32_t left, uint32_t right, int64_t* x)
{
    FT_Vector v{0, 0};
    const FT_Error e = FT_Get_Kerning(face->face, left, right, FT_KERNING_DEFAULT, &v);
    *x = e ? 0 : int64_t(v.x);
    return int32_t(e);
}

int32_t FreeType_Render(FreeTypeFace* face, bool mono, FreeTypeBitmap* out)
{
    FT_GlyphSlot slot = face->face->glyph;
    const FT_Error e = FT_Render_Glyph(slot, mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL);
    if (e) return int32_t(e);
    const FT_Bitmap& b = slot->bitmap;
    out->rows = int32_t(b.rows);
    out->width = int32_t(b.width);
    out->pitch = int32_t(b.pitch);
    out->mono = b.pixel_mode == FT_PIXEL_MODE_MONO;
    out->buffer = b.buffer;
    return 0;
}
