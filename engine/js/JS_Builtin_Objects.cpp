#include "js/JS_Builtin_Objects.h"

#include "js/JS_Property.h"
#include "runtime/GC_Main.h"
#include "runtime/Object_Base.h"
#include "runtime/Variable_Names.h"
#include "runtime/object/JS_Call.h"
#include "runtime/object/JS_Descriptor.h"
#include "runtime/object/JS_Object.h"

namespace {

CScriptRef* NewMethodObject()
{
    RValue v;
    RValue_NewMethod(&v);
    return static_cast<CScriptRef*>(v.pObj);
}

void StoreSide(TRObjectBase* pair, int32_t side, TRObjectBase* function)
{
    RValue* slot = pair->SlotByIndex(side);
    GC_PushContext(pair);
    JS_SetObjectValue(slot, function);
    GC_PopContext();
    slot->kind = VALUE_ACCESSOR;
}

}  // namespace

void JS_SetOrdinaryHooks(TRObjectBase* object)
{
    object->m_getOwnProperty = JS_OrdinaryGetOwnProperty;
    object->m_deleteProperty = JS_DeleteProperty;
    object->m_defineOwnProperty = JS_DefineOwnProperty;
}

TRObjectBase* JS_NewPlainObject(TRObjectBase* prototype)
{
    TRObjectBase* o = JS_NewOrdinaryObject();
    JS_SetOrdinaryHooks(o);
    o->m_prototype = prototype;
    GC_WriteBarrier(o, o->m_prototype);
    return o;
}

CScriptRef* JS_NewBuiltinFunction(PFUNC_BUILTIN routine, int32_t length)
{
    CScriptRef* f = NewMethodObject();
    f->m_className = "Function";
    f->m_prototype = g_JSLibraryObjects.functionPrototype;
    GC_WriteBarrier(f, f->m_prototype);
    f->m_flags = OBJECT_FLAG_EXTENSIBLE;
    JS_SetOrdinaryHooks(f);
    f->m_callRoutine = reinterpret_cast<void*>(routine);
    f->m_hasInstanceRoutine = reinterpret_cast<void*>(&JS_FunctionHasInstance);
    f->AddRealProperty("length", length, 0);
    return f;
}

CScriptRef* JS_AddMethod(TRObjectBase* holder, const char* name, PFUNC_BUILTIN routine, int32_t length,
                         uint32_t flags)
{
    CScriptRef* f = JS_NewBuiltinFunction(routine, length);
    JS_PutObjectProperty(holder, name, f, flags);
    return f;
}

CScriptRef* JS_CreateBuiltinFunction(void* routine, int32_t length)
{
    CScriptRef* f = NewMethodObject();
    f->m_flags = OBJECT_FLAG_EXTENSIBLE;
    f->AddPointerProperty("[[Call_Cpp_Builtin]]", routine, 0);
    f->m_hasInstanceRoutine = reinterpret_cast<void*>(&JS_FunctionHasInstance);
    f->m_constructRoutine = reinterpret_cast<void*>(&JS_ConstructPlainObject);
    f->AddRealProperty("length", length, 0);
    return f;
}

TRObjectBase* JS_CreateBuiltinAccessor(void* getter, void* setter)
{
    TRObjectBase* pair = JS_NewAccessorPair();
    if (getter) StoreSide(pair, 0, JS_CreateBuiltinFunction(getter, 0));
    if (setter) StoreSide(pair, 1, JS_CreateBuiltinFunction(setter, 1));
    return pair;
}

TRObjectBase* JS_CreateNativeAccessor(PFUNC_BUILTIN getter, PFUNC_BUILTIN setter)
{
    TRObjectBase* pair = JS_NewAccessorPair();
    StoreSide(pair, 0, JS_NewBuiltinFunction(getter, 0));
    StoreSide(pair, 1, JS_NewBuiltinFunction(setter, 0));
    return pair;
}

void JS_ConstructPlainObject(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    RValue_Free(&result);
    JS_SetObjectValue(&result, JS_NewPlainObject(g_JSLibraryObjects.objectPrototype));
}

void JS_LinkConstructor(TRObjectBase* constructor, TRObjectBase* prototype, uint32_t constructorFlags)
{
    RValue* slot0 = constructor->SlotByIndex(0);
    Object_ReleaseSlotValue(slot0);
    GC_PushContext(constructor);
    JS_SetObjectValue(slot0, prototype);
    GC_PopContext();
    slot0->flags = PROP_CONFIGURABLE | PROP_WRITABLE;
    JS_PutObjectProperty(prototype, "constructor", constructor, constructorFlags);
}

void JS_PutObjectProperty(TRObjectBase* holder, const char* name, TRObjectBase* value, uint32_t flags)
{
    RValue v;
    JS_SetObjectValue(&v, value);
    v.flags = flags;
    JS_DefineOwnPropertyDispatch(holder, name, &v, false);
}
