#include "js/JS_Array_Access.h"

#include <cstdio>

#include "js/JS_Property.h"
#include "runtime/Args.h"
#include "runtime/Object_Base.h"
#include "runtime/object/JS_Array.h"
#include "runtime/object/JS_Object.h"

namespace jsarray {

ElementName::ElementName(uint32_t index) { snprintf(text, sizeof text, "%u", index); }

uint32_t Length(TRObjectBase* o)
{
    RValue v;
    RValue_InitUnset(&v);
    JS_GetPropertyValue(o, &v, "length");
    const uint32_t n = Arg_GetUInt32(&v, 0);
    RValue_Free(&v);
    return n;
}

void Get(TRObjectBase* o, const char* name, RValue* out)
{
    RValue_InitUnset(out);
    JS_GetPropertyValue(o, out, name);
}

bool Exists(TRObjectBase* o, const char* name)
{
    RValue v;
    JS_GetPropertyImpl(o, &v, name);
    return v.Kind() != VALUE_UNSET;
}

void Put(TRObjectBase* o, const char* name, const RValue* value)
{
    RValue v = *value;
    JS_Put(o, &v, name, false);
}

void PutLength(TRObjectBase* o, double length)
{
    RValue v;
    RValue_InitReal(&v, length);
    JS_Put(o, &v, "length", false);
}

void Delete(TRObjectBase* o, const char* name)
{
    PFUNC_DeleteProperty hook = nullptr;
    for (TRObjectBase* p = o; p && !hook; p = p->m_prototype) hook = p->m_deleteProperty;
    RValue ignored;
    (hook ? hook : JS_DeleteProperty)(o, &ignored, name, true);
}

void Move(TRObjectBase* o, uint32_t from, uint32_t to)
{
    const ElementName source(from), target(to);
    if (!Exists(o, source.text)) return Delete(o, target.text);
    RValue v;
    Get(o, source.text, &v);
    Put(o, target.text, &v);
    RValue_Free(&v);
}

TRObjectBase* NewArrayResult(RValue& result)
{
    RValue_Free(&result);
    return JS_NewArrayObject(&result, 0);
}

TRObjectBase* Store(CInstance* self)
{
    TRObjectBase* o = This(self);
    return JS_IsClass(o, "Array") ? JS_ElementStore(o) : nullptr;
}

void SetResult(RValue& result, const RValue* value)
{
    RValue_Free(&result);
    if (value->Kind() == VALUE_ACCESSOR) result = *value;
    else RValue_Copy(&result, value);
}

}  // namespace jsarray
