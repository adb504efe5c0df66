#pragma once
// The Math object of the script object runtime: eight constants and eighteen
// functions over doubles, thin wrappers of the C mathematics library with the
// argument conversions and special cases scripts expect. "random" draws from
// the engine's one generator, so a seed set by the game replays it too.
#include "runtime/Function_Registry.h"

// Makes Math and stores it on the global object.
void JS_InitMath();
// True when the sign bit is clear (+0, positives, +Infinity).
bool JS_IsPositiveSign(double value);
// ToNumber of a built-in's argument. False when nothing more may run: the
// conversion threw, or could not convert and a TypeError "NoMessage" is now
// pending.
bool JS_ArgumentToNumber(const RValue* value, double* out);

// The "pow" table and "round" on plain doubles.
double JS_MathPow(double x, double y);
double JS_MathRound(double x);

LX_BUILTIN(JS_Math_abs);
LX_BUILTIN(JS_Math_acos);
LX_BUILTIN(JS_Math_asin);
LX_BUILTIN(JS_Math_atan);
LX_BUILTIN(JS_Math_atan2);
LX_BUILTIN(JS_Math_ceil);
LX_BUILTIN(JS_Math_cos);
LX_BUILTIN(JS_Math_exp);
LX_BUILTIN(JS_Math_floor);
LX_BUILTIN(JS_Math_log);
LX_BUILTIN(JS_Math_max);
LX_BUILTIN(JS_Math_min);
LX_BUILTIN(JS_Math_pow);
LX_BUILTIN(JS_Math_random);
LX_BUILTIN(JS_Math_round);
LX_BUILTIN(JS_Math_sin);
LX_BUILTIN(JS_Math_sqrt);
LX_BUILTIN(JS_Math_tan);
