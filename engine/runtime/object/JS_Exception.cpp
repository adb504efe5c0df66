#include "runtime/object/JS_Exception.h"

#include <cstring>

#include "runtime/GC_Main.h"
#include "runtime/MemoryManager.h"
#include "runtime/Object_Base.h"
#include "runtime/RValue_Text.h"
#include "runtime/Script_Error.h"
#include "runtime/Variable_Names.h"
#include "runtime/object/JS_Convert.h"
#include "runtime/object/JS_Object.h"

JSExceptionState g_JSException = {{{0}, 0, VALUE_UNDEFINED}};

namespace {
JSFrameHooks s_frames;
}

void JS_SetFrameHooks(const JSFrameHooks* hooks) { s_frames = hooks ? *hooks : JSFrameHooks{}; }

void JS_Throw(const RValue* value)
{
    RValue copy;
    RValue_Copy(&copy, value);
    RValue_Free(&g_JSException.pending);
    g_JSException.pending = copy;
    g_JSException.pendingFlag = true;
    JS_DispatchException();
}

void JS_DispatchException()
{
    void* context = nullptr;
    if (s_frames.moveToHandler && s_frames.moveToHandler(&context)) {
        g_JSException.unwinding = true;
        g_JSException.catchingContext = context;
        return;
    }
    g_JSException.unwinding = false;
    RValue text;
    RValue_InitUnset(&text);
    const RValue& pending = g_JSException.pending;
    const char* message = JS_ToString(&text, &pending) == kConvertDone ? RValue_GetStringText(&text) : nullptr;
    if (!message) {
        RValue_Free(&text);
        return;
    }
    // The error's own "callstack" slot; any other thrown value has none.
    const RValue* stack = nullptr;
    if (pending.Kind() == VALUE_OBJECT && pending.pObj) {
        const int32_t slot = Variable_SlotByName(pending.pObj, "callstack");
        if (slot >= 0) stack = pending.pObj->PeekSlot(slot);
    }
    const char* callstack = stack ? RValue_GetStringText(stack) : nullptr;
    Script_Error("Unable to find a handler for exception %s\n%s\n", message, callstack ? callstack : "NO CALLSTACK");
    RValue_Free(&text);
}

void JS_ExceptionReset()
{
    RValue_Release(&g_JSException.pending);
    g_JSException.pendingFlag = false;
    g_JSException.unwinding = false;
    g_JSException.catchingContext = nullptr;
}

// The try records of the running frame, for the protocol built-ins.
JSTryRecord** JS_CurrentTryList() { return s_frames.currentTryList ? s_frames.currentTryList() : nullptr; }
