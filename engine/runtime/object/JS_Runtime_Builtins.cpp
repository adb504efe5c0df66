#include "runtime/object/JS_Runtime_Builtins.h"

#include "runtime/Args.h"
#include "runtime/Array_Ref.h"
#include "runtime/Console.h"
#include "runtime/GC_Main.h"
#include "runtime/Object_Base.h"
#include "runtime/Script_Error.h"

namespace {

// An instance is an object whose record starts with its object base, so the
// self and other that built-ins receive are object bases at the same address.
TRObjectBase* AsObject(CInstance* instance) { return reinterpret_cast<TRObjectBase*>(instance); }

void SetObject(RValue& result, TRObjectBase* object)
{
    RValue_Free(&result);
    result.flags = 0;
    result.kind = VALUE_OBJECT;
    result.pObj = object;
    if (object) GC_WriteBarrier(GC_ContextTop(), object);
}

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
        case VALUE_OBJECT:
            text = (v.pObj && v.pObj->m_kind == OBJECT_KIND_METHOD) ? "function" : "object";
            break;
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

void JS_RegisterRuntimeHelpers()
{
    // LX_PENDING: the rows on F_NotYetAvailable get their routines with the
    // object layer of the runtime (function objects, exceptions, for-in).
    static const BuiltinTableRow kRows[] = {
        {"$PRINT", F_JS_Print, 1},
        {"$FAIL", F_JS_Fail, 1},
        {"$ERROR", F_JS_Fail, 1},
        {"ERROR", F_JS_Fail, 1},
        {"testFailed", F_JS_Fail, 1},
        {"@@typeof@@", F_JS_TypeOf, 1},
        {"@@new@@", F_NotYetAvailable, 1},
        {"@@delete@@", F_JS_Delete, 1},
        {"@@try_hook@@", F_NotYetAvailable, 2},
        {"@@try_unhook@@", F_NotYetAvailable, 0},
        {"@@throw@@", F_NotYetAvailable, 1},
        {"@@finish_catch@@", F_NotYetAvailable, 0},
        {"@@finish_finally@@", F_NotYetAvailable, 0},
        {"@@script_ref@@", F_NotYetAvailable, 0},
        {"@@instanceof@@", F_NotYetAvailable, 2},
        {"@@This@@", F_JS_This, 0},
        {"@@Null@@", F_JS_Null, 0},
        {"@@Other@@", F_JS_Other, 0},
        {"@@GlobalScope@@", F_JS_GlobalScope, 0},
        {"@@NewLXSArray@@", F_JS_NewLXSArray, 0},
        {"@@NewArray@@", F_NotYetAvailable, 0},
        {"@@NewObject@@", F_NotYetAvailable, 0},
        {"@@NewProperty@@", F_NotYetAvailable, 0},
        {"@@ForInIterator@@", F_NotYetAvailable, 0},
        {"@@ForInIteratorGetNext@@", F_NotYetAvailable, 0},
        {"@@ForInIteratorDelete@@", F_NotYetAvailable, 0},
    };
    Function_AddTable(kRows, 1);
}
