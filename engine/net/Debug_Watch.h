#pragma once
// Watches and breakpoint conditions: byte code the debugger compiled, linked
// into the running game (variable and function ids, string constants) and run
// once in the paused frame's context, or on a throw-away instance when no
// script is paused. A run-time error never reaches the player: the value is
// the text "Unable to evaluate".
#include <cstdint>

class IBuffer;
class CDebugRequest;
struct RValue;

// Command 10: u32 n, then per watch its id and code blob; the reply holds each
// id and its value in request order.
void Debug_EvaluateWatches(CDebugRequest* request, IBuffer* reply);
// A breakpoint's condition bytes (a code blob): the value, with the error
// flag raised when the evaluation failed.
void Debug_EvaluateCondition(RValue* out, const void* data, uint32_t size);

// What runs linked code: the interpreter (null restores it). The packet fuzz
// target puts a stand-in here: the interpreter's own handling of malformed
// byte code is not the link's to test.
typedef void (*DebugWatchRunner)(const uint8_t* code, uint32_t size, RValue* out);
void Debug_SetWatchRunner(DebugWatchRunner runner);
