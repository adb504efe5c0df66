#include "runtime/object/JS_Runtime_Builtins.h"

#include "runtime/Args.h"
#include "runtime/Array_Ref.h"
#include "runtime/Console.h"
#include "runtime/GC_Main.h"
#include "runtime/Object_Base.h"
#include "runtime/MemoryManager.h"
#include "runtime/Script_Error.h"
#include "runtime/object/JS_Array.h"
#include "runtime/object/JS_Call.h"
#include "runtime/object/JS_Convert.h"
#include "runtime/object/JS_Descriptor.h"
#include "runtime/object/JS_Exception.h"
#include "runtime/object/JS_Object.h"

#include <vector>

namespace {

// An instance is an object whose record starts with its object base, so the
// self and other that built-ins receive are object bases at the same address.
TRObjectBase* AsObject(CInstance* instance) { return reinterpret_cast<TRObjectBase*>(instance); }

void SetObject(RValue& result, TRObjectBase* object)
{
    RValue_Free(&result);
    JS_SetObjectValue(&result, object);
}

bool IsUnset(int argc, RValue* args, int i) { return i >= argc || args[i].Kind() == VALUE_UNSET; }

// For-in iterators live in this table; an iterator value holds its entry's
// number (from 1), which survives the 32-bit copy of iterator values.
struct ForInTable {
    std::vector<CPropertyIterator*> items;
    std::vector<int32_t> free;
};
ForInTable s_forIn;

int32_t ForIn_Add(CPropertyIterator* it)
{
    if (!s_forIn.free.empty()) {
        const int32_t i = s_forIn.free.back();
        s_forIn.free.pop_back();
        s_forIn.items[size_t(i)] = it;
        return i + 1;
    }
    s_forIn.items.push_back(it);
    return static_cast<int32_t>(s_forIn.items.size());
}

CPropertyIterator* ForIn_Find(int argc, RValue* args)
{
    if (argc < 1 || args[0].Kind() != VALUE_ITERATOR) return nullptr;
    const int32_t n = args[0].v32;
    if (n < 1 || size_t(n) > s_forIn.items.size()) return nullptr;
    return s_forIn.items[size_t(n - 1)];
}

void ForIn_Remove(int32_t n)
{
    delete s_forIn.items[size_t(n - 1)];
    s_forIn.items[size_t(n - 1)] = nullptr;
    s_forIn.free.push_back(n - 1);
}

const char kForInImbalance[] =
    "For-in loop stack inbalance - expecting the iterator to be on top of the stack at this point";

}  // namespace

void F_JS_Print(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    if (argc < 1) return;
    // The script's text is printed as it is: a percent sign in it is no
    // conversion.
    g_DebugConsole->Output("%s", Arg_GetString(args, 0));
}

void F_JS_Fail(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    Script_Error("%s", argc >= 1 ? Arg_GetString(args, 0) : "");
}

void F_JS_TypeOf(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    const char* text = "undefined";
    if (argc >= 1) {
        const RValue& v = args[0];
        switch (v.Kind()) {
        case VALUE_REAL: case VALUE_INT32: case VALUE_INT64: text = "number"; break;
        case VALUE_STRING: text = "string"; break;
        case VALUE_UNDEFINED: case VALUE_UNSET: text = "undefined"; break;
        case VALUE_OBJECT: text = Object_IsMethod(v.pObj) ? "function" : "object"; break;
        case VALUE_NULL: text = "object"; break;
        case VALUE_BOOL: text = "boolean"; break;
        default: text = "[[unknown]]"; break;
        }
    }
    Result_SetString(result, text);
}

void F_JS_Delete(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    // The argument is the variable's own cell, which the delete empties.
    if (argc >= 1) Object_ReleaseSlotValue(&args[0]);
    Result_SetUndefined(result);
}

void F_JS_This(RValue& result, CInstance* self, CInstance*, int, RValue*) { SetObject(result, AsObject(self)); }
void F_JS_Other(RValue& result, CInstance*, CInstance* other, int, RValue*) { SetObject(result, AsObject(other)); }

void F_JS_Null(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    RValue_Free(&result);
    result.v64 = 0;
    result.flags = 0;
    result.kind = VALUE_NULL;
}

void F_JS_GlobalScope(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    SetObject(result, ObjectBase_GlobalScope());
}

void F_JS_NewLXSArray(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    RValue_Free(&result);
    result.flags = 0;
    result.kind = VALUE_ARRAY;
    result.pArr = ArrayRef_Create(&result);
    // From the last element down, so that the row is sized once.
    for (int i = argc - 1; i >= 0; --i) Array_SetValue(&result, &args[i], i);
}

