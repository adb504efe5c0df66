#pragma once
// The Unicode character database as the script runtime sees it: general
// categories and simple case mappings of Unicode 8.0, from tables generated at
// build time (tools/unicodegen). Code points past U+10FFFF are unassigned.
#include <cstdint>

enum JSUnicodeCategory : uint8_t {
    UC_Cn, UC_Lu, UC_Ll, UC_Lt, UC_Lm, UC_Lo, UC_Mn, UC_Mc, UC_Me, UC_Nd, UC_Nl, UC_No, UC_Pc, UC_Pd, UC_Ps,
    UC_Pe, UC_Pi, UC_Pf, UC_Po, UC_Sm, UC_Sc, UC_Sk, UC_So, UC_Zs, UC_Zl, UC_Zp, UC_Cc, UC_Cf, UC_Cs, UC_Co,
};

JSUnicodeCategory JS_UnicodeCategory(uint32_t codePoint);
// The simple mappings; a code point without one maps to itself.
uint32_t JS_UnicodeToUpper(uint32_t codePoint);
uint32_t JS_UnicodeToLower(uint32_t codePoint);
