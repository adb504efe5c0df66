#pragma once
// The one process-wide draw state: the current colour and alpha every 2-D
// drawing takes, the circle precision with its cosine and sine tables, and the
// drawing switches. Main thread only.
//
// Colours are 0x00BBGGRR (red in the low byte); a colour word carries the
// alpha byte in bits 24-31 (0xAABBGGRR), which is the vertex colour whose
// bytes in memory are R, G, B, A.
#include <cstdint>
#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

constexpr int kCirclePrecisionMin = 4;
constexpr int kCirclePrecisionMax = 64;
constexpr uint32_t kDrawDefaultColourWord = 0xFF000000u;  // black, opaque

// Corner colours of a textured quad. The white set is rebuilt only when the
// alpha changes; every other colour goes through `other`, overwritten on each
// call.
struct QuadColourCache {
    float alpha;
    uint32_t plain[4];
    uint32_t cornerId[4];
    uint32_t other[4];
};

struct DrawState {
    uint32_t colourWord;   // bits 0-23 the colour, 24-31 the alpha byte
    int32_t alphaByte;     // 0..255, merged into the colour word on every colour change
    float primXOffset;     // added to primitive coordinates; fixed
    float primYOffset;
    int32_t circlePrecision;  // a multiple of 4 in 4..64
    // Entry i: cos / sin of 2 i pi / precision, for i in 0..precision. They
    // point into tables made once per precision and never written again, so
    // a copy of the state keeps the tables of its own precision.
    const float* cosTable;
    const float* sinTable;
    bool vectorAAEnabled;
    float vectorAALevel;  // 0..1
    bool skeletonBlendModes;
    bool cornerIds;
    QuadColourCache quadCache;
};
// Whether draw events run at all is g_DrawEnabled
// (draw/Room_Draw.h): the frame loop and draw_enable_drawevent share it.
extern DrawState g_DrawState;

// ---- core operations

// Sets the circle precision and builds the tables; called once at start-up.
void Draw_Init();

// The colour's low 24 bits with the current alpha byte; the argument's top
// byte is ignored.
void Draw_SetColour(int32_t colour);
// Alpha clamped to 0..1, stored as a byte by truncating alpha * 255.
void Draw_SetAlpha(float alpha);
// The alpha byte / 255.
float Draw_GetAlpha();
// The colour word, alpha included (0xAABBGGRR).
uint32_t Draw_GetColour();
// The stored alpha byte, 0..255.
int32_t Draw_GetAlphaByte();
// Replaces the whole colour word (the alpha byte is left as it is): the start
// colour of a game comes in this way.
void Draw_SetColourWord(uint32_t word);
// Colour word 0xFF000000 and alpha byte 255: the state at the end of a game.
void Draw_ResetDefaults();

// Clamps n to 4..64 and rounds it down to a multiple of 4, then points the
// state at that precision's cosine and sine tables (entries 0..n).
void Draw_SetCirclePrecision(int32_t n);
int32_t Draw_GetCirclePrecision();
// Entry i (0 <= i <= precision) of the tables of the current precision.
inline const float* Draw_GetCosTable() { return g_DrawState.cosTable; }
inline const float* Draw_GetSinTable() { return g_DrawState.sinTable; }

// A caller's colour with the current alpha byte: the colour of every primitive
// that takes its own colours.
inline uint32_t Draw_ColourWithCurrentAlpha(int32_t colour)
{
    return (uint32_t(colour) & 0xFFFFFFu) | (uint32_t(g_DrawState.alphaByte) << 24);
}

// The four corner colours of a textured quad drawn in `colour` with `alpha`.
// With corner ids on they differ in bit 0 (corners 1 and 3) and bit 16
// (corners 2 and 3). The pointer stays valid until the next call.
const uint32_t* Draw_GetQuadColours(int32_t colour, float alpha);

// ---- drawing switches

void Draw_SetVectorAA(bool on);
bool Draw_GetVectorAA();
// Clamped to 0..1.
void Draw_SetVectorAALevel(float level);
float Draw_GetVectorAALevel();
void Draw_SetSkeletonBlendModes(bool on);
bool Draw_GetSkeletonBlendModes();
void Draw_SetCornerIds(bool on);
bool Draw_GetCornerIds();

// ---- colour and alpha

// An alpha 0..1 as a byte: alpha * 255 truncated toward zero, 255 above 255,
// 0 below 0 (and for NaN).
uint32_t Colour_AlphaToByte(float alpha);
// (colour & 0xFFFFFF) | (Colour_AlphaToByte(alpha) << 24).
uint32_t Colour_WithAlpha(int32_t colour, float alpha);
// The same word computed in place, for loops that convert a colour per call
// (the vertex writers) and would otherwise save their registers around the
// call. Colour_WithAlpha is this.
inline uint32_t Colour_WithAlphaInline(int32_t colour, float alpha)
{
    // Clamped to 0..255 before the truncation (NaN to 0), without branches:
    // 255 up to 256 truncates to 255 either way. The processor's max answers
    // its second operand for NaN, as the comparison below does.
#if defined(__SSE2__)
    const __m128 b = _mm_min_ss(_mm_max_ss(_mm_set_ss(alpha * 255.0f), _mm_setzero_ps()), _mm_set_ss(255.0f));
    const uint32_t a = uint32_t(_mm_cvttss_si32(b));
#else
    float b = alpha * 255.0f;
    b = b > 0.0f ? b : 0.0f;
    const uint32_t a = uint32_t(b < 255.0f ? b : 255.0f);
#endif
    return (uint32_t(colour) & 0xFFFFFFu) | (a << 24);
}
