#include "js/JS_String.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "js/JS_Builtin_Objects.h"
#include "js/JS_Library_Prototypes.h"
#include "runtime/Args.h"
#include "runtime/GC_Main.h"
#include "runtime/Object_Base.h"
#include "runtime/object/JS_Convert.h"
#include "runtime/object/JS_Core_Builtins.h"
#include "runtime/object/JS_Object.h"
#include "runtime/object/JS_UTF16.h"

namespace {

bool IsHigh(uint16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLow(uint16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

void AppendUTF8(std::string& out, uint32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

const C_UTF16String* UTF16Of(TRObjectBase* o)
{
    const RValue* v = o->FindSlotByName("[[PrimitiveValue_UTF16]]");
    return v && v->Kind() == VALUE_PTR ? static_cast<const C_UTF16String*>(v->ptr) : nullptr;
}

// A number name with no sign, no leading zero and no fraction.
bool IndexName(const char* name, int32_t* k)
{
    RValue text;
    text.flags = 0;
    RValue_InitString(&text, name);
    const double d = JS_ToInteger(&text);
    RValue_Free(&text);
    const int32_t i = d >= -2147483648.0 && d <= 2147483647.0 ? int32_t(d) : INT32_MIN;
    *k = i == INT32_MIN ? INT32_MAX : (i < 0 ? -i : i);
    char back[16];
    snprintf(back, sizeof back, "%d", *k);
    return strcmp(back, name) == 0;
}

void SetOwnedUTF16(TRObjectBase* o, const char* text)
{
    RValue* cell = o->GetOrCreateSlotByName("[[PrimitiveValue_UTF16]]");
    if (!cell) return;
    RValue_InitPtr(cell, new C_UTF16String(text), RVALUE_FLAG_OWNS_PTR);
}

TRObjectBase* NewStringObject(const char* text)
{
    TRObjectBase* o = JS_NewPlainObject(g_JSLibraryObjects.objectPrototype);
    o->m_className = "String";
    o->m_prototype = g_JSLibraryPrototypes.string;
    GC_WriteBarrier(o, o->m_prototype);
    o->m_getOwnProperty = JS_StringGetOwnProperty;
    o->AddStringProperty("[[PrimitiveValue]]", text, 0);
    SetOwnedUTF16(o, text);
    const int32_t n = UTF16Of(o) ? UTF16Of(o)->m_length : 0;
    RValue undefined;
    RValue_SetUndefined(&undefined);
    char name[16];
    for (int32_t i = 0; i < n; ++i) {
        snprintf(name, sizeof name, "%d", i);
        o->AddValueProperty(name, &undefined, RVALUE_FLAGS_PLAIN_PROPERTY);
    }
    o->AddRealProperty("length", n, 0);
    return o;
}

}  // namespace

std::string JS_UTF16ToUTF8(const uint16_t* units, int32_t count)
{
    std::string out;
    for (int32_t i = 0; i < count; ++i) {
        uint16_t u = units[i];
        while (IsHigh(u) && i + 1 < count && IsHigh(units[i + 1])) u = units[++i];
        if (IsHigh(u) && i + 1 < count) {
            const uint16_t next = units[++i];
            if (IsLow(next)) AppendUTF8(out, ((uint32_t(u) - 0xD800) << 10) + 0x10000 + (next - 0xDC00u));
            else AppendUTF8(out, next);
            continue;
        }
        AppendUTF8(out, u);
    }
    return out;
}

void JS_UTF16SubstringToUTF8(const C_UTF16String& text, RValue& result, int32_t start, int32_t count)
{
    if (start < 0) start = 0;
    if (count > text.m_length - start) count = text.m_length - start;
    Result_SetString(result, JS_UTF16ToUTF8(text.m_units + start, count > 0 ? count : 0).c_str());
}

uint16_t JS_StringCodeUnitAt(const char* text, int32_t k)
{
    if (!text || k < 0) return 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    for (int32_t index = 0; *p;) {
        const uint32_t cp = Utf8Reader::Next(&p);
        if (cp > 0xFFFF) {
            if (index == k) return uint16_t(0xD800 + ((cp - 0x10000) >> 10));
            if (index + 1 == k) return uint16_t(0xDC00 + (cp & 0x3FF));
            index += 2;
        } else {
            if (index == k) return uint16_t(cp);
            ++index;
        }
    }
    return 0;
}

void JS_StringGetOwnProperty(TRObjectBase* o, RValue* out, const char* name)
{
    RValue_InitUnset(out);
    if (const RValue* slot = o->FindSlotByName(name)) {
        if (slot->Kind() != VALUE_UNDEFINED && slot->Kind() != VALUE_UNSET) {
            *out = *slot;
            return;
        }
    }
    int32_t k;
    if (!IndexName(name, &k)) return;
    const C_UTF16String* units = UTF16Of(o);
    if (!units || k >= units->m_length) return RValue_SetUndefined(out);
    const RValue* text = o->FindSlotByName("[[PrimitiveValue]]");
    const uint16_t u = JS_StringCodeUnitAt(text ? RValue_GetStringText(text) : "", k);
    // The one-unit text lives as long as the object's slot for it.
    RValue* cell = o->GetOrCreateSlotByName(name);
    if (!cell) return;
    RValue_Free(cell);
    RValue_InitString(cell, JS_UTF16ToUTF8(&u, 1).c_str());
    cell->flags = PROP_ENUMERABLE;
    *out = *cell;
}

void JS_StringObjectFor(RValue* result, const RValue* value)
{
    const char* t = RValue_GetStringText(value);
    JS_SetObjectValue(result, NewStringObject(t ? t : ""));
}

void JS_CreateStringObject(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    RValue text;
    RValue_InitUnset(&text);
    if (argc >= 1) {
        const int status = JS_ToString(&text, &args[0]);
        if (status == kConvertThrew) return;
        if (status != kConvertDone || !RValue_GetStringText(&text))
            return JS_ThrowTypeError("Could not convert argument to a string in new String");
    }
    const char* t = argc >= 1 ? RValue_GetStringText(&text) : "";
    TRObjectBase* o = NewStringObject(t);
    RValue_Free(&text);
    RValue_Free(&result);
    JS_SetObjectValue(&result, o);
}

void JS_String_fromCharCode(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    std::u16string units;
    for (int i = 0; i < argc; ++i) {
        RValue n;
        RValue_InitUnset(&n);
        const int status = JS_ToNumber(&n, &args[i]);
        if (status == kConvertThrew) return;
        const double d = n.Kind() == VALUE_REAL ? n.val : 0;
        const double t = std::isfinite(d) ? std::fmod(std::trunc(d), 65536.0) : 0;
        units += char16_t(uint16_t(int32_t(t) & 0xFFFF));
    }
    Result_SetString(result,
                     JS_UTF16ToUTF8(reinterpret_cast<const uint16_t*>(units.data()), int32_t(units.size())).c_str());
}
