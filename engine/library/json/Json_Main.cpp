#include "library/json/Json_Main.h"

#include <json-c/json.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "library/ds/Ds_List.h"
#include "library/ds/Ds_Main.h"
#include "library/ds/Ds_Map.h"
#include "runtime/object/JS_Json.h"
#include "runtime/Array_Ref.h"
#include "runtime/MemoryManager.h"
#include "runtime/Mutex.h"
#include "runtime/Value_Convert.h"

namespace {
// Doubles print as C's "%lf" (six decimals), not json-c's shortest form.
int PrintDouble(json_object* o, printbuf* pb, int, int)
{
    char text[400];
    const int n = std::snprintf(text, sizeof text, "%lf", json_object_get_double(o));
    return printbuf_memappend(pb, text, n < (int)sizeof text ? n : (int)sizeof text - 1);
}

json_object* NewDouble(double d)
{
    json_object* o = json_object_new_double(d);
    json_object_set_serializer(o, PrintDouble, nullptr, nullptr);
    return o;
}

json_object* FromList(int32_t id)
{
    CDS_List* list = g_DsLists.Get(id);
    if (!list) return nullptr;
    json_object* a = json_object_new_array();
    for (int32_t i = 0; i < list->Size(); ++i) json_object_array_add(a, Json_FromValue(list->GetItem(i)));
    return a;
}

json_object* FromArray(const RValue* v)
{
    json_object* a = json_object_new_array();
    const ArrayRef* arr = v->pArr;
    if (!arr) return a;
    for (int32_t r = 0; r < arr->m_rowCount; ++r) {
        const ArrayRow& row = arr->m_rows[r];
        for (int32_t i = 0; i < row.length; ++i) json_object_array_add(a, Json_FromValue(&row.items[i]));
    }
    return a;
}
}  // namespace

namespace {
// Nesting depth of the encode now running: maps and lists that mark each
// other in a cycle would otherwise recurse without end; deeper levels are null.
int s_encodeDepth = 0;
constexpr int kMaxEncodeDepth = 512;

struct DepthGuard {
    bool ok;
    DepthGuard() : ok(s_encodeDepth < kMaxEncodeDepth) { ++s_encodeDepth; }
    ~DepthGuard() { --s_encodeDepth; }
};
}  // namespace

json_object* Json_FromValue(const RValue* v)
{
    MutexLock lock(Ds_Mutex());
    DepthGuard depth;
    if ((v->kind & DS_MARK_BITS) && !depth.ok) return nullptr;
    if (v->kind & DS_MARK_MAP) {
        RValue plain = *v;
        plain.kind &= MASK_KIND_RVALUE;
        const double d = RValue_GetReal(&plain);
        if (!(d < g_DsMaps.count)) return nullptr;
        return Json_FromMap(Value_TruncToInt32(d));
    }
    if (v->kind & DS_MARK_LIST) {
        RValue plain = *v;
        plain.kind &= MASK_KIND_RVALUE;
        const double d = RValue_GetReal(&plain);
        if (!(d < g_DsLists.count)) return nullptr;
        return FromList(Value_TruncToInt32(d));
    }
    switch (v->kind) {
    case VALUE_REAL: return NewDouble(v->val);
    case VALUE_STRING: {
        const char* t = RValue_GetStringText(v);
        return json_object_new_string(t ? t : "");
    }
    case VALUE_ARRAY: return FromArray(v);
    case VALUE_PTR: {
        char text[32];
        std::snprintf(text, sizeof text, "%p", v->ptr);
        return json_object_new_string(text);
    }
    case VALUE_UNDEFINED: return json_object_new_null();
    case VALUE_INT32:
    case VALUE_INT64: return json_object_new_int(static_cast<int32_t>(v->v64 & 0xFFFFFFFF));
    case VALUE_BOOL: return json_object_new_boolean(v->val != 0.0);
    // A script object: its own enumerable properties as members.
    case VALUE_OBJECT: return JS_ObjectToJson(v->pObj, Json_FromValue);
    default: return nullptr;
    }
}

