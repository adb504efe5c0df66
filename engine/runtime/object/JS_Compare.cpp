#include "runtime/object/JS_Compare.h"

#include <cmath>
#include <cstring>

#include "runtime/RValue.h"
#include "runtime/Script_Error.h"
#include "runtime/Value_Convert.h"
#include "runtime/object/JS_Convert.h"
#include "runtime/object/JS_Object.h"

namespace {

const char* TextOf(const RValue* v)
{
    const char* t = RValue_GetStringText(v);
    return t ? t : "";
}

bool SameText(const RValue* a, const RValue* b) { return strcmp(TextOf(a), TextOf(b)) == 0; }

bool IsNumeric(uint32_t k) { return k == VALUE_REAL || k == VALUE_INT32 || k == VALUE_INT64 || k == VALUE_BOOL; }

void SetTruth(RValue* out, bool b) { RValue_InitBool(out, b); }

// Same kinds: undefined and null equal; numbers unless NaN; bools and
// objects by payload; strings by text; every other kind never.
bool EqualSameKind(const RValue* x, const RValue* y)
{
    switch (x->Kind()) {
    case VALUE_UNDEFINED: case VALUE_NULL: return true;
    case VALUE_REAL: return x->val == y->val;
    case VALUE_BOOL: return x->val == y->val;
    case VALUE_STRING: return SameText(x, y);
    case VALUE_OBJECT: return x->pObj == y->pObj;
    default: return false;
    }
}

enum Side { kLeft, kRight };

// Converts one side (ToNumber, or ToPrimitive with the number hint) and
// compares again; a failed conversion throws the side's message.
int ConvertAndCompare(RValue* out, const RValue* x, const RValue* y, Side side, bool primitive)
{
    static const char* const kMessages[2][2] = {
        {"Failed to convert left-hand-side of == to a number.", "Failed to convert right-hand-side of == to a number."},
        {"Failed to convert left-hand-side of == to a primitive.",
         "Failed to convert right-hand-side of == to a primitive."},
    };
    RValue converted;
    RValue_InitUnset(&converted);
    const RValue* source = side == kLeft ? x : y;
    int status = primitive ? JS_ToPrimitive(&converted, source, VALUE_REAL) : JS_ToNumber(&converted, source);
    if (status == kConvertFailed) JS_ThrowTypeError(kMessages[primitive ? 1 : 0][side]);
    else if (status == kConvertDone)
        status = side == kLeft ? JS_AbstractEquality(out, &converted, y) : JS_AbstractEquality(out, x, &converted);
    RValue_Free(&converted);
    return status;
}

bool NumberOrString(uint32_t k) { return k == VALUE_REAL || k == VALUE_STRING; }

double NumberOf(const RValue* v)
{
    RValue n;
    RValue_InitUnset(&n);
    JS_ToNumber(&n, v);
    const double d = n.Kind() == VALUE_REAL ? n.val : NAN;
    RValue_Free(&n);
    return d;
}

bool NumberLess(double a, double b)
{
    if (a == b) return false;
    if (JS_IsNonFinite(a) && a > 0) return false;
    if (JS_IsNonFinite(b) && b > 0) return true;
    if (JS_IsNonFinite(b) && b < 0) return false;
    if (JS_IsNonFinite(a) && a < 0) return true;
    return a < b;
}

// The next code point of UTF-8 text (1 to 4 bytes by the lead byte).
uint32_t NextCodePoint(const unsigned char*& p)
{
    const uint32_t c = *p++;
    if (c < 0x80) return c;
    int extra = (c & 0x20) == 0 ? 1 : (c & 0x10) == 0 ? 2 : 3;
    uint32_t v = c & (0x3F >> extra);
    for (; extra > 0 && *p; --extra) v = (v << 6) | (*p++ & 0x3F);
    return v;
}

bool StartsWith(const char* text, const char* prefix) { return strncmp(text, prefix, strlen(prefix)) == 0; }

bool StringLess(const char* a, const char* b)
{
    if (StartsWith(a, b)) return false;
    if (StartsWith(b, a)) return true;
    auto* pa = reinterpret_cast<const unsigned char*>(a);
    auto* pb = reinterpret_cast<const unsigned char*>(b);
    while (*pa && *pb) {
        const uint32_t ca = NextCodePoint(pa), cb = NextCodePoint(pb);
        if (ca != cb) return ca < cb;
    }
    Script_Error("I don't think we should get here...");
    return true;
}

int ToPrimitiveSide(RValue* out, const RValue* v)
{
    const int s = JS_ToPrimitive(out, v, VALUE_REAL);
    if (s == kConvertFailed) JS_ThrowTypeError("Comparison failed to convert left argument to primitive value.");
    return s;
}

}  // namespace

