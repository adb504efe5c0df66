#include "runtime/object/JS_Json.h"

#include <json-c/json.h>

#include <cstdio>

#include "runtime/Error_Report.h"
#include "runtime/Object_Base.h"
#include "runtime/object/JS_Array.h"
#include "runtime/object/JS_Descriptor.h"
#include "runtime/object/JS_Object.h"

namespace {
// The nesting of the output now running. Once it is too deep the whole
// output winds down: every level stops at once (an object holding itself
// twice would otherwise be walked an exponential number of times).
int s_depth = 0;
bool s_tooDeep = false;
struct Depth {
    Depth() { ++s_depth; }
    ~Depth()
    {
        if (--s_depth == 0) s_tooDeep = false;
    }
};
// An Array's elements live in its element store, not among its named
// properties: they become a JSON array, index by index, a hole as null.
json_object* ArrayToJson(TRObjectBase* array, int32_t length, JSJsonValueWriter writeValue)
{
    json_object* result = json_object_new_array_ext(length);
    for (int32_t i = 0; i < length && !s_tooDeep; ++i) {
        char index[16];
        snprintf(index, sizeof index, "%d", i);
        RValue value;
        RValue_InitUnset(&value);
        JS_GetProperty(array, &value, index);
        json_object_array_add(result, writeValue(&value));
    }
    return result;
}
}  // namespace

json_object* JS_ObjectToJson(TRObjectBase* object, JSJsonValueWriter writeValue)
{
    if (!object) return nullptr;
    Depth depth;
    if (s_tooDeep) return nullptr;
    if (s_depth > kJsonObjectMaxDepth) {
        s_tooDeep = true;
        Error_ReportRuntime("JSON output stopped: objects nested more than 512 levels deep", false);
        return nullptr;
    }
    if (TRObjectBase* store = JS_ArrayStore(object)) return ArrayToJson(object, store->m_slotCount, writeValue);
    json_object* result = json_object_new_object();
    CPropertyIterator it;
    it.InitEnumerable(object);
    RValue name;
    RValue_InitUnset(&name);
    while (!s_tooDeep && JS_PropertyIterator_Next(&it, &name)) {
        const char* text = RValue_GetStringText(&name);
        RValue value;
        RValue_InitUnset(&value);
        JS_GetProperty(object, &value, text ? text : "");
        json_object_object_add(result, text ? text : "", writeValue(&value));
        RValue_Free(&name);
        RValue_InitUnset(&name);
    }
    return result;
}
