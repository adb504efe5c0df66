#pragma once
// The call machinery of the script object runtime: calling a function object
// (a script or a native routine), the getter and setter of an accessor
// property, the arguments object, script function objects with their
// [[HasInstance]] and [[Construct]].
#include <cstdint>

struct RValue;
class TRObjectBase;
class CScriptRef;

// Calls `function` with `self` as this; status 0 done, 1 not callable,
// 2 a script exception is travelling. The result is written to `result`.
int JS_Call(TRObjectBase* self, RValue* result, RValue* function, int argc, RValue* args);
// Calls the function object (object kind 3): its bound this replaces `self`;
// a script runs with its arguments padded with undefined up to its
// "length"; a native routine runs with `self` on the collector's context
// stack. 0, or 2 when a script exception is unwinding.
int JS_CallFunctionObject(TRObjectBase* self, RValue* result, TRObjectBase* function, int argc, RValue* args);
// The getter of an accessor pair value (nothing for any other value; an
// absent getter gives undefined).
void JS_CallGetter(TRObjectBase* self, RValue* result, const RValue* pair);
// The setter of an accessor pair value with the new value (an absent setter
// calls nothing).
void JS_CallSetter(TRObjectBase* self, RValue* value, const RValue* pair);
// An arguments object (class "Arguments") of the call: "length", the
// elements in a store of max("length" of the function, argc) slots, and
// "callee" unless strict. `result` holds nothing yet.
void JS_CreateArgumentsObject(RValue* result, TRObjectBase* function, int argc, RValue* args, bool strict);

// The function object of "@@script_ref@@": the script numbered id - 100000;
// null when there is none.
TRObjectBase* JS_MakeScriptFunction(int32_t id);
// [[HasInstance]]: 0 false, 1 true, 2 the function's slot 0 holds no object.
int JS_FunctionHasInstance(TRObjectBase* function, const RValue* value);
// [[Construct]]: the result becomes a new ordinary object that the function
// (when it runs code) initialises as this.
void JS_FunctionConstruct(RValue* result, TRObjectBase* function, void* unused, int argc, RValue* args);

// The routines a function object keeps.
typedef int (*PFUNC_HasInstance)(TRObjectBase* function, const RValue* value);
typedef void (*PFUNC_Construct)(RValue* result, TRObjectBase* function, void* unused, int argc, RValue* args);
