#pragma once
// The call machinery of the script object runtime: calling a function object
// (a script or a native routine), the getter and setter of an accessor
// property, the arguments object, script function objects with their
// [[HasInstance]] and [[Construct]].
#include <cstdint>

struct RValue;
class CCode;
class CInstance;
class TRObjectBase;
class CScriptRef;

// Argument flags of a code unit that the calls of its function read: an
// arguments object is made; the locals object outlives the call; the code
// runs without a locals object.
constexpr int32_t kArgumentsObjectFlag = 1;
constexpr int32_t kKeepLocalsFlag = 2;
constexpr int32_t kNoLocalsFlag = 4;

// Calls `function` with `self` as this; status 0 done, 1 not callable,
// 2 a script exception is travelling. The result is written to `result`.
int JS_Call(TRObjectBase* self, RValue* result, RValue* function, int argc, RValue* args);
// Calls the function object (object kind 3): its bound this replaces `self`;
// a script runs with its arguments padded with undefined up to its
// "length"; a native routine runs with `self` on the collector's context
// stack. 0, or 2 when a script exception is unwinding.
int JS_CallFunctionObject(TRObjectBase* self, RValue* result, TRObjectBase* function, int argc, RValue* args);
// The declared argument count of a function ("length"; its slot number is
// looked up once): 0 when absent or not a positive number.
int32_t JS_FunctionLength(TRObjectBase* function);
// The code unit of a script that runs byte code; null for a compiled script
// or none.
CCode* JS_ScriptByteCode(int32_t scriptIndex);
// The locals object of an interpreted call of the function, linked to its
// captured scope; and its release after the call (kept when a function made
// inside the call captured it).
TRObjectBase* JS_NewCallLocals(CScriptRef* function, const CCode* unit);
void JS_FreeCallLocals(TRObjectBase* locals);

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
// (when it runs code) initialises as this. A construct routine has the form
// of a built-in routine, the function object coming as self, because most
// constructors are built-ins that also answer plain calls; one form for all
// keeps every call through the stored routine of the routine's own type.
void JS_FunctionConstruct(RValue& result, CInstance* function, CInstance* other, int argc, RValue* args);

// The routines a function object keeps.
typedef int (*PFUNC_HasInstance)(TRObjectBase* function, const RValue* value);
typedef void (*PFUNC_Construct)(RValue& result, CInstance* function, CInstance* other, int argc, RValue* args);