json_object* Json_FromMap(int32_t id)
{
    MutexLock lock(Ds_Mutex());
    CDS_Map* map = g_DsMaps.Get(id);
    if (!map) return nullptr;
    json_object* o = json_object_new_object();
    map->ForEachEntry([&](CDS_MapEntry* e) {
        char name[32];
        const char* key = nullptr;
        if (e->key.kind == VALUE_STRING) key = RValue_GetStringText(&e->key);
        else if (e->key.kind == VALUE_REAL) {
            std::snprintf(name, sizeof name, "%d", Value_TruncToInt32(e->key.val));
            key = name;
        }
        if (!key) key = "";  // other key kinds: an empty member name
        // A present name is replaced and moves to the end.
        json_object_object_del(o, key);
        json_object_object_add(o, key, Json_FromValue(&e->value));
        return true;
    });
    return o;
}

namespace {
// json-c writes a form feed as backslash and f; the text form has only b, t,
// n and r as letter escapes, every other control byte as \u00 and two
// lower-case digits. Every backslash in printed JSON starts an escape (keys
// and strings are the only places one can stand), so the escapes can be
// walked pairwise.
size_t FormFeedEscapes(const char* text, size_t n)
{
    size_t count = 0;
    for (const char* p = static_cast<const char*>(std::memchr(text, '\\', n)); p;) {
        const size_t at = size_t(p - text);
        if (at + 1 >= n) break;
        if (p[1] == 'f') ++count;
        p = at + 2 < n ? static_cast<const char*>(std::memchr(p + 2, '\\', n - at - 2)) : nullptr;
    }
    return count;
}

char* CopyWithFormFeeds(const char* text, size_t n, size_t formFeeds)
{
    char* copy = static_cast<char*>(LX_ALLOC_NOCLEAR(n + formFeeds * 4 + 1));
    if (formFeeds == 0) {
        std::memcpy(copy, text, n + 1);
        return copy;
    }
    char* out = copy;
    for (size_t i = 0; i < n; ++i) {
        if (text[i] == '\\' && i + 1 < n) {
            if (text[i + 1] == 'f') {
                std::memcpy(out, "\\u000c", 6);
                out += 6;
            } else {
                *out++ = text[i];
                *out++ = text[i + 1];
            }
            ++i;
            continue;
        }
        *out++ = text[i];
    }
    *out = '\0';
    return copy;
}
}  // namespace

char* Json_EncodeMap(int32_t id)
{
    json_object* o = Json_FromMap(id);
    if (!o) return nullptr;
    size_t n = 0;
    const char* text = json_object_to_json_string_length(o, JSON_C_TO_STRING_SPACED, &n);
    char* copy = CopyWithFormFeeds(text, n, FormFeedEscapes(text, n));
    json_object_put(o);
    return copy;
}

// ------------------------------------------------------------ decode

void Json_ScalarToValue(json_object* j, RValue* out)
{
    switch (json_object_get_type(j)) {
    case json_type_null: RValue_SetUndefined(out); break;
    case json_type_boolean: RValue_InitReal(out, json_object_get_boolean(j) ? 1.0 : 0.0); break;
    case json_type_double: RValue_InitReal(out, json_object_get_double(j)); break;
    case json_type_int: RValue_InitReal(out, double(json_object_get_int64(j))); break;
    case json_type_string:
        out->flags = 0;
        RValue_InitString(out, json_object_get_string(j));
        break;
    default: break;
    }
}

namespace {
// One conversion of a parsed JSON value into maps and lists. It runs under
// "DsMutex" from start to end and only ever adds structures, so no slot is
// freed while it runs: the lowest free slot of each table only moves up, and
// each search for it goes on from where the previous one ended instead of
// starting again at slot 0 (a level of thousands of records would otherwise
// scan the table once per record).
class Decoder {
public:
    Decoder() : m_lock(Ds_Mutex()) {}
    ~Decoder()
    {
        for (RValue& k : m_keys) RValue_Free(&k);
    }

    // Nested structures take their slots before the structure that holds them.
    int32_t ToNewMap(json_object* object)
    {
        auto* map = new CDS_Map();
        FillMap(object, map);
        return g_DsMaps.Add(map);
    }

