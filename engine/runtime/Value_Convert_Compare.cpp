// Three-way comparison of two values (the compiled code's ==, !=, <, <=, >, >=).
#include <cmath>
#include <cstring>

#include "runtime/Script_Error.h"
#include "runtime/Value_Convert.h"

// TODO(merge): temporary private copies of the text conversions; switch to
// "runtime/Text_Convert.h" (Text_ToReal, Text_ToBool, Text_ToInt64) when it
// lands and delete this namespace.
namespace lx_text_convert_copy {
static bool StartsLikeNumber(const char* t)
{
    return Text_IsNumber(t);
}

static double Text_ToReal(const char* text, bool report, bool* failed)
{
    *failed = false;
    if (StartsLikeNumber(text)) return Value_DecimalPrefix(text, nullptr);
    *failed = true;
    if (report) Script_Error("unable to convert string \"%s\" to float", text);
    return 0.0;
}

static bool EqualsIgnoreCase(const char* text, const char* word)
{
    for (; *word; ++text, ++word) {
        char c = *text;
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != *word) return false;
    }
    return *text == 0;
}

static bool Text_ToBool(const char* text, bool report, bool* failed)
{
    *failed = false;
    if (Text_IsInteger(text)) return Value_DecimalPrefix(text, nullptr) > 0.5;
    if (StartsLikeNumber(text)) return false;  // a point-led number
    if (EqualsIgnoreCase(text, "true")) return true;
    if (EqualsIgnoreCase(text, "false")) return false;
    *failed = true;
    if (report) Script_Error("unable to convert string \"%s\" to bool", text);
    return false;
}

static int64_t Text_ToInt64(const char* text, bool report, bool* failed)
{
    *failed = false;
    if (Text_IsInteger(text)) {
        int64_t v = Value_IntegerPrefix(text, nullptr);
        if (v > INT32_MAX) return INT32_MAX;
        if (v < INT32_MIN) return INT32_MIN;
        return v;
    }
    *failed = true;
    if (report) Script_Error("unable to convert string \"%s\" to int64", text);
    return 0;
}
}  // namespace lx_text_convert_copy

using lx_text_convert_copy::Text_ToBool;
using lx_text_convert_copy::Text_ToInt64;
using lx_text_convert_copy::Text_ToReal;

static inline int OrderWithEpsilon(double d, double epsilon)
{
    if (std::fabs(d) <= epsilon) return 0;
    return (d > 0 || std::isnan(d)) ? 1 : -1;
}

template <typename T>
static inline int Order(T a, T b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

static inline bool IsRealOrBool(uint32_t k) { return k == VALUE_REAL || k == VALUE_BOOL; }

static const char* TextOf(const RValue* v)
{
    const char* t = RValue_GetStringText(v);
    return t ? t : "";
}

// A number, bool, int32 or int64 against a string; `numberFirst` tells
// which side the number is on.
static int CompareWithText(const RValue* num, const RValue* str, bool numberFirst, bool report)
{
    const char* text = TextOf(str);
    bool failed = false;
    int r;
    switch (num->kind & MASK_KIND_RVALUE) {
    case VALUE_REAL: {
        double t = Text_ToReal(text, report, &failed);
        if (failed) return 1;
        double d = numberFirst ? num->val - t : t - num->val;
        if (d == 0) return 0;
        return (d > 0 || std::isnan(d)) ? 1 : -1;
    }
    case VALUE_BOOL: {
        int32_t t = Text_ToBool(text, report, &failed) ? 1 : 0;
        if (failed) return 1;
        r = Order(Value_TruncToInt32(num->val), t);
        break;
    }
    case VALUE_INT32: {
        int64_t t = Text_ToInt64(text, report, &failed);
        if (failed) return 1;
        r = Order(num->v32, static_cast<int32_t>(static_cast<uint32_t>(t)));
        break;
    }
    default: {  // int64
        int64_t t = Text_ToInt64(text, report, &failed);
        if (failed) return 1;
        r = Order(num->v64, t);
        break;
    }
    }
    return numberFirst ? r : -r;
}

static int CompareStrings(const RValue* a, const RValue* b)
{
    const char* ta = RValue_GetStringText(a);
    const char* tb = RValue_GetStringText(b);
    if (ta && tb) {
        int c = strcmp(ta, tb);  // compares as unsigned bytes
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    // A missing text equals another missing text and the empty text, and
    // orders after any other text whichever side it is on.
    const char* present = ta ? ta : tb;
    if (!present || present[0] == 0) return 0;
    return 1;
}

int RValue_Compare(const RValue* a, const RValue* b, double epsilon, bool report)
{
    const uint32_t ka = a->kind & MASK_KIND_RVALUE;
    const uint32_t kb = b->kind & MASK_KIND_RVALUE;

    if (IsRealOrBool(ka) && IsRealOrBool(kb)) return OrderWithEpsilon(a->val - b->val, epsilon);

    if ((ka == VALUE_INT32 && kb == VALUE_REAL) || (ka == VALUE_REAL && kb == VALUE_INT32)) {
        float fa = ka == VALUE_INT32 ? static_cast<float>(a->v32) : static_cast<float>(a->val);
        float fb = kb == VALUE_INT32 ? static_cast<float>(b->v32) : static_cast<float>(b->val);
        float d = fa - fb;
        return OrderWithEpsilon(d, epsilon);
    }
    if (ka == VALUE_INT32 && kb == VALUE_INT32) return Order(a->v32, b->v32);
    if (ka == VALUE_BOOL && kb == VALUE_INT32) return Order(Value_TruncToInt32(a->val), b->v32);
    if (ka == VALUE_INT32 && kb == VALUE_BOOL) return Order(a->v32, Value_TruncToInt32(b->val));

    const bool intA = ka == VALUE_INT32 || ka == VALUE_INT64;
    const bool intB = kb == VALUE_INT32 || kb == VALUE_INT64;
    if (intA && intB) {  // at least one is int64 here
        int64_t x = ka == VALUE_INT32 ? int64_t(a->v32) : a->v64;
        int64_t y = kb == VALUE_INT32 ? int64_t(b->v32) : b->v64;
        return Order(x, y);
    }
    if (IsRealOrBool(ka) && kb == VALUE_INT64) return Order(Value_TruncToInt64(a->val), b->v64);
    if (ka == VALUE_INT64 && IsRealOrBool(kb)) return Order(a->v64, Value_TruncToInt64(b->val));

    if (ka == VALUE_UNDEFINED && kb == VALUE_UNDEFINED) return 0;
    if (ka == VALUE_PTR && kb == VALUE_PTR) {
        uintptr_t x = reinterpret_cast<uintptr_t>(a->ptr), y = reinterpret_cast<uintptr_t>(b->ptr);
        if (x == y) return 0;
        return x < y ? 1 : -1;  // the lower address gives 1
    }
    if (ka == VALUE_STRING && kb == VALUE_STRING) return CompareStrings(a, b);
    if (ka == VALUE_ARRAY && kb == VALUE_ARRAY) return (a->pArr && a->pArr == b->pArr) ? 0 : 1;

    const bool numA = IsRealOrBool(ka) || intA;
    const bool numB = IsRealOrBool(kb) || intB;
    if (numA && kb == VALUE_STRING) return CompareWithText(a, b, true, report);
    if (ka == VALUE_STRING && numB) return CompareWithText(b, a, false, report);

    return ka == VALUE_REAL ? -1 : 1;
}
