#pragma once
// The value operators the game's compiled code computes with: the compound
// assignments (+=, -=, *=, /=, %=), postfix ++ and --, the element read of an
// array, the operator type error and the text builder that reports use. Each
// binary operator is a temporary copy of its left side, the compound routine
// with the right side and a copy-constructed result, so a + b is exactly
// t = a; t += b, and neither operand changes. Numeric paths allocate nothing.
#include <cstdint>

#include "runtime/RValue.h"

// A growing text (length without the terminator; capacity in bytes).
struct StringBuilder {
    char* text = nullptr;
    int32_t capacity = 0;
    int32_t length = 0;
};
// Appends the value's text; an undefined value is refused with a script error.
void StringBuilder_AppendValue(StringBuilder* b, const RValue* v);
void StringBuilder_Free(StringBuilder* b);

// Reports "invalid type for <op> lhs=... (type=..), rhs=... (type=..)".
void RValue_TypeError(const char* op, const RValue* l, const RValue* r);

void RValue_AddAssign(RValue* l, const RValue* r);
void RValue_AddAssignInt(RValue* l, int32_t n);
void RValue_AddAssignReal(RValue* l, double x);
void RValue_AddAssignString(RValue* l, const char* t);
void RValue_SubAssign(RValue* l, const RValue* r);
void RValue_MulAssign(RValue* l, const RValue* r);
void RValue_DivAssign(RValue* l, const RValue* r);
void RValue_ModAssign(RValue* l, const RValue* r);

// result = the old value of v; v then moves by one.
RValue* RValue_PostIncrement(RValue* v, RValue* result);
RValue* RValue_PostDecrement(RValue* v, RValue* result);

// The element at packed index k for reading: v itself when v is no array, a
// shared read-only undefined value when the index is out of range.
RValue* RValue_ArrayElement(RValue* v, int32_t k);

// Binary forms; each returns `result`, which holds nothing on entry.
RValue* RValue_Add(RValue* result, const RValue* l, const RValue* r);
RValue* RValue_AddInt(RValue* result, const RValue* l, int32_t r);
RValue* RValue_AddFloat(RValue* result, const RValue* l, float r);
RValue* RValue_AddReal(RValue* result, const RValue* l, double r);
RValue* RValue_Int64Add(RValue* result, int64_t l, const RValue* r);
RValue* RValue_IntAdd(RValue* result, int32_t l, const RValue* r);
RValue* RValue_RealAdd(RValue* result, double l, const RValue* r);
RValue* RValue_Sub(RValue* result, const RValue* l, const RValue* r);
RValue* RValue_SubInt(RValue* result, const RValue* l, int32_t r);
RValue* RValue_SubReal(RValue* result, const RValue* l, double r);
RValue* RValue_IntSub(RValue* result, int32_t l, const RValue* r);
RValue* RValue_RealSub(RValue* result, double l, const RValue* r);
RValue* RValue_Mul(RValue* result, const RValue* l, const RValue* r);
RValue* RValue_MulInt(RValue* result, const RValue* l, int32_t r);
RValue* RValue_MulReal(RValue* result, const RValue* l, double r);
RValue* RValue_IntMul(RValue* result, int32_t l, const RValue* r);
RValue* RValue_RealMul(RValue* result, double l, const RValue* r);
RValue* RValue_FloatMul(RValue* result, float l, const RValue* r);
RValue* RValue_Div(RValue* result, const RValue* l, const RValue* r);
RValue* RValue_DivReal(RValue* result, const RValue* l, double r);
RValue* RValue_RealDiv(RValue* result, double l, const RValue* r);
RValue* RValue_ModInt(RValue* result, const RValue* l, int32_t r);
