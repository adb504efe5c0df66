#pragma once
// The operator instructions of the interpreter (arithmetic, logic and
// bitwise, comparison, conversion) as handlers of the slot table, and the
// choice of the specialised forms the pre-decoder gives the common typed
// pairs so that the hot paths skip the generic tables.
#include <cstdint>

#include "runtime/Value_Convert.h"  // g_MathEpsilon
#include "runtime/vm/VM_Buffer.h"

struct RValue;
struct StringRef;

uint8_t* DoConv(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec);
uint8_t* DoMul(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec);
uint8_t* DoDiv(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec);
uint8_t* DoRem(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec);
uint8_t* DoMod(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec);
uint8_t* DoAdd(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec);
uint8_t* DoSub(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec);
uint8_t* DoAnd(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec);
uint8_t* DoOr(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec);
uint8_t* DoXor(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec);
uint8_t* DoNeg(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec);
uint8_t* DoNot(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec);
uint8_t* DoShl(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec);
uint8_t* DoShr(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec);
uint8_t* DoSet(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec);

// The specialised handler of an operator instruction word (reals with reals,
// 32-bit integers with 32-bit integers, strings with strings, and whole
// values that hold numbers); null when the generic handler serves it.
VMHandler VM_ChooseOperator(uint32_t word);
VMHandler VM_ChooseArithmetic(uint32_t word);
VMHandler VM_ChooseComparison(uint32_t word);

// The comparison of kind 1 to 6 (less, less or equal, equal, not equal,
// greater or equal, greater) of two reals by their difference, within the
// epsilon (the math epsilon for the interpreter's comparisons).
inline bool VM_CompareDifference(uint32_t kind, double d, double e)
{
    switch (kind) {
    case 1: return d < -e;
    case 2: return d <= e;
    case 3: return -e <= d && d <= e;
    case 4: return d < -e || d > e;
    case 5: return d >= -e;
    case 6: return d > e;
    default: return false;
    }
}
// "Less" and "greater or equal" compare the difference the other way
// round, against the epsilon itself: right - left is exactly the negation
// of left - right (rounding to nearest is symmetric), and the epsilon's
// negation is an instruction saved where a guard tests it on every call.
inline bool VM_CompareReals(uint32_t kind, double left, double right)
{
    const double e = g_MathEpsilon;
    if (kind == 1) return right - left > e;
    if (kind == 5) return right - left <= e;
    return VM_CompareDifference(kind, left - right, e);
}
// The texts joined left to right into a new string value at `out`, with
// their character facts; false (nothing made) when the result would be
// longer than a string can hold.
bool VM_JoinTexts(const StringRef* const* parts, int count, RValue* out);
// The same join written over `into`, a text held only by the one place
// about to receive the join (its count is 1) and none of the parts, when
// the joined text fits the room it has: the record and its text are
// reused instead of made and freed. False (nothing written) otherwise.
bool VM_JoinTextsInto(const StringRef* const* parts, int count, StringRef* into);
