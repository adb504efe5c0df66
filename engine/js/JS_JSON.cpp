#include "js/JS_JSON.h"

#include <json-c/json.h>

#include <cstdio>
#include <cstring>

#include "js/JS_Builtin_Objects.h"
#include "js/JS_Error.h"
#include "library/json/Json_Main.h"
#include "runtime/Args.h"
#include "runtime/GC_Main.h"
#include "runtime/Object_Base.h"
#include "runtime/object/JS_Array.h"
#include "runtime/object/JS_Convert.h"
#include "runtime/object/JS_Object.h"

namespace {

constexpr uint32_t kMethod = PROP_CONFIGURABLE | PROP_WRITABLE;
constexpr uint32_t kMember = PROP_ENUMERABLE | PROP_CONFIGURABLE | PROP_WRITABLE;

// The text of the first argument; false when nothing more may run.
bool ArgumentText(int argc, RValue* args, RValue* text)
{
    RValue undefined;
    RValue_SetUndefined(&undefined);
    RValue_InitUnset(text);
    const int status = JS_ToString(text, argc >= 1 ? &args[0] : &undefined);
    if (status == kConvertThrew) return false;
    if (status != kConvertDone || !RValue_GetStringText(text)) {
        RValue_Free(text);
        JS_ThrowTypeError("Could not convert JSON.parse argument to string before parsing");
        return false;
    }
    return true;
}

// The parsed value, or null after throwing its SyntaxError.
json_object* ParseWhole(const char* text)
{
    const int length = static_cast<int>(strlen(text));
    json_tokener* tokener = json_tokener_new();
    if (!tokener) return nullptr;
    // The terminator goes in too: it is what ends a number or literal at the
    // very end of the text, which json-c would otherwise wait for more of.
    json_object* json = json_tokener_parse_ex(tokener, text, length + 1);
    const int end = static_cast<int>(json_tokener_get_parse_end(tokener));
    const bool failed = json_tokener_get_error(tokener) != json_tokener_success;
    json_tokener_free(tokener);
    if (end < length) {
        json_object_put(json);
        char message[128];
        snprintf(message, sizeof message, "JSON.parse - unexpected non-whitespace character at pos %d of input", end);
        JS_ThrowSyntaxError(message);
        return nullptr;
    }
    if (failed) {
        json_object_put(json);
        JS_ThrowSyntaxError("JSON.parse - error parsing input data");
        return nullptr;
    }
    return json;
}

}  // namespace

void JS_ValueFromJson(json_object* json, RValue* out)
{
    const json_type type = json ? json_object_get_type(json) : json_type_null;
    if (type == json_type_object) return JS_ObjectFromJson(json, out);
    if (type == json_type_array) return JS_ArrayFromJson(json, out);
    if (!json) return RValue_SetUndefined(out);
    Json_ScalarToValue(json, out);
}

void JS_ObjectFromJson(json_object* json, RValue* out)
{
    TRObjectBase* o = JS_NewPlainObject(g_JSLibraryObjects.objectPrototype);
    JS_SetObjectValue(out, o);
    GC_PushContext(o);
    json_object_object_foreach(json, key, member)
    {
        RValue value;
        RValue_InitUnset(&value);
        JS_ValueFromJson(member, &value);
        o->AddValueProperty(key, &value, kMember);
        RValue_Free(&value);
    }
    GC_PopContext();
}

void JS_ArrayFromJson(json_object* json, RValue* out)
{
    const size_t n = json_object_array_length(json);
    TRObjectBase* a = JS_NewArrayObject(out, static_cast<int32_t>(n));
    GC_PushContext(a);
    for (size_t i = 0; i < n; ++i) {
        RValue item;
        RValue_InitUnset(&item);
        JS_ValueFromJson(json_object_array_get_idx(json, i), &item);
        JS_ArrayAppendNew(a, &item, kMethod);
        RValue_Free(&item);
    }
    GC_PopContext();
}

void JS_JSONParse(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    RValue text;
    if (!ArgumentText(argc, args, &text)) return;
    json_object* json = ParseWhole(RValue_GetStringText(&text));
    RValue_Free(&text);
    if (!json) return;
    RValue value;
    RValue_InitUnset(&value);
    JS_ValueFromJson(json, &value);
    json_object_put(json);
    RValue_Free(&result);
    result = value;
}

void JS_JSONStringify(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    RValue undefined;
    RValue_SetUndefined(&undefined);
    json_object* json = Json_FromValue(argc >= 1 ? &args[0] : &undefined);
    Result_SetString(result, json_object_to_json_string(json));
    json_object_put(json);
}

void JS_InitJSON()
{
    TRObjectBase* json = JS_NewPlainObject(g_JSLibraryObjects.objectPrototype);
    json->m_className = "JSON";
    JS_AddMethod(json, "parse", JS_JSONParse, 0, kMethod);
    JS_AddMethod(json, "stringify", JS_JSONStringify, 0, kMethod);
    if (TRObjectBase* global = g_JSLibraryObjects.globalObject) JS_PutObjectProperty(global, "JSON", json, 0);
}