void F_JS_New(RValue& result, CInstance*, CInstance* other, int argc, RValue* args)
{
    if (argc >= 1 && args[0].Kind() == VALUE_UNSET) {
        JS_ThrowReferenceError("Trying to find a constructor which does not exist");
        return;
    }
    if (argc < 1 || args[0].Kind() != VALUE_OBJECT) {
        JS_ThrowTypeError("Trying to construct something which isn't an object");
        return;
    }
    if (!Object_IsMethod(args[0].pObj)) {
        JS_ThrowTypeError("Trying to construct something that isn't a function");
        return;
    }
    auto* ctor = static_cast<CScriptRef*>(args[0].pObj);
    if (!ctor->m_constructRoutine) {
        JS_ThrowTypeError("Trying to construct something that does not have a constructor");
        return;
    }
    GC_PushContext(ctor);
    reinterpret_cast<PFUNC_Construct>(ctor->m_constructRoutine)(result, reinterpret_cast<CInstance*>(ctor), other,
                                                                argc - 1, args + 1);
    GC_PopContext();
}

void F_JS_InstanceOf(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (IsUnset(argc, args, 1)) {
        JS_ThrowReferenceError("lhs of instanceof does not exist");
        return;
    }
    if (IsUnset(argc, args, 0)) {
        JS_ThrowReferenceError("rhs of instanceof does not exist");
        return;
    }
    if (args[0].Kind() != VALUE_OBJECT) {
        JS_ThrowTypeError("Trying to look for instances of something which isn't an object");
        return;
    }
    TRObjectBase* ctor = args[0].pObj;
    if (!ctor) {
        Result_SetBool(result, false);
        return;
    }
    if (!Object_IsMethod(ctor)) {
        JS_ThrowTypeError("Trying to find instances of something which isn't a function (2)");
        return;
    }
    auto* f = static_cast<CScriptRef*>(ctor);
    if (!f->m_hasInstanceRoutine) {
        JS_ThrowTypeError("Trying to find instances of something which isn't a function (1)");
        return;
    }
    const int answer = reinterpret_cast<PFUNC_HasInstance>(f->m_hasInstanceRoutine)(ctor, &args[1]);
    if (answer == 2) {
        JS_ThrowTypeError("Left-hand side of instanceof is not an object");
        return;
    }
    Result_SetBool(result, answer == 1);
}

void F_JS_TryHook(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    JSTryRecord** list = JS_CurrentTryList();
    if (!list) return;
    auto* record = static_cast<JSTryRecord*>(LX_ALLOC(sizeof(JSTryRecord)));
    record->catchOffset = argc >= 1 ? Arg_GetInt32(args, 0) : -1;
    record->finallyOffset = argc >= 2 ? Arg_GetInt32(args, 1) : -1;
    record->next = *list;
    *list = record;
}

void F_JS_TryUnhook(RValue&, CInstance*, CInstance*, int, RValue*)
{
    JSTryRecord** list = JS_CurrentTryList();
    if (!list || !*list) return;
    JSTryRecord* top = *list;
    *list = top->next;
    LX_FREE(top);
}

void F_JS_Throw(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    RValue undefined;
    RValue_SetUndefined(&undefined);
    JS_Throw(argc >= 1 ? &args[0] : &undefined);
}

void F_JS_FinishCatch(RValue&, CInstance*, CInstance*, int, RValue*)
{
    g_JSException.pendingFlag = false;
    g_JSException.catchingContext = nullptr;
}

void F_JS_FinishFinally(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    if (!g_JSException.pendingFlag) return;
    JS_DispatchException();
    Result_SetCopy(result, &g_JSException.pending);
}

void F_JS_ScriptRef(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (argc < 1) return;
    TRObjectBase* f = JS_MakeScriptFunction(Arg_GetInt32(args, 0));
    if (f) SetObject(result, f);
}

void F_JS_NewArray(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    RValue_Free(&result);
    TRObjectBase* a = JS_NewArrayObject(&result, argc > 8 ? argc : 8);
    for (int i = 0; i < argc; ++i)
        JS_ArrayAppendNew(a, &args[i], PROP_ENUMERABLE | PROP_CONFIGURABLE | PROP_WRITABLE);
}

