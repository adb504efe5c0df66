#pragma once
// The object runtime's comparisons of two values: strict equality (===),
// abstract equality (==) and the abstract relational comparison (<), after
// ECMAScript 5.1 with this runtime's own rules (kinds compared as they are
// stored, strings compared by code point). The interpreter's comparison
// instruction uses them for its object-runtime kinds, so they sit in the
// runtime beside the conversions they need.
#include <cstdint>

struct RValue;

// False when the kinds are the same or both among number, int32, int64 and
// bool (one numeric type here); true otherwise.
bool JS_TypesDiffer(uint32_t a, uint32_t b);
// The kinds must not differ (JS_TypesDiffer); numbers and bools by value
// (true === 1; NaN equals nothing), strings by text, undefined and null each
// equal themselves, objects by identity, any other kind never.
bool JS_StrictEquality(const RValue* left, const RValue* right);

// x == y: 0 when done, with a bool value (1 or 0) in `out`; 1 when a
// conversion failed and its TypeError was thrown; another status of a
// conversion passed on. `out` is not to be read unless 0.
int JS_AbstractEquality(RValue* out, const RValue* x, const RValue* y);

// x < y, converting x before y when leftFirst is set and y before x
// otherwise. 0 when done, with the number 1 or 0 in `out`, or undefined when a
// NaN took part; 1 when a side did not become a primitive (the TypeError
// "Comparison failed to convert left argument to primitive value." is
// thrown); another status of a conversion passed on.
int JS_RelationalCompare(RValue* out, const RValue* x, const RValue* y, bool leftFirst);
inline int JS_AbstractRelationalComparison(RValue* out, const RValue* x, const RValue* y, bool leftFirst)
{
    return JS_RelationalCompare(out, x, y, leftFirst);
}

// All exponent bits set: an infinity or NaN.
bool JS_IsNonFinite(double value);
