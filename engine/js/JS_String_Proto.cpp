// The String prototype's methods: positions in UTF-16 units over UTF-8 texts.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "js/JS_Builtin_Objects.h"
#include "js/JS_Error.h"
#include "js/JS_Library_Prototypes.h"
#include "js/JS_Property.h"
#include "js/JS_String.h"
#include "js/JS_Unicode.h"
#include "runtime/Args.h"
#include "runtime/Object_Base.h"
#include "runtime/object/JS_Convert.h"
#include "runtime/object/JS_Core_Builtins.h"
#include "runtime/object/JS_Object.h"
#include "runtime/object/JS_UTF16.h"

namespace {

constexpr uint32_t kMethod = PROP_CONFIGURABLE | PROP_WRITABLE;

// ToString of a value; false after throwing TypeError "NoMessage" (or when
// the conversion threw).
bool TextOf(const RValue* v, std::string* out)
{
    RValue s;
    RValue_InitUnset(&s);
    const int status = JS_ToString(&s, v);
    if (status == kConvertThrew) return false;
    const char* t = status == kConvertDone ? RValue_GetStringText(&s) : nullptr;
    if (!t) {
        RValue_Free(&s);
        JS_ThrowTypeError("NoMessage");
        return false;
    }
    *out = t;
    RValue_Free(&s);
    return true;
}

bool ThisText(CInstance* self, std::string* out)
{
    RValue v;
    JS_SetObjectValue(&v, reinterpret_cast<TRObjectBase*>(self));
    return self ? TextOf(&v, out) : (JS_ThrowTypeError("NoMessage"), false);
}

// ToInteger, then 32 bits; outside them (the infinities too) -2^31.
int32_t Position(const RValue* v)
{
    const double d = JS_ToInteger(v);
    return d >= -2147483648.0 && d <= 2147483647.0 ? int32_t(d) : INT32_MIN;
}

bool IsUndefined(const RValue& v) { return v.Kind() == VALUE_UNDEFINED || v.Kind() == VALUE_UNSET; }

void SetUnits(RValue& result, const C_UTF16String& s, int32_t from, int32_t to)
{
    JS_UTF16SubstringToUTF8(s, result, from, to > from ? to - from : 0);
}

bool UnitsEqual(const C_UTF16String& s, int32_t at, const C_UTF16String& t)
{
    return std::memcmp(s.m_units + at, t.m_units, size_t(t.m_length) * 2) == 0;
}

std::vector<uint32_t> CodePoints(const std::string& text)
{
    std::vector<uint32_t> out;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text.c_str());
    while (*p) out.push_back(Utf8Reader::Next(&p));
    return out;
}

std::string Encode(const std::vector<uint32_t>& cps, size_t from, size_t to)
{
    std::string out;
    for (size_t i = from; i < to; ++i) {
        const uint32_t cp = cps[i];
        if (cp > 0xFFFF) {
            const uint16_t pair[2] = {uint16_t(0xD800 + ((cp - 0x10000) >> 10)), uint16_t(0xDC00 + (cp & 0x3FF))};
            out += JS_UTF16ToUTF8(pair, 2);
        } else {
            const uint16_t u = uint16_t(cp);
            out += JS_UTF16ToUTF8(&u, 1);
        }
    }
    return out;
}

void MapCase(RValue& result, CInstance* self, uint32_t (*map)(uint32_t))
{
    std::string text;
    if (!ThisText(self, &text)) return;
    std::vector<uint32_t> cps = CodePoints(text);
    for (uint32_t& cp : cps)
        if (cp <= 0x10FFFF) cp = map(cp);
    Result_SetString(result, Encode(cps, 0, cps.size()).c_str());
}

bool IsTrimSpace(uint32_t cp)
{
    return cp == 9 || cp == 10 || cp == 12 || cp == 13 || cp == 32 || cp == 0xA0 || cp == 0x2028 || cp == 0x2029;
}

}  // namespace

void JS_String_toString(RValue& result, CInstance* self, CInstance*, int, RValue*)
{
    TRObjectBase* o = reinterpret_cast<TRObjectBase*>(self);
    if (!JS_IsClass(o, "String")) return JS_ThrowTypeError("NoMessage");
    const RValue* v = o->FindSlotByName("[[PrimitiveValue]]");
    const char* t = v ? RValue_GetStringText(v) : nullptr;
    Result_SetString(result, t ? t : "");
}

void JS_String_charAt(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    std::string text;
    if (!ThisText(self, &text)) return;
    const uint16_t u = JS_StringCodeUnitAt(text.c_str(), argc >= 1 ? Position(&args[0]) : 0);
    Result_SetString(result, JS_UTF16ToUTF8(&u, 1).c_str());
}

void JS_String_charCodeAt(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    std::string text;
    if (!ThisText(self, &text)) return;
    Result_SetReal(result, JS_StringCodeUnitAt(text.c_str(), argc >= 1 ? Position(&args[0]) : 0));
}

void JS_String_concat(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    std::string text, part;
    if (!ThisText(self, &text)) return;
    for (int i = 0; i < argc; ++i) {
        if (!TextOf(&args[i], &part)) return;
        text += part;
    }
    Result_SetString(result, text.c_str());
}

