#include "runtime/Value_Convert.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "runtime/MemoryManager.h"
#include "runtime/Script_Error.h"

double g_MathEpsilon = 1e-10;

static inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

static bool EqualsIgnoreCase(const char* text, const char* word)
{
    for (; *word; ++text, ++word) {
        char c = *text;
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != *word) return false;
    }
    return *text == 0;
}

bool Text_IsNumber(const char* t)
{
    if (!t) return false;
    if (IsDigit(t[0])) return true;
    return (t[0] == '+' || t[0] == '-' || t[0] == '.') && IsDigit(t[1]);
}

bool Text_IsInteger(const char* t)
{
    if (!t) return false;
    if (IsDigit(t[0])) return true;
    return (t[0] == '+' || t[0] == '-') && IsDigit(t[1]);
}

bool Text_IsBoolOrNumber(const char* t)
{
    if (!t) return false;
    return Text_IsNumber(t) || EqualsIgnoreCase(t, "true") || EqualsIgnoreCase(t, "false");
}

double Value_DecimalPrefix(const char* text, const char** end)
{
    const char* p = text;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    const char* start = p;
    int digits = 0;
    while (IsDigit(*p)) ++p, ++digits;
    if (*p == '.') {
        ++p;
        while (IsDigit(*p)) ++p, ++digits;
    }
    if (digits == 0) {
        if (end) *end = text;
        return 0.0;
    }
    if (*p == 'e' || *p == 'E') {
        const char* q = p + 1;
        if (*q == '+' || *q == '-') ++q;
        if (IsDigit(*q)) {
            while (IsDigit(*q)) ++q;
            p = q;
        }
    }
    double d = 0.0;
    auto r = std::from_chars(start, p, d, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
        // Overflow to an infinity or underflow to zero, as the C conversion
        // gives it; the span holds only a plain decimal number here.
        d = strtod(start, nullptr);
    }
    if (end) *end = p;
    return negative ? -d : d;
}

int64_t Value_IntegerPrefix(const char* text, const char** end)
{
    const char* p = text;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    if (!IsDigit(*p)) {
        if (end) *end = text;
        return 0;
    }
    // Accumulate the magnitude toward the bound of the sign, saturating.
    const uint64_t limit = negative ? uint64_t(INT64_MAX) + 1 : uint64_t(INT64_MAX);
    uint64_t m = 0;
    bool clamped = false;
    while (IsDigit(*p)) {
        uint64_t digit = uint64_t(*p - '0');
        if (!clamped) {
            if (m > (limit - digit) / 10)
                clamped = true, m = limit;
            else
                m = m * 10 + digit;
        }
        ++p;
    }
    if (end) *end = p;
    if (negative) return m == uint64_t(INT64_MAX) + 1 ? INT64_MIN : -int64_t(m);
    return int64_t(m);
}

int32_t Value_TruncToInt32(double d)
{
    if (!(d > -2147483649.0 && d < 2147483648.0)) return INT32_MIN;
    return static_cast<int32_t>(d);
}

int64_t Value_TruncToInt64(double d)
{
    if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) return INT64_MIN;
    return static_cast<int64_t>(d);
}

int32_t Value_ClampToInt32(double d)
{
    if (d != d) return 0;
    if (d <= -2147483648.0) return INT32_MIN;
    if (d >= 2147483647.0) return INT32_MAX;
    return static_cast<int32_t>(d);
}

