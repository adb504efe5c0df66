#include "runtime/RValue_Text.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "runtime/object/JS_Object.h"
#include "runtime/Array_Ref.h"
#include "runtime/RValue_String.h"
#include "runtime/Script_Error.h"
#include "runtime/object/JS_Call.h"

// Visit stamps: every call takes the next stamp; the outermost call sets the
// base. An array is written with its rows only when its stamp is below the
// base; the base moves up before every later element of a row, so that an
// array met again there is written in full once more.
static uint64_t s_stampCounter = 0;
static uint32_t s_depth = 0;
static uint64_t s_base = 0;

// The containers being written further up the current nesting.
struct TextVisit {
    const void* item;
    const TextVisit* up;
};
static const TextVisit* s_visiting = nullptr;

static bool Text_IsBeingWritten(const void* item)
{
    for (const TextVisit* v = s_visiting; v; v = v->up)
        if (v->item == item) return true;
    return false;
}

static void Text_AppendNumber(char** pos, char** buffer, size_t* capacity, double d)
{
    char text[512];
    if (std::isnan(d)) {
        TextCursor_Append(pos, buffer, capacity, "NaN");
        return;
    }
    if (d >= -9223372036854775808.0 && d < 9223372036854775808.0) {
        int64_t i = static_cast<int64_t>(d);
        if (static_cast<double>(i) == d) {
            snprintf(text, sizeof text, "%" PRId64, i);
            TextCursor_Append(pos, buffer, capacity, text);
            return;
        }
    }
    snprintf(text, sizeof text, "%.2f", d);
    TextCursor_Append(pos, buffer, capacity, text);
}

static void Text_AppendArray(char** pos, char** buffer, size_t* capacity, ArrayRef* a)
{
    TextCursor_Append(pos, buffer, capacity, "{ ");
    if (a && a->m_visitStamp < s_base && !Text_IsBeingWritten(a)) {
        a->m_visitStamp = s_stampCounter;
        TextVisit visit = {a, s_visiting};
        s_visiting = &visit;
        for (int32_t r = 0; r < a->m_rowCount; ++r) {
            TextCursor_Append(pos, buffer, capacity, "{ ");
            const ArrayRow& row = a->m_rows[r];
            for (int32_t k = 0; k < row.length; ++k) {
                if (k > 0) {
                    TextCursor_Append(pos, buffer, capacity, ",");
                    s_base = s_stampCounter;
                }
                RValue_AppendText(pos, buffer, capacity, &a->m_rows[r].items[k]);
            }
            TextCursor_Append(pos, buffer, capacity, " }, ");
        }
        s_visiting = visit.up;
    }
    TextCursor_Append(pos, buffer, capacity, " }");
}

static void Text_AppendObject(char** pos, char** buffer, size_t* capacity, TRObjectBase* obj)
{
    if (!obj) {
        TextCursor_Append(pos, buffer, capacity, "null");
        return;
    }
    // An object already written since the base (or being written further up)
    // appends nothing, so an object that holds itself ends its text.
    if (obj->m_visitStamp >= s_base || Text_IsBeingWritten(obj)) return;
    obj->m_visitStamp = static_cast<uint32_t>(s_stampCounter);
    TextVisit visit = {obj, s_visiting};
    s_visiting = &visit;
    RValue fn;
    RValue_InitUnset(&fn);
    // The property read holds no reference of its own: nothing to release.
    JS_GetProperty(obj, &fn, "toString");
    if (JS_IsCallable(&fn)) {
        RValue result;
        RValue_SetUndefined(&result);
        JS_Call(obj, &result, &fn, 0, nullptr);
        const char* text = RValue_GetStringText(&result);
        if (text) TextCursor_Append(pos, buffer, capacity, text);
        RValue_Free(&result);
    }
    s_visiting = visit.up;
}

static void Text_AppendBody(char** pos, char** buffer, size_t* capacity, const RValue* v)
{
    char text[256];
    switch (v->kind & MASK_KIND_RVALUE) {
    case VALUE_REAL:
        Text_AppendNumber(pos, buffer, capacity, v->val);
        break;
    case VALUE_STRING:
        if (v->pStr && v->pStr->m_text) TextCursor_Append(pos, buffer, capacity, v->pStr->m_text);
        break;
    case VALUE_ARRAY:
        Text_AppendArray(pos, buffer, capacity, v->pArr);
        break;
    case VALUE_PTR:
        snprintf(text, sizeof text, "%p", v->ptr);
        TextCursor_Append(pos, buffer, capacity, text);
        break;
    case VALUE_UNDEFINED:
        TextCursor_Append(pos, buffer, capacity, "undefined");
        break;
    case VALUE_OBJECT:
        Text_AppendObject(pos, buffer, capacity, v->pObj);
        break;
    case VALUE_INT32:
        snprintf(text, sizeof text, "%d", v->v32);
        TextCursor_Append(pos, buffer, capacity, text);
        break;
    case VALUE_INT64:
        snprintf(text, sizeof text, "%" PRId64, v->v64);
        TextCursor_Append(pos, buffer, capacity, text);
        break;
    case VALUE_BOOL:
        TextCursor_Append(pos, buffer, capacity, v->val == 0.0 ? "0" : "1");
        break;
    case VALUE_UNSET:
        Script_Error("STRING argument is unset");
        break;
    default:  // vec3, vec4, vec44, accessor, null, iterator and above: nothing
        break;
    }
}

void RValue_AppendText(char** pos, char** buffer, size_t* capacity, const RValue* value)
{
    ++s_stampCounter;
    if (s_depth == 0) s_base = s_stampCounter;
    ++s_depth;
    Text_AppendBody(pos, buffer, capacity, value);
    --s_depth;
}
