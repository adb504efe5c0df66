#include "runtime/object/JS_Exception.h"

#include <cstring>

#include "runtime/GC_Main.h"
#include "runtime/MemoryManager.h"
#include "runtime/Object_Base.h"
#include "runtime/RValue_Text.h"
#include "runtime/Script_Error.h"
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

// The value's text form in a new memory-manager text.
static char* TextOf(const RValue* value)
{
    size_t capacity = 256;
    char* buffer = static_cast<char*>(LX_ALLOC(capacity));
    char* pos = buffer;
    RValue_AppendText(&pos, &buffer, &capacity, value);
    return buffer;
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
    const RValue& pending = g_JSException.pending;
    char* text = TextOf(&pending);
    RValue callstack;
    RValue_InitUnset(&callstack);
    if (pending.Kind() == VALUE_OBJECT && pending.pObj) JS_GetProperty(pending.pObj, &callstack, "callstack");
    const char* stack = RValue_GetStringText(&callstack);
    Script_Error("Unable to find a handler for exception %s\n%s\n", text, stack ? stack : "NO CALLSTACK");
    LX_FREE(text);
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