void JS_String_indexOf(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    std::string text, search;
    RValue undefined;
    RValue_SetUndefined(&undefined);
    if (!ThisText(self, &text) || !TextOf(argc >= 1 ? &args[0] : &undefined, &search)) return;
    const C_UTF16String s(text.c_str()), t(search.c_str());
    const int32_t start = std::clamp(argc >= 2 ? Position(&args[1]) : 0, 0, s.m_length);
    if (t.m_length == 0) return Result_SetReal(result, start);
    int32_t found = -1;
    for (int32_t i = start; found < 0 && i + t.m_length <= s.m_length; ++i)
        if (UnitsEqual(s, i, t)) found = i;
    Result_SetReal(result, found);
}

void JS_String_lastIndexOf(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    std::string text, search;
    RValue undefined;
    RValue_SetUndefined(&undefined);
    if (!ThisText(self, &text) || !TextOf(argc >= 1 ? &args[0] : &undefined, &search)) return;
    const C_UTF16String s(text.c_str()), t(search.c_str());
    int32_t start = argc >= 2 ? Position(&args[1]) : s.m_length;
    start = std::min(start, s.m_length - t.m_length);
    int32_t found = -1;
    for (int32_t i = start; found < 0 && i >= 0; --i)
        if (UnitsEqual(s, i, t)) found = i;
    Result_SetReal(result, found);
}

void JS_String_localeCompare(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    std::string text, that;
    RValue undefined;
    RValue_SetUndefined(&undefined);
    if (!ThisText(self, &text) || !TextOf(argc >= 1 ? &args[0] : &undefined, &that)) return;
    const int c = std::strcmp(text.c_str(), that.c_str());
    Result_SetReal(result, c < 0 ? -1 : c > 0 ? 1 : 0);
}

void JS_String_slice(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    std::string text;
    if (!ThisText(self, &text)) return;
    const C_UTF16String s(text.c_str());
    const int64_t len = s.m_length;
    auto at = [len](int64_t v) { return v < 0 ? std::max<int64_t>(len + v, 0) : std::min(v, len); };
    const int64_t from = at(argc >= 1 ? Position(&args[0]) : 0);
    const int64_t to = at(argc >= 2 && !IsUndefined(args[1]) ? Position(&args[1]) : len);
    SetUnits(result, s, int32_t(from), int32_t(to));
}

void JS_String_substring(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    std::string text;
    if (!ThisText(self, &text)) return;
    const C_UTF16String s(text.c_str());
    auto at = [&s](int32_t v) { return std::clamp(v, 0, s.m_length); };
    const int32_t a = at(argc >= 1 ? Position(&args[0]) : 0);
    const int32_t b = at(argc >= 2 && !IsUndefined(args[1]) ? Position(&args[1]) : s.m_length);
    SetUnits(result, s, std::min(a, b), std::max(a, b));
}

void JS_String_toLowerCase(RValue& result, CInstance* self, CInstance*, int, RValue*)
{
    MapCase(result, self, JS_UnicodeToLower);
}

void JS_String_toUpperCase(RValue& result, CInstance* self, CInstance*, int, RValue*)
{
    MapCase(result, self, JS_UnicodeToUpper);
}

void JS_String_trim(RValue& result, CInstance* self, CInstance*, int, RValue*)
{
    std::string text;
    if (!ThisText(self, &text)) return;
    const std::vector<uint32_t> cps = CodePoints(text);
    size_t from = 0, to = cps.size();
    while (from < to && IsTrimSpace(cps[from])) ++from;
    while (to > from && IsTrimSpace(cps[to - 1])) --to;
    Result_SetString(result, Encode(cps, from, to).c_str());
}

void JS_InitString()
{
    TRObjectBase* proto = JS_NewPlainObject(g_JSLibraryObjects.objectPrototype);
    proto->m_className = "[[String]]";
    g_JSLibraryPrototypes.string = proto;
    proto->AddStringProperty("[[PrimitiveValue]]", "", 0);
    proto->AddRealProperty("length", 0, 0);
    static const BuiltinTableRow kProto[] = {
        {"toString", JS_String_toString, 0},       {"valueOf", JS_String_toString, 0},
        {"charAt", JS_String_charAt, 1},           {"charCodeAt", JS_String_charCodeAt, 1},
        {"concat", JS_String_concat, 1},           {"indexOf", JS_String_indexOf, 1},
        {"lastIndexOf", JS_String_lastIndexOf, 1}, {"localeCompare", JS_String_localeCompare, 1},
        {"slice", JS_String_slice, 2},             {"substring", JS_String_substring, 2},
        {"toLowerCase", JS_String_toLowerCase, 0}, {"toLocaleLowerCase", JS_Unimplemented, 0},
        {"toUpperCase", JS_String_toUpperCase, 0}, {"toLocaleUpperCase", JS_Unimplemented, 0},
        {"trim", JS_String_trim, 0},
    };
    for (const BuiltinTableRow& r : kProto) JS_AddMethod(proto, r.name, r.routine, r.argumentCount, kMethod);
    CScriptRef* ctor = JS_NewBuiltinFunction(F_JS_String_Call, 1);
    ctor->m_constructRoutine = reinterpret_cast<void*>(&JS_CreateStringObject);
    JS_AddMethod(ctor, "fromCharCode", JS_String_fromCharCode, 1, 0);
    JS_LinkConstructor(ctor, proto, 0);
    ctor->SlotByIndex(0)->flags = 0;
    if (TRObjectBase* global = g_JSLibraryObjects.globalObject) JS_PutObjectProperty(global, "String", ctor, 0);
}
