#include "runtime/object/JS_Convert.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "runtime/object/JS_Text.h"
#include "runtime/RValue.h"
#include "runtime/Value_Convert.h"

// Decodes the code point at *p (no validation: the lead byte gives the
// length, continuation bytes give 6 bits each); advances *p.
static uint32_t Utf8_Next(const unsigned char** p)
{
    const unsigned char* s = *p;
    uint32_t c = s[0];
    int extra = 0;
    if (c >= 0xF0) c &= 0x07, extra = 3;
    else if (c >= 0xE0) c &= 0x0F, extra = 2;
    else if (c >= 0xC0) c &= 0x1F, extra = 1;
    int k = 1;
    for (; k <= extra && s[k]; ++k) c = (c << 6) | (s[k] & 0x3F);
    *p = s + k;
    return c;
}

// Skips blanks; answers the first byte that is not one.
static const unsigned char* SkipWhiteSpace(const unsigned char* p)
{
    while (*p) {
        const unsigned char* q = p;
        if (!JS_IsWhiteSpace(Utf8_Next(&q))) break;
        p = q;
    }
    return p;
}

static bool IsHexDigit(unsigned char c, uint32_t* value)
{
    if (c >= '0' && c <= '9') return *value = c - '0', true;
    if (c >= 'a' && c <= 'f') return *value = c - 'a' + 10, true;
    if (c >= 'A' && c <= 'F') return *value = c - 'A' + 10, true;
    return false;
}

double JS_TextToNumber(const char* text)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const unsigned char* p = SkipWhiteSpace(reinterpret_cast<const unsigned char*>(text));
    if (*p == 0) return 0.0;
    double result;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        p += 2;
        uint32_t acc = 0, digit;
        if (!IsHexDigit(*p, &digit)) return nan;
        while (IsHexDigit(*p, &digit)) acc = (acc << 4) | digit, ++p;
        result = static_cast<int32_t>(acc);
    } else if (strncmp(reinterpret_cast<const char*>(p), "Infinity", 8) == 0) {
        result = std::numeric_limits<double>::infinity(), p += 8;
    } else if (strncmp(reinterpret_cast<const char*>(p), "+Infinity", 9) == 0) {
        result = std::numeric_limits<double>::infinity(), p += 9;
    } else if (strncmp(reinterpret_cast<const char*>(p), "-Infinity", 9) == 0) {
        result = -std::numeric_limits<double>::infinity(), p += 9;
    } else if ((*p >= '0' && *p <= '9') || *p == '.' || *p == '+' || *p == '-') {
        const char* end;
        result = Value_DecimalPrefix(reinterpret_cast<const char*>(p), &end);
        if (end == reinterpret_cast<const char*>(p)) return nan;
        p = reinterpret_cast<const unsigned char*>(end);
    } else {
        return nan;
    }
    p = SkipWhiteSpace(p);
    return *p == 0 ? result : nan;
}

int JS_ToNumber(RValue* out, const RValue* v)
{
    switch (v->kind & MASK_KIND_RVALUE) {
    case VALUE_REAL:
    case VALUE_BOOL:
        RValue_InitReal(out, v->val);
        return 0;
    case VALUE_INT32:
        RValue_InitReal(out, v->v32);
        return 0;
    case VALUE_INT64:
        RValue_InitReal(out, static_cast<double>(v->v64));
        return 0;
    case VALUE_NULL:
        RValue_InitReal(out, 0.0);
        return 0;
    case VALUE_UNDEFINED:
        RValue_InitReal(out, std::numeric_limits<double>::quiet_NaN());
        return 0;
    case VALUE_STRING: {
        const char* t = RValue_GetStringText(v);
        RValue_InitReal(out, JS_TextToNumber(t ? t : ""));
        return 0;
    }
    case VALUE_OBJECT:
        // LX_PENDING: ToPrimitive with the number hint (valueOf, toString)
        // comes with the script object runtime; until then an object does
        // not convert.
        return 1;
    default:
        RValue_InitUnset(out);
        return 0;
    }
}
