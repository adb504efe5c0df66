#include "runtime/vm/VM_Builtins.h"

#include <cstdio>
#include <vector>

#include "runtime/Array_Ref.h"
#include "runtime/RValue.h"
#include "runtime/Script_Frame.h"

// One entry per frame from the innermost, "name:line" with the line counted
// from 1 (the name alone for a frame without a line), then the number 0.
void F_DebugGetCallstack(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    int32_t count = 0;
    for (const ScriptFrame* f = g_ScriptFrameHead; f; f = f->previous) ++count;
    const std::vector<double> zeros((size_t)count + 1, 0.0);
    ReturnRealArray(result, count + 1, zeros.data());
    int32_t i = 0;
    for (const ScriptFrame* f = g_ScriptFrameHead; f; f = f->previous, ++i) {
        char text[512];
        if (f->line < 0) snprintf(text, sizeof text, "%s", f->name ? f->name : "");
        else snprintf(text, sizeof text, "%s:%d", f->name ? f->name : "", f->line + 1);
        RValue* slot = RValue_ArraySlotForWrite(&result, i);
        RValue_Free(slot);
        RValue_InitString(slot, text);
    }
}

void VM_RegisterBuiltins() { Function_Add("debug_get_callstack", F_DebugGetCallstack, 0, 0); }
