#pragma once
// The object runtime's comparisons of two values: strict equality (===),
// abstract equality (==) and the abstract relational comparison (<), built
// on the conversions of JS_Convert. The interpreter's comparison
// instruction uses them for its object-runtime kinds; they sit here, beside
// the conversions they need, so that the run-time layer can call them.
#include <cstdint>

struct RValue;

// False when the kinds differ; numbers and bools by value (NaN equals
// nothing); strings by text; undefined and null each equal themselves;
// objects, arrays and pointers by identity.
bool JS_StrictEquality(const RValue* left, const RValue* right);

// x == y. 0 when done, with a bool value (1 or 0) in `out` (which holds
// nothing yet); non-zero when a script exception is under way, and `out`
// is not to be read.
int JS_AbstractEquality(RValue* out, const RValue* x, const RValue* y);

// x < y, converting x before y when leftFirst is set and y before x
// otherwise. 0 when done, with a bool value in `out`, or undefined when a NaN
// took part; non-zero when a script exception is under way. A value that
// cannot become a primitive throws the TypeError "Comparison failed to
// convert left argument to primitive value.".
int JS_AbstractRelationalComparison(RValue* out, const RValue* x, const RValue* y, bool leftFirst);
