#include "library/debug/Debug_Builtins.h"

#include "library/debug/Debug_Output.h"
#include "runtime/Args.h"
#include "runtime/Function_Registry.h"
#include "runtime/RValue.h"

namespace {

void F_ShowDebugMessage(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    DebugMessage_Output(&args[0]);
}

void F_ShowDebugOverlay(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    DebugOverlay_SetShown(Arg_GetBool(args, 0));
}

void F_DebugEvent(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    const char* text = Arg_GetString(args, 0);
    DebugEvent_Run(text ? text : "");
}

}  // namespace

void DebugOutput_RegisterBuiltins()
{
    Function_Add("show_debug_message", F_ShowDebugMessage, 1, 0);
    Function_Add("show_debug_overlay", F_ShowDebugOverlay, 1, 0);
    Function_Add("debug_event", F_DebugEvent, 1, 0);
}