    int32_t ToNewList(json_object* array)
    {
        auto* list = new CDS_List();
        const size_t n = json_object_array_length(array);
        for (size_t i = 0; i < n; ++i) {
            json_object* e = json_object_array_get_idx(array, i);
            RValue v;
            if (!e || json_object_get_type(e) == json_type_null) RValue_InitReal(&v, 0.0);
            else ToValue(e, &v);
            list->Add(&v);
            RValue_Free(&v);
        }
        return g_DsLists.Add(list);
    }

    void FillMap(json_object* object, CDS_Map* map)
    {
        json_object_object_foreach(object, key, value)
        {
            if (!value || json_object_get_type(value) == json_type_null) continue;
            RValue v;
            ToValue(value, &v);
            map->Add(Key(key), &v);
            RValue_Free(&v);
        }
    }

private:
    // The stored form of one JSON value: a marked index for objects and arrays.
    void ToValue(json_object* j, RValue* out)
    {
        switch (json_object_get_type(j)) {
        case json_type_object:
            RValue_InitReal(out, ToNewMap(j));
            out->kind |= DS_MARK_MAP;
            break;
        case json_type_array:
            RValue_InitReal(out, ToNewList(j));
            out->kind |= DS_MARK_LIST;
            break;
        default: Json_ScalarToValue(j, out);
        }
    }

    // Member names repeat from object to object (every record of a level has
    // the same keys): the string values of recent names are kept and shared.
    const RValue* Key(const char* name)
    {
        uint32_t h = 2166136261u;
        for (const char* p = name; *p; ++p) h = (h ^ uint8_t(*p)) * 16777619u;
        RValue& k = m_keys[h % kKeySlots];
        const char* held = k.kind == VALUE_STRING ? RValue_GetStringText(&k) : nullptr;
        if (held && std::strcmp(held, name) == 0) return &k;
        RValue_Free(&k);
        k.flags = 0;
        RValue_InitString(&k, name);
        return &k;
    }

    static constexpr size_t kKeySlots = 64;
    MutexLock m_lock;
    RValue m_keys[kKeySlots] = {};
};

// The object of a NUL-terminated text (json-c reads up to the NUL), or null
// when the text does not parse or holds no object.
json_object* Parse(const char* text)
{
    json_tokener* tok = json_tokener_new();
    json_object* o = json_tokener_parse_ex(tok, text, -1);
    if (json_tokener_get_error(tok) != json_tokener_success) {
        if (o) json_object_put(o);
        o = nullptr;
    }
    json_tokener_free(tok);
    if (o && json_object_get_type(o) != json_type_object) {
        json_object_put(o);
        o = nullptr;
    }
    return o;
}

std::string WrapAsString(const char* text) { return std::string("{ \"default\" : \"") + text + "\" }"; }
}  // namespace

int32_t Json_Decode(const char* source)
{
    if ((uint8_t)source[0] == 0xEF && (uint8_t)source[1] == 0xBB && (uint8_t)source[2] == 0xBF) source += 3;
    const size_t length = std::strlen(source);
    size_t first = 0, last = length;
    while (first < length && std::isspace((unsigned char)source[first])) ++first;
    while (last > 0 && std::isspace((unsigned char)source[last - 1])) --last;
    const bool some = first < last;
    // An object is parsed where it lies; only wrapped texts are built anew.
    std::string wrapped;
    const char* text = source;
    if (some && source[first] == '{' && source[last - 1] == '}') {
    } else if (some && source[first] == '[' && source[last - 1] == ']') {
        wrapped = std::string("{ \"default\" : ") + source + " }";
        text = wrapped.c_str();
    } else {
        wrapped = WrapAsString(source);
        text = wrapped.c_str();
    }
    json_object* o = Parse(text);
    if (!o) o = Parse(WrapAsString(text).c_str());
    if (!o) return -1;
    const int32_t id = Decoder().ToNewMap(o);
    json_object_put(o);
    return id;
}

int32_t Json_TextToMap(const char* text, int32_t map)
{
    json_object* o = Parse(text ? text : "");
    if (!o) return -1;
    int32_t result = -1;
    {
        Decoder decoder;
        if (map < 0) result = decoder.ToNewMap(o);
        else if (CDS_Map* m = g_DsMaps.Get(map)) decoder.FillMap(o, m);
    }
    json_object_put(o);
    return result;
}
