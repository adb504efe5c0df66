#include "render/Draw_State.h"

#include <array>
#include <cmath>

namespace {
constexpr uint32_t kWhite = 0xFFFFFFu;
constexpr uint32_t kCornerBits = 0x10001u;  // lowest bit of red and of blue

constexpr uint32_t CornerVariant(uint32_t base, int corner)
{
    const uint32_t k = base & ~kCornerBits;
    switch (corner) {
    case 1: return k | 0x1u;
    case 2: return k | 0x10000u;
    case 3: return k | 0x10001u;
    default: return k;
    }
}

void FillCorners(uint32_t out[4], uint32_t c, bool cornerIds)
{
    for (int i = 0; i < 4; ++i) out[i] = cornerIds ? CornerVariant(c, i) : c;
}

// Zeros until Draw_Init picks a precision.
constexpr float kUnsetTable[kCirclePrecisionMax + 1] = {};

struct CircleTable {
    float cosines[kCirclePrecisionMax + 1];
    float sines[kCirclePrecisionMax + 1];
};

// Scripts set the precision before every circle they draw, often switching
// between a few values each frame: every allowed precision gets its table once.
const CircleTable& CircleTableFor(int32_t n)
{
    static const std::array<CircleTable, kCirclePrecisionMax / 4> tables = [] {
        std::array<CircleTable, kCirclePrecisionMax / 4> made = {};
        for (int32_t k = 0; k < int32_t(made.size()); ++k) {
            const int32_t precision = 4 * (k + 1);
            // The angle is formed in single precision so that the last entry
            // lands where the first one does up to rounding: closed outlines
            // end where they start.
            for (int32_t i = 0; i <= precision; ++i) {
                const float angle = float(2 * i) * 3.1415927f / float(precision);
                made[k].cosines[i] = float(std::cos(double(angle)));
                made[k].sines[i] = float(std::sin(double(angle)));
            }
        }
        return made;
    }();
    return tables[size_t(n / 4 - 1)];
}

float Clamp01(float x)
{
    if (!(x > 0.0f)) return 0.0f;  // NaN included
    return x > 1.0f ? 1.0f : x;
}
}  // namespace

DrawState g_DrawState = {
    kDrawDefaultColourWord,
    255,
    1.0f,
    1.0f,
    0,
    kUnsetTable,
    kUnsetTable,
    false,
    1.0f,
    false,
    false,
    {1.0f,
     {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu},
     {CornerVariant(0xFFFFFFFFu, 0), CornerVariant(0xFFFFFFFFu, 1), CornerVariant(0xFFFFFFFFu, 2),
      CornerVariant(0xFFFFFFFFu, 3)},
     {}},
};

void Draw_Init() { Draw_SetCirclePrecision(24); }

void Draw_SetColour(int32_t colour)
{
    g_DrawState.colourWord = (uint32_t(colour) & kWhite) | (uint32_t(g_DrawState.alphaByte) << 24);
}

void Draw_SetAlpha(float alpha)
{
    const float a = Clamp01(alpha);
    g_DrawState.alphaByte = int32_t(uint32_t(a * 255.0f));
    g_DrawState.colourWord = (g_DrawState.colourWord & kWhite) | (uint32_t(g_DrawState.alphaByte) << 24);
}

float Draw_GetAlpha() { return float(g_DrawState.alphaByte) / 255.0f; }
uint32_t Draw_GetColour() { return g_DrawState.colourWord; }
int32_t Draw_GetAlphaByte() { return g_DrawState.alphaByte; }
void Draw_SetColourWord(uint32_t word) { g_DrawState.colourWord = word; }

void Draw_ResetDefaults()
{
    g_DrawState.colourWord = kDrawDefaultColourWord;
    g_DrawState.alphaByte = 255;
}

void Draw_SetCirclePrecision(int32_t n)
{
    if (n < kCirclePrecisionMin) n = kCirclePrecisionMin;
    if (n > kCirclePrecisionMax) n = kCirclePrecisionMax;
    n = (n / 4) * 4;
    const CircleTable& table = CircleTableFor(n);
    g_DrawState.circlePrecision = n;
    g_DrawState.cosTable = table.cosines;
    g_DrawState.sinTable = table.sines;
}

int32_t Draw_GetCirclePrecision() { return g_DrawState.circlePrecision; }

uint32_t Colour_AlphaToByte(float alpha) { return Colour_WithAlphaInline(0, alpha) >> 24; }

uint32_t Colour_WithAlpha(int32_t colour, float alpha) { return Colour_WithAlphaInline(colour, alpha); }

const uint32_t* Draw_GetQuadColours(int32_t colour, float alpha)
{
    QuadColourCache& cache = g_DrawState.quadCache;
    if ((uint32_t(colour) & kWhite) == kWhite) {
        // White is by far the most frequent quad colour: its corner sets are
        // kept and rebuilt only when the alpha moves.
        if (std::fabs(double(alpha) - double(cache.alpha)) > 0.0001) {
            cache.alpha = alpha;
            const uint32_t c = Colour_WithAlpha(colour, alpha);
            FillCorners(cache.plain, c, false);
            FillCorners(cache.cornerId, c, true);
        }
        return g_DrawState.cornerIds ? cache.cornerId : cache.plain;
    }
    FillCorners(cache.other, Colour_WithAlpha(colour, alpha), g_DrawState.cornerIds);
    return cache.other;
}

void Draw_SetVectorAA(bool on) { g_DrawState.vectorAAEnabled = on; }
bool Draw_GetVectorAA() { return g_DrawState.vectorAAEnabled; }
void Draw_SetVectorAALevel(float level) { g_DrawState.vectorAALevel = Clamp01(level); }
float Draw_GetVectorAALevel() { return g_DrawState.vectorAALevel; }
void Draw_SetSkeletonBlendModes(bool on) { g_DrawState.skeletonBlendModes = on; }
bool Draw_GetSkeletonBlendModes() { return g_DrawState.skeletonBlendModes; }
void Draw_SetCornerIds(bool on) { g_DrawState.cornerIds = on; }
bool Draw_GetCornerIds() { return g_DrawState.cornerIds; }