static inline int32_t ClampToInt32(int64_t v)
{
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

// ------------------------------------------------------------ conversions

bool RValue_GetBool(const RValue* v)
{
    const uint32_t kind = v->kind & MASK_KIND_RVALUE;
    switch (kind) {
    case VALUE_REAL:
    case VALUE_BOOL:
        return v->val > 0.5;
    case VALUE_STRING: {
        const char* t = RValue_GetStringText(v);
        if (!t) return false;
        if (Text_IsBoolOrNumber(t)) {
            if (Text_IsNumber(t)) return Value_DecimalPrefix(t, nullptr) > 0.5;
            return EqualsIgnoreCase(t, "true");
        }
        Script_Error("unable to convert string \"%s\" to bool", t);
        return false;
    }
    case VALUE_ARRAY: Script_Error("bool argument is array"); return false;
    case VALUE_PTR: Script_Error("bool argument is ptr"); return false;
    case VALUE_UNDEFINED: return false;
    case VALUE_INT32: return v->v32 > 0;
    case VALUE_INT64: return v->v64 > 0;
    case VALUE_UNSET: Script_Error("bool argument is unset"); return false;
    default: Script_Error("bool argument incorrect type %d", int(kind)); return false;
    }
}

int32_t RValue_GetInt32(const RValue* v)
{
    const uint32_t kind = v->kind & MASK_KIND_RVALUE;
    switch (kind) {
    case VALUE_REAL:
    case VALUE_BOOL:
        return Value_TruncToInt32(v->val);
    case VALUE_STRING: {
        const char* t = RValue_GetStringText(v);
        if (!t) return 0;
        if (Text_IsInteger(t)) return ClampToInt32(Value_IntegerPrefix(t, nullptr));
        Script_Error("unable to convert string \"%s\" to integer", t);
        return 0;
    }
    case VALUE_ARRAY: Script_Error("I32 argument is array"); return 0;
    case VALUE_PTR: return static_cast<int32_t>(static_cast<uint32_t>(v->v64));
    case VALUE_UNDEFINED: Script_Error("I32 argument is undefined"); return 0;
    case VALUE_INT32: return v->v32;
    case VALUE_INT64: return static_cast<int32_t>(static_cast<uint32_t>(v->v64));
    case VALUE_UNSET: Script_Error("I32 argument is unset"); return 0;
    default: Script_Error("I32 argument incorrect type %d", int(kind)); return 0;
    }
}

int64_t RValue_GetInt64(const RValue* v)
{
    const uint32_t kind = v->kind & MASK_KIND_RVALUE;
    switch (kind) {
    case VALUE_REAL:
    case VALUE_BOOL:
        return Value_TruncToInt64(v->val);
    case VALUE_STRING: {
        const char* t = RValue_GetStringText(v);
        if (!t) return 0;
        if (Text_IsInteger(t)) return Value_IntegerPrefix(t, nullptr);
        Script_Error("unable to convert string \"%s\" to int64", t);
        return 0;
    }
    case VALUE_ARRAY: Script_Error("INT64 argument is array"); return 0;
    case VALUE_PTR: return static_cast<int64_t>(reinterpret_cast<intptr_t>(v->ptr));
    case VALUE_UNDEFINED: Script_Error("I64 argument is undefined"); return 0;
    case VALUE_INT32: return v->v32;
    case VALUE_INT64: return v->v64;
    case VALUE_UNSET: Script_Error("I64 argument is unset"); return 0;
    default: Script_Error("I64 argument incorrect type %d", int(kind)); return 0;
    }
}

double RValue_GetRealOther(const RValue* v)
{
    const uint32_t kind = v->kind & MASK_KIND_RVALUE;
    switch (kind) {
    case VALUE_REAL:
    case VALUE_BOOL:
        return v->val;
    case VALUE_STRING: {
        const char* t = RValue_GetStringText(v);
        if (!t) return 0.0;
        if (Text_IsNumber(t)) return Value_DecimalPrefix(t, nullptr);
        Script_Error("unable to convert string \"%s\" to number", t);
        return 0.0;
    }
    case VALUE_ARRAY: Script_Error("REAL argument is array"); return 0.0;
    case VALUE_PTR: return static_cast<double>(reinterpret_cast<intptr_t>(v->ptr));
    case VALUE_UNDEFINED: Script_Error("REAL argument is undefined"); return 0.0;
    case VALUE_INT32: return v->v32;
    case VALUE_INT64: return static_cast<double>(v->v64);
    case VALUE_UNSET: Script_Error("REAL argument is unset"); return 0.0;
    default: Script_Error("REAL argument incorrect type %d", int(kind)); return 0.0;
    }
}

intptr_t RValue_GetPtr(const RValue* v)
{
    const uint32_t kind = v->kind & MASK_KIND_RVALUE;
    switch (kind) {
    case VALUE_REAL:
    case VALUE_BOOL:
        return static_cast<intptr_t>(Value_TruncToInt64(v->val));
    case VALUE_STRING: {
        const char* t = RValue_GetStringText(v);
        if (!t) return 0;
        return static_cast<intptr_t>(strtoull(t, nullptr, 16));
    }
    case VALUE_ARRAY: Script_Error("PTR argument is array"); return 0;
    case VALUE_PTR: return reinterpret_cast<intptr_t>(v->ptr);
    case VALUE_UNDEFINED: Script_Error("PTR argument is undefined"); return 0;
    case VALUE_OBJECT: return reinterpret_cast<intptr_t>(v->pObj);
    case VALUE_INT32: return v->v32;
    case VALUE_INT64: return static_cast<intptr_t>(v->v64);
    case VALUE_UNSET: Script_Error("PTR argument is unset"); return 0;
    default: Script_Error("PTR argument incorrect type %d", int(kind)); return 0;
    }
}

// ------------------------------------------------------------ string repetition

void RValue_RepeatString(RValue* count, const RValue* text)
{
    const int32_t n = RValue_GetInt32(count);
    const char* t = nullptr;
    if ((text->kind & MASK_KIND_RVALUE) == VALUE_STRING && text->pStr) t = text->pStr->m_text;
    if (!t) t = "";
    const size_t len = strlen(t);
    StringRef* result;
    const uint64_t total = n > 0 ? uint64_t(n) * len : 0;
    if (total == 0 || total >= 0x7FFFFFFFu) {
        // Nothing to repeat, or a result longer than a string's 31-bit length
        // can hold: the empty text.
        result = StringRef_CreateCopy("");
    } else {
        result = StringRef_CreateLength(static_cast<uint32_t>(total));
        char* out = result->m_text;
        for (int32_t k = 0; k < n; ++k, out += len) memcpy(out, t, len);
        *out = 0;
        StringRef_Seal(result);
    }
    RValue_Free(count);
    count->flags = 0;
    count->pStr = result;
    count->kind = VALUE_STRING;
}
