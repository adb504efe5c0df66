#include "runtime/object/JS_Convert.h"

#include <double-conversion/double-conversion.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "runtime/Console.h"
#include "runtime/GC_Main.h"
#include "runtime/MemoryManager.h"
#include "runtime/Object_Base.h"
#include "runtime/RValue.h"
#include "runtime/Script_Error.h"
#include "runtime/Value_Convert.h"
#include "runtime/object/JS_Call.h"
#include "runtime/object/JS_Object.h"
#include "runtime/object/JS_Text.h"
#include "runtime/object/JS_UTF16.h"

// Skips blanks; answers the first byte that is not one.
static const unsigned char* SkipWhiteSpace(const unsigned char* p)
{
    while (*p) {
        const unsigned char* q = p;
        if (!JS_IsWhiteSpace(Utf8Reader::Next(&q))) break;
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

bool JS_IsPrimitive(const RValue* v)
{
    switch (v->Kind()) {
    case VALUE_REAL: case VALUE_STRING: case VALUE_UNDEFINED: case VALUE_INT32:
    case VALUE_INT64: case VALUE_NULL: case VALUE_BOOL:
        return true;
    default:
        return false;
    }
}

int JS_ToPrimitive(RValue* out, const RValue* v, uint32_t hint)
{
    if (JS_IsPrimitive(v)) {
        RValue_Copy(out, v);
        return kConvertDone;
    }
    if (v->Kind() == VALUE_OBJECT) return JS_DefaultValue(v->pObj, out, hint);
    Script_Error("unhandled type for F_JS_ToPrimitive (%d)", static_cast<int>(v->Kind()));
    return kConvertFailed;
}

// One try of the default value: the method's result when it is callable and
// answers a primitive. Answers true when the try ended the search (a
// primitive, or a thrown exception in *status).
static bool TryMethod(TRObjectBase* object, RValue* out, const char* name, int* status)
{
    RValue method;
    RValue_InitUnset(&method);
    JS_GetPropertyValue(object, &method, name);
    bool done = false;
    if (JS_IsCallable(&method)) {
        RValue result;
        RValue_SetUndefined(&result);
        if (JS_CallFunctionObject(object, &result, method.pObj, 0, nullptr) == kConvertThrew) {
            *status = kConvertThrew;
            RValue_Free(&result);
            done = true;
        } else if (JS_IsPrimitive(&result)) {
            *out = result;
            *status = kConvertDone;
            done = true;
        } else {
            RValue_Free(&result);
        }
    }
    RValue_Free(&method);
    return done;
}

int JS_DefaultValue(TRObjectBase* object, RValue* out, uint32_t hint)
{
    bool stringHint;
    if (hint == VALUE_REAL || hint == VALUE_INT32 || hint == VALUE_INT64) stringHint = false;
    else if (hint == VALUE_STRING) stringHint = true;
    else stringHint = object && object->m_className && strcmp(object->m_className, "Date") == 0;
    if (!object) return kConvertFailed;
    const char* first = stringHint ? "toString" : "valueOf";
    const char* second = stringHint ? "valueOf" : "toString";
    int status = kConvertFailed;
    if (TryMethod(object, out, first, &status)) return status;
    if (TryMethod(object, out, second, &status)) return status;
    return kConvertFailed;
}

int JS_ToNumber(RValue* out, const RValue* v)
{
    switch (v->Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL:
        RValue_InitReal(out, v->val);
        return kConvertDone;
    case VALUE_INT32:
        RValue_InitReal(out, v->v32);
        return kConvertDone;
    case VALUE_INT64:
        RValue_InitReal(out, static_cast<double>(v->v64));
        return kConvertDone;
    case VALUE_NULL:
        RValue_InitReal(out, 0.0);
        return kConvertDone;
    case VALUE_UNDEFINED:
        RValue_InitReal(out, std::numeric_limits<double>::quiet_NaN());
        return kConvertDone;
    case VALUE_STRING: {
        const char* t = RValue_GetStringText(v);
        RValue_InitReal(out, JS_TextToNumber(t ? t : ""));
        return kConvertDone;
    }
    case VALUE_OBJECT: {
        RValue primitive;
        RValue_InitUnset(&primitive);
        const int status = JS_ToPrimitive(&primitive, v, VALUE_REAL);
        if (status != kConvertDone) return status;
        const int result = JS_ToNumber(out, &primitive);
        RValue_Free(&primitive);
        return result;
    }
    default:
        RValue_InitUnset(out);
        return kConvertDone;
    }
}

namespace {
// The shortest digits d1..dk of a finite non-zero number that read back as
// the same double; the value is 0.d1..dk x 10^n.
struct NumberDigits {
    char digits[32];
    bool negative = false;
    int k = 0;
    int n = 0;
};

void ShortestDigits(double d, NumberDigits* g)
{
    double_conversion::DoubleToStringConverter::DoubleToAscii(d, double_conversion::DoubleToStringConverter::SHORTEST,
                                                              0, g->digits, sizeof g->digits, &g->negative, &g->k,
                                                              &g->n);
}

bool IsExponential(const NumberDigits& g) { return g.n < -5 || g.n > g.k + 20; }

// The number of bytes FormatDigits writes, so that the string's block can be
// had before the text is written into it.
size_t DigitsTextLength(const NumberDigits& g)
{
    const int k = g.k, n = g.n;
    int length = g.negative ? 1 : 0;
    if (IsExponential(g)) {
        const int magnitude = n - 1 < 0 ? 1 - n : n - 1;
        length += (k > 1 ? k + 1 : 1) + 2 + (magnitude >= 100 ? 3 : magnitude >= 10 ? 2 : 1);
    } else if (n > 0) {
        length += n >= k ? n : k + 1;
    } else {
        length += 2 - n + k;
    }
    return static_cast<size_t>(length);
}

// Writes the number's text (no terminator) at p; answers its end.
char* FormatDigits(const NumberDigits& g, char* p)
{
    const char* digits = g.digits;
    const int k = g.k, n = g.n;
    if (g.negative) *p++ = '-';
    if (IsExponential(g)) {
        *p++ = digits[0];
        if (k > 1) {
            *p++ = '.';
            memcpy(p, digits + 1, static_cast<size_t>(k - 1));
            p += k - 1;
        }
        const int e = n - 1;
        *p++ = 'e';
        *p++ = e < 0 ? '-' : '+';
        // At most three digits: doubles reach 10^308.
        const int magnitude = e < 0 ? -e : e;
        if (magnitude >= 100) *p++ = char('0' + magnitude / 100);
        if (magnitude >= 10) *p++ = char('0' + magnitude / 10 % 10);
        *p++ = char('0' + magnitude % 10);
    } else if (n > 0) {
        if (n >= k) {
            memcpy(p, digits, static_cast<size_t>(k));
            p += k;
            for (int i = k; i < n; ++i) *p++ = '0';
        } else {
            memcpy(p, digits, static_cast<size_t>(n));
            p += n;
            *p++ = '.';
            memcpy(p, digits + n, static_cast<size_t>(k - n));
            p += k - n;
        }
    } else {
        *p++ = '0';
        *p++ = '.';
        for (int i = 0; i < -n; ++i) *p++ = '0';
        memcpy(p, digits, static_cast<size_t>(k));
        p += k;
    }
    return p;
}

// A string of `length` ASCII bytes whose text shares its record's block, so
// that each result costs one memory-manager block instead of two;
// StringRef_Destroy frees the pair as one. The caller writes the text.
StringRef* NewNumberString(size_t length)
{
    MemoryManager::PushTag("string copy");
    auto* s = static_cast<StringRef*>(LX_ALLOC_NOCLEAR(sizeof(StringRef) + length + 1));
    MemoryManager::PopTag();
    char* own = reinterpret_cast<char*>(s + 1);
    own[length] = 0;
    s->m_text = own;
    s->m_refCount.store(1, std::memory_order_relaxed);
    s->m_length = static_cast<uint32_t>(length);
    s->m_charLength = static_cast<int32_t>(length);
    s->m_isAscii = true;
    return s;
}

StringRef* NumberString(double d)
{
    if (std::isfinite(d) && d != 0.0) [[likely]] {
        // The digits give the text's length: it is written once, in place.
        NumberDigits g;
        ShortestDigits(d, &g);
        StringRef* s = NewNumberString(DigitsTextLength(g));
        FormatDigits(g, s->m_text);
        return s;
    }
    char text[32];
    const size_t length = size_t(JS_NumberToText(d, text));
    StringRef* s = NewNumberString(length);
    memcpy(s->m_text, text, length);
    return s;
}
}  // namespace

int JS_NumberToText(double d, char* buffer)
{
    if (std::isnan(d)) return snprintf(buffer, 32, "NaN");
    if (std::isinf(d)) return snprintf(buffer, 32, d < 0 ? "-Infinity" : "Infinity");
    if (d == 0.0) return snprintf(buffer, 32, "0");
    NumberDigits g;
    ShortestDigits(d, &g);
    char* p = FormatDigits(g, buffer);
    *p = 0;
    return static_cast<int>(p - buffer);
}

int JS_ToString(RValue* out, const RValue* v)
{
    out->flags = 0;
    switch (v->Kind()) {
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_INT64: {
        const double d = v->Kind() == VALUE_REAL    ? v->val
                         : v->Kind() == VALUE_INT32 ? double(v->v32)
                                                    : static_cast<double>(v->v64);
        out->pStr = NumberString(d);
        out->kind = VALUE_STRING;
        return kConvertDone;
    }
    case VALUE_STRING: {
        const char* t = RValue_GetStringText(v);
        RValue_InitString(out, t ? t : "");
        return kConvertDone;
    }
    case VALUE_UNDEFINED:
        RValue_InitString(out, "undefined");
        return kConvertDone;
    case VALUE_NULL:
        RValue_InitString(out, "null");
        return kConvertDone;
    case VALUE_BOOL:
        RValue_InitString(out, v->val != 0.0 ? "true" : "false");
        return kConvertDone;
    case VALUE_OBJECT: {
        RValue primitive;
        RValue_InitUnset(&primitive);
        const int status = JS_ToPrimitive(&primitive, v, VALUE_STRING);
        if (status != kConvertDone) return status;
        const int result = JS_ToString(out, &primitive);
        RValue_Free(&primitive);
        return result;
    }
    default:
        RValue_InitString(out, "[[unknown]]");
        return kConvertDone;
    }
}

TRObjectBase* JS_NewBooleanObject(const RValue* value)
{
    TRObjectBase* o = JS_NewOrdinaryObject();
    o->m_prototype = g_JSLibraryObjects.booleanPrototype;
    GC_WriteBarrier(o, o->m_prototype);
    o->m_className = "Boolean";
    GC_PushContext(o);
    RValue truth;
    RValue_InitBool(&truth, JS_ToBoolean(value));
    truth.flags = 0;
    o->AddValueProperty("[[PrimitiveValue]]", &truth, 0);
    // Slot 0: the object that names the Boolean object as its constructor.
    TRObjectBase* link = JS_NewOrdinaryObject();
    link->AddObjectProperty("constructor", o, PROP_CONFIGURABLE | PROP_WRITABLE);
    RValue* slot0 = o->AllocSlot(0);
    Object_ReleaseSlotValue(slot0);
    JS_SetObjectValue(slot0, link);
    slot0->flags = PROP_CONFIGURABLE | PROP_WRITABLE;
    GC_PopContext();
    return o;
}

static int MakeLibraryObject(void (*maker)(RValue*, const RValue*), RValue* out, const RValue* v)
{
    if (!maker) return kConvertFailed;  // no script library loaded: nothing to wrap the value in
    maker(out, v);
    return kConvertDone;
}

int JS_ToObject(RValue* out, const RValue* v)
{
    const JSLibraryHooks& lib = JS_LibraryHooks();
    switch (v->Kind()) {
    case VALUE_REAL:
        return MakeLibraryObject(lib.createNumberObject, out, v);
    case VALUE_STRING:
        return MakeLibraryObject(lib.createStringObject, out, v);
    case VALUE_OBJECT:
        RValue_Copy(out, v);
        return kConvertDone;
    case VALUE_INT32: case VALUE_INT64: case VALUE_BOOL:
        JS_SetObjectValue(out, JS_NewBooleanObject(v));
        return kConvertDone;
    case VALUE_UNDEFINED: case VALUE_NULL:
        return kConvertFailed;
    default:
        Script_Error("unhandled type (%d) for F_JS_ToObject", static_cast<int>(v->Kind()));
        return kConvertFailed;
    }
}

int JS_ToObjectLegacy(RValue* out, const RValue* v)
{
    switch (v->Kind()) {
    case VALUE_OBJECT:
        RValue_Copy(out, v);
        return kConvertDone;
    case VALUE_REAL: case VALUE_INT32: case VALUE_INT64:
        g_DebugConsole->Output("should be converting this to a Boolean or Number but they don't exist yet");
        return kConvertFailed;
    case VALUE_STRING:
        g_DebugConsole->Output("should be converting this to a String but they don't exist yet");
        return kConvertFailed;
    case VALUE_UNDEFINED: case VALUE_NULL:
        return kConvertFailed;
    default:
        Script_Error("unhandled type for F_JS_ToObject");
        return kConvertFailed;
    }
}

int JS_ToObjectForCall(RValue* out, const RValue* v)
{
    const JSLibraryHooks& lib = JS_LibraryHooks();
    switch (v->Kind()) {
    case VALUE_REAL: case VALUE_INT32: {
        RValue number;
        RValue_InitReal(&number, v->Kind() == VALUE_INT32 ? double(v->v32) : v->val);
        return MakeLibraryObject(lib.createNumberObject, out, &number);
    }
    case VALUE_STRING:
        return MakeLibraryObject(lib.createStringObject, out, v);
    case VALUE_BOOL:
        JS_SetObjectValue(out, JS_NewBooleanObject(v));
        return kConvertDone;
    case VALUE_OBJECT:
        RValue_Copy(out, v);
        return kConvertDone;
    case VALUE_UNDEFINED: case VALUE_NULL:
        return kConvertFailed;
    default:
        Script_Error("Calling ToObject on an unhandled type %d", static_cast<int>(v->Kind()));
        return kConvertDone;
    }
}

double JS_ToInteger(const RValue* value)
{
    RValue n;
    RValue_InitUnset(&n);
    if (JS_ToNumber(&n, value) != kConvertDone || n.Kind() != VALUE_REAL) return 0.0;
    const double d = n.val;
    if (std::isnan(d)) return 0.0;
    if (d == 0.0 || std::isinf(d)) return d;
    return d < 0 ? -std::floor(-d) : std::floor(d);
}

// The number reduced modulo 2^32 into 0 .. 2^32 - 1; status as ToNumber.
static int ToUint32Number(const RValue* value, double* result)
{
    RValue n;
    RValue_InitUnset(&n);
    const int status = JS_ToNumber(&n, value);
    if (status != kConvertDone) {
        RValue_Free(&n);
        return status;
    }
    const double d = n.Kind() == VALUE_REAL ? n.val : std::numeric_limits<double>::quiet_NaN();
    if (std::isnan(d) || std::isinf(d) || d == 0.0) {
        *result = 0.0;
        return kConvertDone;
    }
    const double whole = d < 0 ? -std::floor(-d) : std::floor(d);
    double m = std::fmod(whole, 4294967296.0);
    if (m < 0) m += 4294967296.0;
    *result = m;
    return kConvertDone;
}

int JS_ToInt32(RValue* out, const RValue* value)
{
    double m = 0;
    const int status = ToUint32Number(value, &m);
    if (status != kConvertDone) return status;
    if (m >= 2147483648.0) m -= 4294967296.0;
    RValue_InitReal(out, m);
    return kConvertDone;
}

int JS_ToUint32(RValue* out, const RValue* value)
{
    double m = 0;
    const int status = ToUint32Number(value, &m);
    if (status != kConvertDone) return status;
    RValue_InitReal(out, m);
    return kConvertDone;
}
