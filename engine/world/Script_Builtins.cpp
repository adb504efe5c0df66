#include "world/Script_Builtins.h"

#include "runtime/Args.h"
#include "runtime/Error_Report.h"
#include "runtime/GC_Main.h"
#include "runtime/RValue.h"
#include "runtime/Script_Main.h"
#include "runtime/object/JS_Call.h"
#include "runtime/object/JS_Object.h"
#include "world/Instance.h"



void F_ScriptGetText(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1));
    const CScript* s = Script_GetByIndex(Arg_GetInt32(args, 0));
    Result_SetString(result, s ? s->GetText() : "");
}

void F_ScriptExecute(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    // Without a script index there is nothing to call.
    LX_ARGS(Args_AtLeast(kArgsNamed, argc, 1));
    if (GC_IsEnabled() && (args[0].kind & MASK_KIND_RVALUE) == VALUE_OBJECT && args[0].pObj &&
        Object_IsMethod(args[0].pObj)) {
        JS_Call(static_cast<TRObjectBase*>(self), &result, &args[0], argc - 1, args + 1);
        return;
    }
    const int32_t index = Arg_GetInt32(args, 0);
    if (!Script_Exists(index)) {
        Error_ReportRuntime("Trying to execute non-existing script.", false);
        return;
    }
    // Counted copies: the script consumes its arguments, the caller keeps its own.
    RValue copies[kScriptExecuteMaxArguments];
    int32_t n = argc - 1;
    if (n > kScriptExecuteMaxArguments) n = kScriptExecuteMaxArguments;
    for (int32_t i = 0; i < n; ++i) RValue_Copy(&copies[i], &args[i + 1]);
    RValue local;
    RValue_InitUnset(&local);
    local.kind = VALUE_UNDEFINED;
    Script_Execute(index, self, other, n, &local, copies);
    Result_SetCopy(result, &local);
    RValue_Release(&local);
}
