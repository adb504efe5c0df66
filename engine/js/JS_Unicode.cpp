#include "js/JS_Unicode.h"

extern const uint16_t g_UnicodeCategoryStage1[0x1100];
extern const uint8_t g_UnicodeCategoryStage2[];
extern const uint16_t g_UnicodeUpperStage1[0x1100];
extern const int32_t g_UnicodeUpperStage2[];
extern const uint16_t g_UnicodeLowerStage1[0x1100];
extern const int32_t g_UnicodeLowerStage2[];

namespace {

constexpr uint32_t kLast = 0x10FFFF;

template <typename T>
T Lookup(const uint16_t* stage1, const T* stage2, uint32_t c)
{
    return stage2[uint32_t(stage1[c >> 8]) * 256 + (c & 0xFF)];
}

}  // namespace

JSUnicodeCategory JS_UnicodeCategory(uint32_t c)
{
    if (c > kLast) return UC_Cn;
    return static_cast<JSUnicodeCategory>(Lookup(g_UnicodeCategoryStage1, g_UnicodeCategoryStage2, c));
}

uint32_t JS_UnicodeToUpper(uint32_t c)
{
    return c > kLast ? c : uint32_t(int32_t(c) + Lookup(g_UnicodeUpperStage1, g_UnicodeUpperStage2, c));
}

uint32_t JS_UnicodeToLower(uint32_t c)
{
    return c > kLast ? c : uint32_t(int32_t(c) + Lookup(g_UnicodeLowerStage1, g_UnicodeLowerStage2, c));
}
