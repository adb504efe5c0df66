#include "js/JS_Library_Load.h"

#include "js/JS_Array_Proto.h"
#include "js/JS_Builtin_Objects.h"
#include "js/JS_Date.h"
#include "js/JS_Enumerate.h"
#include "js/JS_Error.h"
#include "js/JS_Function.h"
#include "js/JS_Global.h"
#include "js/JS_JSON.h"
#include "js/JS_Library_Prototypes.h"
#include "js/JS_Math.h"
#include "js/JS_Number.h"
#include "js/JS_Property.h"
#include "js/JS_RegExp_Proto.h"
#include "js/JS_String.h"
#include "runtime/Object_Base.h"
#include "runtime/object/JS_Array.h"
#include "runtime/object/JS_Object.h"

namespace {

void CreateErrorObject(const char* kindName, TRObjectBase* prototype, RValue& result, int argc, RValue* args)
{
    JS_CreateErrorObject(kindName, prototype, result, nullptr, nullptr, argc, args);
}

// Arrays share one "length" pair; other accessors are made afresh.
TRObjectBase* CreateNativeAccessor(PFUNC_BUILTIN getter, PFUNC_BUILTIN setter)
{
    TRObjectBase* shared = g_JSLibraryPrototypes.arrayLength;
    if (shared && getter == F_JS_ArrayLengthGet && setter == F_JS_ArrayLengthSet) return shared;
    return JS_CreateNativeAccessor(getter, setter);
}

JSLibraryHooks LibraryHooks()
{
    JSLibraryHooks h;
    h.getOwnProperty = JS_GetOwnPropertyImpl;
    h.getProperty = JS_GetPropertyImpl;
    h.getPropertyAtSlot = JS_GetPropertyAtSlotImpl;
    h.slotSurelyAbsent = JS_SlotSurelyAbsentImpl;
    h.canPut = JS_CanPutImpl;
    h.put = JS_PutImpl;
    h.defineOwnPropertyByHook = JS_DefineOwnPropertyDispatch;
    h.propertyIteratorNext = JS_PropertyIterator_NextImpl;
    h.toBoolean = JS_ToBooleanImpl;
    h.ordinaryGetOwn = JS_OrdinaryGetOwnProperty;
    h.ordinaryDelete = JS_DeleteProperty;
    h.ordinaryDefine = JS_DefineOwnProperty;
    h.argumentsGetOwn = JS_Arguments_GetOwnProperty;
    h.arrayGetOwn = JS_Array_GetOwnProperty;
    h.arrayDefine = JS_Array_DefineOwnProperty;
    h.createErrorObject = CreateErrorObject;
    h.createNativeAccessor = CreateNativeAccessor;
    h.throwTypeError = JS_ThrowTypeErrorImpl;
    h.throwReferenceError = JS_ThrowReferenceErrorImpl;
    h.throwRangeError = JS_ThrowRangeErrorImpl;
    h.isUnicodeSpace = JS_IsUnicodeSpace;
    h.regExpConstructor = JS_RegExpConstructor;
    h.createNumberObject = JS_NumberObjectFor;
    h.createStringObject = JS_StringObjectFor;
    h.yearFromTime = JS_YearFromTime;
    h.monthFromTime = JS_MonthFromTime;
    return h;
}

}  // namespace

void JS_InitLibrary()
{
    // A game loaded again starts from fresh prototypes: the old ones went
    // with the previous global object.
    g_JSLibraryObjects = JSLibraryObjects{};
    g_JSLibraryPrototypes = JSLibraryPrototypes{};
    const JSLibraryHooks hooks = LibraryHooks();
    JS_SetLibraryHooks(&hooks);
    TRObjectBase* global = ObjectBase_GlobalScope();
    g_JSLibraryObjects.globalObject = global;
    if (global) JS_SetOrdinaryHooks(global);
    JS_InitFunction();
    JS_InitGlobalObject();
    JS_InitObject();
    JS_InitArray();
    JS_InitBoolean();
    JS_InitError();
    JS_InitString();
    JS_AddStringPatternMethods(g_JSLibraryPrototypes.string);
    JS_InitRegExp();
    JS_InitNumber();
    JS_InitDate();
    JS_InitMath();
    JS_InitJSON();
}
