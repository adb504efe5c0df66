#pragma once
// Calls of script function values by the object runtime.
struct RValue;
class TRObjectBase;

// Calls `function` with `self` as this; status 0 done, 1 not callable,
// 2 a script exception is travelling. The result is written to `result`.
int JS_Call(TRObjectBase* self, RValue* result, RValue* function, int argc, RValue* args);
