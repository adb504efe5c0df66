#pragma once
// Conversions of values to numbers, integers, truth values and pointers, the
// three-way comparison behind the compiled code's comparison operators, and
// the string repetition of number * string.
#include <cstdint>

#include "runtime/RValue.h"

// Number-like texts (only the first one or two characters are tested; a
// leading blank fails every test).
bool Text_IsNumber(const char* text);       // digit, or + - . followed by a digit
bool Text_IsInteger(const char* text);      // digit, or + - followed by a digit
bool Text_IsBoolOrNumber(const char* text);  // Text_IsNumber, or "true"/"false" in any case

// The longest decimal number at the start of the text ([sign] digits [. digits]
// [e [sign] digits]); *end (when given) is set past it, or to the text when
// there is none (the result is then 0).
double Value_DecimalPrefix(const char* text, const char** end);
// The leading base-10 integer ([sign] digits), clamped to the 64-bit range.
int64_t Value_IntegerPrefix(const char* text, const char** end);

// Truncation toward zero as the processor's conversion does it: a value
// outside the target range (and NaN) gives the lowest integer of the range.
int32_t Value_TruncToInt32(double d);
int64_t Value_TruncToInt64(double d);
// Truncation toward zero of a number that came from outside (a file, a
// device): out-of-range values clamp to the nearest end of the range and NaN
// gives 0, so damaged input never reaches an undefined conversion.
int32_t Value_ClampToInt32(double d);

bool RValue_GetBool(const RValue* v);
int32_t RValue_GetInt32(const RValue* v);
int64_t RValue_GetInt64(const RValue* v);
// Every number read of compiled code comes through here: a real or a bool is
// answered inline, every other kind (with its conversion errors) by the call.
double RValue_GetRealOther(const RValue* v);
inline double RValue_GetReal(const RValue* v)
{
    const uint32_t kind = v->kind & MASK_KIND_RVALUE;
    if (kind == VALUE_REAL || kind == VALUE_BOOL) [[likely]]
        return v->val;
    return RValue_GetRealOther(v);
}
// A pointer-sized integer (full 64-bit pointers).
intptr_t RValue_GetPtr(const RValue* v);

// The comparison epsilon of numbers: the value operators, the interpreter's
// typed comparisons and array_equals read it; math_set_epsilon sets it.
// 1e-10 at start.
extern double g_MathEpsilon;

// -1, 0 or 1. `report` makes the text conversions of mixed pairs raise their
// errors (set for ordering operators, clear for == and !=).
int RValue_Compare(const RValue* a, const RValue* b, double epsilon, bool report);

// count = text repeated RValue_GetInt32(count) times (the count value becomes
// the resulting string).
void RValue_RepeatString(RValue* count, const RValue* text);