bool JS_TypesDiffer(uint32_t a, uint32_t b)
{
    if (a == b) return false;
    return !(IsNumeric(a) && IsNumeric(b));
}

bool JS_StrictEquality(const RValue* left, const RValue* right)
{
    if (JS_TypesDiffer(left->Kind(), right->Kind())) return false;
    switch (left->Kind()) {
    case VALUE_UNDEFINED: case VALUE_NULL: return true;
    case VALUE_REAL: case VALUE_INT32: case VALUE_INT64: case VALUE_BOOL: {
        const double a = RValue_GetReal(left), b = RValue_GetReal(right);
        return a == b;  // false when either is NaN
    }
    case VALUE_STRING: return SameText(left, right);
    case VALUE_OBJECT: return left->pObj == right->pObj;
    default: return false;
    }
}

int JS_AbstractEquality(RValue* out, const RValue* x, const RValue* y)
{
    const uint32_t kx = x->Kind(), ky = y->Kind();
    if (kx == ky) {
        SetTruth(out, EqualSameKind(x, y));
        return kConvertDone;
    }
    const bool nullish = (kx == VALUE_UNDEFINED && ky == VALUE_NULL) || (kx == VALUE_NULL && ky == VALUE_UNDEFINED);
    if (nullish) {
        SetTruth(out, true);
        return kConvertDone;
    }
    if (kx == VALUE_REAL && ky == VALUE_STRING) return ConvertAndCompare(out, x, y, kRight, false);
    if (kx == VALUE_STRING && ky == VALUE_REAL) return ConvertAndCompare(out, x, y, kLeft, false);
    if (kx == VALUE_BOOL) return ConvertAndCompare(out, x, y, kLeft, false);
    if (ky == VALUE_BOOL) return ConvertAndCompare(out, x, y, kRight, false);
    if (NumberOrString(kx) && ky == VALUE_OBJECT) return ConvertAndCompare(out, x, y, kRight, true);
    if (kx == VALUE_OBJECT && NumberOrString(ky)) return ConvertAndCompare(out, x, y, kLeft, true);
    SetTruth(out, false);
    return kConvertDone;
}

int JS_RelationalCompare(RValue* out, const RValue* x, const RValue* y, bool leftFirst)
{
    RValue_InitReal(out, 0.0);
    RValue px, py;
    RValue_InitUnset(&px);
    RValue_InitUnset(&py);
    int s = leftFirst ? ToPrimitiveSide(&px, x) : ToPrimitiveSide(&py, y);
    if (s == kConvertDone) s = leftFirst ? ToPrimitiveSide(&py, y) : ToPrimitiveSide(&px, x);
    if (s == kConvertDone) {
        if (px.Kind() == VALUE_STRING && py.Kind() == VALUE_STRING) {
            out->val = StringLess(TextOf(&px), TextOf(&py)) ? 1.0 : 0.0;
        } else {
            const double a = NumberOf(&px), b = NumberOf(&py);
            if (std::isnan(a) || std::isnan(b)) RValue_SetUndefined(out);
            else out->val = NumberLess(a, b) ? 1.0 : 0.0;
        }
    }
    RValue_Free(&px);
    RValue_Free(&py);
    return s;
}

bool JS_IsNonFinite(double value)
{
    uint64_t bits;
    memcpy(&bits, &value, sizeof bits);
    return (bits & 0x7FF0000000000000ull) == 0x7FF0000000000000ull;
}
