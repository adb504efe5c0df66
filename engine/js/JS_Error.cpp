#include "js/JS_Error.h"

#include <string>

#include "js/JS_Builtin_Objects.h"
#include "js/JS_Property.h"
#include "runtime/Args.h"
#include "runtime/GC_Main.h"
#include "runtime/Object_Base.h"
#include "runtime/object/JS_Convert.h"
#include "runtime/object/JS_Core_Builtins.h"
#include "runtime/object/JS_Exception.h"
#include "runtime/object/JS_Object.h"

namespace {

struct ErrorKind {
    const char* name;
    PFUNC_BUILTIN routine;
};
const ErrorKind kKinds[7] = {
    {"Error", F_JS_Error},         {"EvalError", F_JS_EvalError},     {"RangeError", F_JS_RangeError},
    {"ReferenceError", F_JS_ReferenceError}, {"SyntaxError", F_JS_SyntaxError}, {"TypeError", F_JS_TypeError},
    {"URIError", F_JS_URIError},
};
enum { kRange = 2, kReference = 3, kSyntax = 4, kType = 5 };

void Throw(int kind, const char* message)
{
    RValue text, error;
    RValue_InitString(&text, message);
    RValue_SetUndefined(&error);
    JS_CreateErrorObject(kKinds[kind].name, g_JSLibraryObjects.errorPrototypes[kind], error, nullptr, nullptr, 1,
                         &text);
    JS_Throw(&error);
    RValue_Free(&error);
    RValue_Free(&text);
}

// A property read through its getter and turned into text ("" when it is
// absent or does not convert).
std::string TextProperty(TRObjectBase* object, const char* name)
{
    RValue v, text;
    RValue_InitUnset(&v);
    RValue_InitUnset(&text);
    JS_GetPropertyValue(object, &v, name);
    std::string out;
    if (v.Kind() != VALUE_UNSET && JS_ToString(&text, &v) == kConvertDone) {
        const char* t = RValue_GetStringText(&text);
        out = t ? t : "";
    }
    RValue_Free(&text);
    RValue_Free(&v);
    return out;
}

}  // namespace

void JS_CreateErrorObject(const char* kindName, TRObjectBase* prototype, RValue& result, CInstance*, CInstance*,
                          int argc, RValue* args)
{
    const char* message = argc > 0 ? Arg_GetString(args, 0) : "";
    TRObjectBase* e = JS_NewPlainObject(g_JSLibraryObjects.objectPrototype);
    e->m_prototype = prototype;
    GC_WriteBarrier(e, e->m_prototype);
    e->m_className = "Error";
    e->m_flags |= OBJECT_FLAG_EXTENSIBLE;
    RValue_Free(&result);
    JS_SetObjectValue(&result, e);
    GC_PushContext(e);
    e->AddStringProperty("message", message ? message : "", 0);
    e->AddStringProperty("name", kindName, 0);
    // The runtime gives new errors an empty call-stack text.
    e->AddStringProperty("callstack", "", 0);
    TRObjectBase* link = JS_NewPlainObject(g_JSLibraryObjects.objectPrototype);
    link->AddObjectProperty("constructor", e, PROP_CONFIGURABLE | PROP_WRITABLE);
    RValue* slot0 = e->SlotByIndex(0);
    Object_ReleaseSlotValue(slot0);
    JS_SetObjectValue(slot0, link);
    slot0->flags = PROP_CONFIGURABLE | PROP_WRITABLE;
    GC_PopContext();
}

TRObjectBase* JS_CreateErrorConstructor(const char* kindName, PFUNC_BUILTIN routine, TRObjectBase** prototype,
                                        TRObjectBase* parent)
{
    constexpr uint32_t kMethod = PROP_CONFIGURABLE | PROP_WRITABLE;
    TRObjectBase* p = JS_NewPlainObject(parent);
    p->m_className = "[[Error]]";
    p->AddStringProperty("name", kindName, kMethod);
    p->AddStringProperty("message", "", kMethod);
    JS_AddMethod(p, "toString", JS_ErrorToString, 0, kMethod);
    CScriptRef* ctor = JS_NewBuiltinFunction(routine, 0);
    ctor->m_constructRoutine = reinterpret_cast<void*>(routine);
    JS_LinkConstructor(ctor, p, 0);
    *prototype = p;
    return ctor;
}

void JS_InitError()
{
    TRObjectBase* global = g_JSLibraryObjects.globalObject;
    for (int i = 0; i < 7; ++i) {
        TRObjectBase* parent = i == 0 ? g_JSLibraryObjects.objectPrototype : g_JSLibraryObjects.errorPrototypes[0];
        TRObjectBase* ctor = JS_CreateErrorConstructor(kKinds[i].name, kKinds[i].routine,
                                                       &g_JSLibraryObjects.errorPrototypes[i], parent);
        if (global) JS_PutObjectProperty(global, kKinds[i].name, ctor, 0);
    }
}

void JS_ThrowRangeErrorImpl(const char* message) { Throw(kRange, message); }
void JS_ThrowReferenceErrorImpl(const char* message) { Throw(kReference, message); }
void JS_ThrowSyntaxError(const char* message) { Throw(kSyntax, message); }
void JS_ThrowTypeErrorImpl(const char* message) { Throw(kType, message); }

void JS_Unimplemented(RValue&, CInstance*, CInstance*, int, RValue*) { Throw(kReference, "unimplemented function"); }

void JS_ErrorToString(RValue& result, CInstance* self, CInstance*, int, RValue*)
{
    auto* o = reinterpret_cast<TRObjectBase*>(self);
    if (!JS_IsClass(o, "Error")) return JS_ThrowTypeErrorImpl("NoMessage");
    const std::string name = TextProperty(o, "name");
    const std::string message = TextProperty(o, "message");
    std::string text = name.empty() ? message : message.empty() ? name : name + ": " + message;
    Result_SetString(result, text.c_str());
}
