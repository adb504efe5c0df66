#pragma once
// Font rasterising over FreeType 2: one library per process, faces opened on
// font file bytes the caller keeps, glyph metrics and rendered bitmaps. Every
// length of the glyph metrics is in 26.6 fixed point (64ths of a pixel), as
// FreeType gives them; the error codes are FreeType's (0 = success).
#include <cstddef>
#include <cstdint>

struct FreeTypeFace;

struct FreeTypeSizeMetrics {
    int64_t ascender = 0, height = 0, maxAdvance = 0;
};

struct FreeTypeGlyphMetrics {
    int64_t width = 0, height = 0, bearingX = 0, bearingY = 0, advance = 0;
};

// A rendered glyph: rows of `pitch` bytes, 8-bit grey coverage or 1-bit
// (most significant bit first) when `mono`. Valid until the face's next call.
struct FreeTypeBitmap {
    int32_t rows = 0, width = 0, pitch = 0;
    bool mono = false;
    const uint8_t* buffer = nullptr;
};

// Starts the process's library (again after FreeType_Shutdown); the error code.
int32_t FreeType_Init();
bool FreeType_Ready();
// Closes the library; faces still open must be closed first.
void FreeType_Shutdown();

// Face 0 of a font file held in memory (the bytes must outlive the face).
int32_t FreeType_OpenFace(const uint8_t* bytes, size_t length, FreeTypeFace** out);
void FreeType_CloseFace(FreeTypeFace* face);
// Character size in 26.6 points at the given resolution.
int32_t FreeType_SetCharSize(FreeTypeFace* face, int64_t size, uint32_t dpi);
int32_t FreeType_SelectUnicode(FreeTypeFace* face);
// The charmap walk: the first (next) character and its glyph index; a glyph
// index of 0 ends the walk.
uint32_t FreeType_FirstChar(FreeTypeFace* face, uint32_t* glyphIndex);
uint32_t FreeType_NextChar(FreeTypeFace* face, uint32_t character, uint32_t* glyphIndex);
uint32_t FreeType_CharIndex(FreeTypeFace* face, uint32_t character);
FreeTypeSizeMetrics FreeType_GetSizeMetrics(const FreeTypeFace* face);
// Loads a glyph (default flags) and gives its metrics.
int32_t FreeType_LoadGlyph(FreeTypeFace* face, uint32_t glyphIndex, FreeTypeGlyphMetrics* out);
bool FreeType_HasKerning(const FreeTypeFace* face);
// The default kerning of the pair, x in 26.6.
int32_t FreeType_GetKerning(FreeTypeFace* face, uint32_t left, uint32_t right, int64_t* x);
// Renders the glyph loaded last, anti-aliased grey or 1-bit mono.
int32_t FreeType_Render(FreeTypeFace* face, bool mono, FreeTypeBitmap* out);