void F_JS_NewObject(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    TRObjectBase* o = JS_NewOrdinaryObject();
    SetObject(result, o);
    RValue undefined;
    RValue_SetUndefined(&undefined);
    // A last name without its value receives undefined; nothing past the
    // last argument is read.
    for (int i = 0; i < argc; i += 2) {
        const char* name = Arg_GetString(args, i);
        if (!name) continue;
        o->AddValueProperty(name, i + 1 < argc ? &args[i + 1] : &undefined,
                            PROP_ENUMERABLE | PROP_CONFIGURABLE | PROP_WRITABLE);
    }
}

void F_JS_NewProperty(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    TRObjectBase* pair = JS_NewAccessorPair();
    // The getter is the second argument, the setter the first.
    for (int side = 0; side < 2; ++side) {
        const int arg = side == 0 ? 1 : 0;
        if (arg >= argc) continue;
        RValue* slot = pair->SlotByIndex(side);
        slot->v64 = args[arg].v64;
        slot->flags = 0;
        slot->kind = VALUE_ACCESSOR;
        if (args[arg].Kind() == VALUE_OBJECT && args[arg].pObj) GC_WriteBarrier(pair, args[arg].pObj);
    }
    SetObject(result, pair);
}

void F_JS_ForInIterator(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (argc < 1) return;
    const uint32_t kind = args[0].Kind();
    if (kind == VALUE_UNDEFINED || kind == VALUE_NULL || kind == VALUE_UNSET) return;
    RValue object;
    RValue_InitUnset(&object);
    const int status = JS_ToObject(&object, &args[0]);
    if (status == kConvertThrew) return;
    if (status != kConvertDone || object.Kind() != VALUE_OBJECT) {
        JS_ThrowTypeError("Cannot convert argument of for-in loop to an object");
        return;
    }
    auto* it = new CPropertyIterator;
    it->InitEnumerable(object.pObj);
    it->m_followChain = true;
    RValue_Free(&result);
    result.v64 = 0;
    result.v32 = ForIn_Add(it);
    result.flags = 0;
    result.kind = VALUE_ITERATOR;
}

void F_JS_ForInIteratorGetNext(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    CPropertyIterator* it = ForIn_Find(argc, args);
    if (!it) {
        Script_Error("%s", kForInImbalance);
        return;
    }
    RValue name;
    RValue_InitUnset(&name);
    if (JS_PropertyIterator_Next(it, &name)) {
        RValue_Free(&result);
        result = name;
    }
}

void F_JS_ForInIteratorDelete(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    if (argc >= 1 && args[0].Kind() == VALUE_UNDEFINED) return;
    if (!ForIn_Find(argc, args)) {
        Script_Error("%s", kForInImbalance);
        return;
    }
    ForIn_Remove(args[0].v32);
}

void JS_RegisterRuntimeHelpers()
{
    static const BuiltinTableRow kRows[] = {
        {"$PRINT", F_JS_Print, 1},
        {"$FAIL", F_JS_Fail, 1},
        {"$ERROR", F_JS_Fail, 1},
        {"ERROR", F_JS_Fail, 1},
        {"testFailed", F_JS_Fail, 1},
        {"@@typeof@@", F_JS_TypeOf, 1},
        {"@@new@@", F_JS_New, 1},
        {"@@delete@@", F_JS_Delete, 1},
        {"@@try_hook@@", F_JS_TryHook, 2},
        {"@@try_unhook@@", F_JS_TryUnhook, 0},
        {"@@throw@@", F_JS_Throw, 1},
        {"@@finish_catch@@", F_JS_FinishCatch, 0},
        {"@@finish_finally@@", F_JS_FinishFinally, 0},
        {"@@script_ref@@", F_JS_ScriptRef, 0},
        {"@@instanceof@@", F_JS_InstanceOf, 2},
        {"@@This@@", F_JS_This, 0},
        {"@@Null@@", F_JS_Null, 0},
        {"@@Other@@", F_JS_Other, 0},
        {"@@GlobalScope@@", F_JS_GlobalScope, 0},
        {"@@NewLXSArray@@", F_JS_NewLXSArray, 0},
        {"@@NewArray@@", F_JS_NewArray, 0},
        {"@@NewObject@@", F_JS_NewObject, 0},
        {"@@NewProperty@@", F_JS_NewProperty, 0},
        {"@@ForInIterator@@", F_JS_ForInIterator, 0},
        {"@@ForInIteratorGetNext@@", F_JS_ForInIteratorGetNext, 0},
        {"@@ForInIteratorDelete@@", F_JS_ForInIteratorDelete, 0},
    };
    Function_AddTable(kRows, 1);
}

void JS_ForInReset()
{
    for (CPropertyIterator* it : s_forIn.items) delete it;
    s_forIn.items.clear();
    s_forIn.free.clear();
}
