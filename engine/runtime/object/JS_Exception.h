#pragma once
// Script exceptions of the object runtime: the pending exception, the flags
// of a throw travelling to its handler, the try handler records of the
// interpreter's call frames, and the dispatch that moves the interpreter to
// the nearest handler. Everything runs on the main thread.
#include <cstdint>

#include "runtime/RValue.h"

// {next record, catch offset, finally offset}: offsets into the code of the
// interpreted function, -1 for none.
struct JSTryRecord {
    JSTryRecord* next;
    int32_t catchOffset;
    int32_t finallyOffset;
};

struct JSExceptionState {
    RValue pending;           // counted copy of the thrown value
    bool pendingFlag = false;
    bool unwinding = false;   // a throw is travelling to its handler
    void* catchingContext = nullptr;
};
extern JSExceptionState g_JSException;

// What the interpreter tells the exception machinery about its call frames.
// Without an interpreter running no frame exists: records are not kept and
// every throw is unhandled.
struct JSFrameHooks {
    // The head of the running interpreted call's record list; null when no
    // interpreted call runs.
    JSTryRecord** (*currentTryList)() = nullptr;
    // Walks the interpreter contexts from the current one outward, leaving
    // frames without a record; at the first record moves that frame's
    // program position to its catch offset (its finally offset when the catch
    // offset is -1), answers the context in *context and true. False when no
    // handler exists anywhere.
    bool (*moveToHandler)(void** context) = nullptr;
};
// Null restores the defaults.
void JS_SetFrameHooks(const JSFrameHooks* hooks);

// The pending value becomes a counted copy of the value, the pending flag is
// set and the exception is dispatched.
void JS_Throw(const RValue* value);
// Moves the interpreter to the nearest handler (unwinding flag set,
// catching context recorded); with none, clears the flag and raises
// "Unable to find a handler for exception" with the value's text and its
// "callstack" property.
void JS_DispatchException();
// True while a throw travels to its handler.
inline bool JS_Unwinding() { return g_JSException.unwinding; }
// The record list of the running interpreted call; null when none runs.
JSTryRecord** JS_CurrentTryList();
// Releases the pending value and clears the state (game restart, tests).
void JS_ExceptionReset();
